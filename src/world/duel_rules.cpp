/*
 * Runs the duel's door, button and death steps by queuing duel events instead of applying door and
 * button changes on the spot. Doors still advance each call, and a death is also applied locally
 * straight after it is queued.
 */
#include "world/duel_rules.h"

#include <algorithm>

#include "level/state.h"
#include "world/deaths.h"
#include "world/debris.h"
#include "world/doors.h"
#include "world/events.h"
#include "world/outbox.h"
#include "world/state.h"

namespace {
void report_once(int code, int index) {
  if (!duel_event_index_queued(code, index)) queue_duel_event(code, index, 0, 0);
}
}  // namespace

void update_doors_duel() {
  const int me = world.local_player;
  const int doors = std::clamp(level.door_count, 0, MAX_DOORS);
  for (int d = 1; d <= doors; ++d) {
    const TDoor& door = level.doors[d];
    // Only a closed door that is not already opening is reported.
    if (!door.open && door.opening == 0 && door.auto_open && (me == 1 || me == 2) && player_near_door(d, me, me))
      report_once(DUEL_DOOR, d);
    move_door(d);
  }
  const int buttons = std::clamp(level.button_count, 0, MAX_BUTTONS);
  for (int b = 1; b <= buttons; ++b) {
    TButton& btn = level.buttons[b];
    if (btn.press_timer > 0) --btn.press_timer;
    for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i)
      if (world.players[i].alive && player_touches_button(i, b)) report_once(DUEL_BUTTON, b);
  }
}

void check_player_death_duel(int p) {
  if (p != 1 && p != 2) return;
  TPlayer& pl = world.players[p];
  if (!pl.alive || pl.health > 0) return;
  queue_duel_event(DUEL_DEATH, 0, 0, 0);
  end_life(p);
  // 3 - local_player swaps 1 and 2; any other value falls outside 1..2, so nobody scores.
  const int opponent = 3 - world.local_player;
  if (opponent == 1 || opponent == 2) ++world.players[opponent].frags;
  spawn_gibs(pl.x, pl.y);
}
