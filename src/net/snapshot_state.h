#pragma once
// The snapshot codec's own state (one global instance, `snapshot_state`):
// the plan of the snapshot being packed, and where the reader puts what a
// snapshot carries that this machine does not keep. Tests reset it with
// `snapshot_state = SnapshotState{}`.
#include <cstdint>

#include "world/events.h"
#include "world/player.h"
#include "world/weapons.h"

// The lists of the wire that have a count field, in stream order.
enum SnapshotList {
  SL_DROPPED,
  SL_BFG,
  SL_BLASTER,
  SL_GRENADE,
  SL_ROCKET,
  SL_BOLT,
  SL_RAIL,
  SL_EFFECT,
  SL_PLAYER,
  SL_COUNT
};
constexpr int SL_FIRST_SHOT = SL_BFG, SL_LAST_SHOT = SL_BOLT;  // trimmed by distance
constexpr int SNAPSHOT_LIST_ROOM = MAX_BOLTS + 1;              // the longest list, from 1

// What one snapshot carries, chosen before a bit is written: for each list,
// which of its entries go on the wire (entry[l][1..count[l]], ascending).
// The players' list holds slot numbers.
struct SnapshotPlan {
  int recipient = 0;
  bool full = false;
  int count[SL_COUNT] = {};
  int16_t entry[SL_COUNT][SNAPSHOT_LIST_ROOM] = {};
};

// A projectile that may be left out of a busy snapshot, by its distance to
// the recipient.
struct SnapshotCandidate {
  long long d2 = 0;
  int list = 0, index = 0;
};
constexpr int MAX_SNAPSHOT_CANDIDATES = MAX_BFG_BALLS + MAX_BLASTER_SHOTS + MAX_GRENADES + MAX_ROCKETS + MAX_BOLTS;

struct SnapshotState {
  SnapshotPlan plan;
  SnapshotCandidate candidates[MAX_SNAPSHOT_CANDIDATES];
  // The reader's sink for the effects and sound-event flags of a player who
  // is no listener here, or that a late snapshot no longer plays.
  TEffectList unheard_effects;
  bool unheard_flag = false;
};

extern SnapshotState snapshot_state;
