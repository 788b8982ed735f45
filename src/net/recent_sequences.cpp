#include "net/recent_sequences.h"

RecentSequences::Sender& RecentSequences::sender_for(const std::string& host, int port,
                                                     uint64_t now_tick) {
  Sender* spare = nullptr;
  for (Sender& s : senders_) {
    if (s.used && s.port == port && s.host == host) {
      if (now_tick - s.heard > FORGET_TICKS) s.used = false;  // silent too long: forgotten
      return s;
    }
    if (!spare || (spare->used && (!s.used || s.heard < spare->heard))) spare = &s;
  }
  spare->used = false;
  spare->host = host;
  spare->port = port;
  return *spare;
}

bool RecentSequences::first_time(const std::string& host, int port, uint32_t sequence,
                                 uint64_t now_tick) {
  if (sequence >= MODULUS) return true;  // never a sequence of ours: nothing to track
  Sender& s = sender_for(host, port, now_tick);
  s.heard = now_tick;
  if (!s.used) {
    s.used = true;
    s.top = sequence;
    s.seen.reset();
    s.seen.set(0);
    return true;
  }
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
