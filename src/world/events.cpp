/*
 * Stores what happened in the world separately for each listener, so one machine can consume its
 * events without erasing another's. Sound events are flags, so repeats before a clear merge into
 * one; effects are appended to a bounded list and keep their order. The sound name is worked out
 * only on request, from the subject's weapon at that moment.
 */
#include "world/events.h"

#include "world/numerics.h"
#include "world/state.h"

namespace {
bool valid_slot(int p) { return p >= 1 && p <= EVENT_LISTENERS; }
}  // namespace

// Subjects outside 1..8 (bots in slots 9 and 10) have no flags: dropped.
void mark_player_event(int p, int kind) {
  if (!valid_slot(p) || kind < 1 || kind > EVENT_KINDS) return;
  for (int l = 1; l <= EVENT_LISTENERS; ++l) world.player_event_flags[l][p][kind] = true;
}

void clear_player_events(int listener) {
  if (!valid_slot(listener)) return;
  for (int s = 1; s <= EVENT_LISTENERS; ++s)
    for (int k = 1; k <= EVENT_KINDS; ++k) world.player_event_flags[listener][s][k] = false;
}

void queue_client_effect(int kind, int param, double x, double y) {
  for (int l = 1; l <= EVENT_LISTENERS; ++l) {
    if (!world.slot_active[l]) continue;
    // Entries run from 1 to count, so index 0 stays unused and the 99th entry still fits.
    TEffectList& list = world.effect_lists[l];
    if (list.count >= EFFECT_LIST_SIZE) continue;
    const int n = ++list.count;
    list.param[n] = param;
    list.x[n] = round_half_even(x);
    list.y[n] = round_half_even(y);
    list.kind[n] = static_cast<uint8_t>(kind);
  }
}

std::string event_sound_name(int subject, int kind) {
  static const char* const names[EVENT_KINDS + 1] = {"",           "wpick",   "bpick",  "tammo", "med5", "med12",
                                                     "iliveagain", "yvdead2", "yvdead", "",      "",     "w52",
                                                     "noammo",     "quade",   "quadb",  "quad",  "god"};
  if (kind < 1 || kind > EVENT_KINDS) return "";
  const int w = (subject >= 0 && subject <= MAX_PLAYER_SLOTS) ? world.players[subject].weapon : -1;
  if (kind == EV_SHOT) {
    if (w < 0 || w > 9) return "";
    // The digit is built from the weapon number: weapon 7 gives "w7".
    const char name[3] = {'w', static_cast<char>('0' + w), 0};
    return name;
  }
  if (kind == EV_SPIN_UP) return w == 5 ? "w51" : w == 8 ? "w81e" : "";
  return names[kind];
}

void clear_event_lists() {
  for (int l = 1; l <= EVENT_LISTENERS; ++l) {
    clear_player_events(l);
    // Resetting the count is enough, since later effects overwrite the old entries from index 1.
    world.effect_lists[l].count = 0;
  }
}
