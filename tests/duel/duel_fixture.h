#pragma once
// A duel on one machine: the small combat room, slots 1 and 2 in play,
// `local_player` this machine's player, and helpers to read the event queue.
#include <vector>

#include "combat/fixture.h"
#include "net/duel_events.h"
#include "net/netduel_state.h"
#include "world/session.h"
#include "world/state.h"

struct Event {
  int code, index, a, b;
  bool operator==(const Event&) const = default;
};

inline std::vector<Event> queued() {
  std::vector<Event> r;
  for (int i = 1; i <= world.outbox.duel_event_count; ++i) {
    const auto& e = world.outbox.duel_events[i];
    r.push_back({e.code, e.index, e.a, e.b});
  }
  return r;
}

inline void PrintTo(const Event& e, std::ostream* os) {
  *os << "{" << e.code << ", " << e.index << ", " << e.a << ", " << e.b << "}";
}

class DuelTest : public CombatTest {
 public:
  using CombatTest::count;
  using CombatTest::put;

 protected:
  void SetUp() override {
    CombatTest::SetUp();
    session.game_mode = MODE_DUEL;
    world.duel_active = true;
    for (int l = 3; l <= 8; ++l) world.slot_active[l] = false;
    world.local_player = 1;
  }
};
