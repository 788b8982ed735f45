#include "world/drawn_frame.h"

#include <algorithm>

#include "level/state.h"
#include "world/doors.h"
#include "world/flags.h"
#include "world/state.h"

void advance_drawn_frame(const DrawnFrameRules& rules) {
  for (int k = 1; k <= std::min(level.door_count, MAX_DOORS); ++k) {
    const TDoor& d = level.doors[k];
    if (d.length != 0 && rules.seen && rules.seen(10 * d.x, 10 * d.y)) update_door_cells(k);
  }
  // Every record advances (and splashes) whether it is seen or not.
  for (int e = 1; e <= MAX_EXPLOSIONS; ++e) world.explosions[e].shown = explosion_step(e, rules.splash);
  update_control_points();
}
