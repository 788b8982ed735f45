/*
 * Decides whether a sequence from a sender is new. first_time gets the sender's place from
 * sender_for, then shifts or tests its bit window, where bit d stands for top - d.
 */
#include "net/recent_sequences.h"

namespace {
template <typename S>
bool better_victim(const S& a, const S* b) {
  if (!b) return true;
  if (a.rank != b->rank) return a.rank < b->rank;
  return a.heard < b->heard;
}
}  // namespace

RecentSequences::Sender& RecentSequences::sender_for(const std::string& host, int port, uint64_t now_tick) {
  Sender *spare = nullptr, *victim = nullptr, *own_victim = nullptr;
  int own = 0;
  for (Sender& s : senders_) {
    const bool forgotten = !s.used || now_tick > s.heard + FORGET_TICKS;
    if (s.used && s.port == port && s.host == host) {
      if (forgotten) s.used = false;  // silent too long: starts afresh
      return s;
    }
    if (forgotten) {
      if (!spare) spare = &s;
      continue;
    }
    if (s.host == host) {
      ++own;
      if (better_victim(s, own_victim)) own_victim = &s;
    }
    if (better_victim(s, victim)) victim = &s;
  }
  // The host's own limit comes before a spare place, so a fifth port replaces one of its four.
  // With no spare, all places are live and victim is set.
  Sender* place = own >= PORTS_PER_HOST ? own_victim : spare ? spare : victim;
  // An unused place makes first_time start the window afresh.
  place->used = false;
  place->host = host;
  place->port = port;
  return *place;
}

bool RecentSequences::first_time(const std::string& host, int port, uint32_t sequence, uint64_t now_tick) {
  if (sequence >= MODULUS) return true;  // never a sequence of ours: nothing to track
  Sender& s = sender_for(host, port, now_tick);
  // Duplicates refresh this as well, so a sender that only resends is not forgotten.
  s.heard = now_tick;
  s.rank = rank ? rank(host, port) : 0;
  if (!s.used) {
    s.used = true;
    s.top = sequence;
    s.seen.reset();
    s.seen.set(0);
    return true;
  }
  // Distance forward across the wrap: top FFFFFFFDh and sequence 1 give 2. Half the range or more
  // counts as behind: top 10 and sequence 7 give FFFFFFFBh, hence behind 3.
  uint32_t ahead = sequence >= s.top ? sequence - s.top : sequence + (MODULUS - s.top);
  if (ahead == 0) return false;
  if (ahead < MODULUS / 2) {
    if (ahead >= WINDOW)
      s.seen.reset();
    else
      s.seen <<= ahead;
    s.seen.set(0);
    s.top = sequence;
    return true;
  }
  uint32_t behind = MODULUS - ahead;
  if (behind >= WINDOW) {  // far behind: a fresh start of that sender
    s.top = sequence;
    s.seen.reset();
    s.seen.set(0);
    return true;
  }
  if (s.seen.test(behind)) return false;
  s.seen.set(behind);
  return true;
}
