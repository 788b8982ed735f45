// Random script text on a small map: the step must end, never crash, and
// leave every table index in range.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/state_reset.h"
#include "level/state.h"
#include "modes/script.h"
#include "platform/errors.h"
#include "world/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static's initialiser runs reset_game_state once per process; later inputs rely on the two
  // assignments below to clear level and world.
  static bool once = [] {
    reset_game_state();
    return true;
  }();
  (void)once;
  level = LevelState{};
  world = WorldState{};
  level.map_w = 20;
  level.map_h = 10;
  level.door_count = 2;
  level.doors[1].length = 3;
  level.doors[2].length = 2;
  level.button_count = 1;
  level.buttons[1].door = 1;
  level.way_point_count = 3;
  for (int i = 1; i <= 3; ++i) level.way_points[i] = {i * 30, 50};
  for (int p = 1; p <= 8; ++p) world.players[p].x = p * 20, world.players[p].y = 50;
  size_t n = std::min<size_t>(size, MAX_SCRIPT_TEXT);
  // Blanks first, then the input from index 1: index 0 stays a space, and so does everything past
  // n.
  std::memset(level.script_text, ' ', sizeof level.script_text);
  std::memcpy(level.script_text + 1, data, n);
  level.script_len = static_cast<int>(n);
  // The first byte picks a label from 0 to 99, the next its value: bytes 105 and 3 set label 5 to
  // 120. Values reach 10200 whatever script_len is.
  for (size_t i = 0; i + 2 < n && i < 200; i += 7) level.script_labels[data[i] % 100] = data[i + 1] * 40;
  level.script_timers[1].running = true;
  for (int frame = 0; frame < 3; ++frame) run_map_script();
  reset_errors();
  return 0;
}
