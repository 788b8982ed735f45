// The map loader on arbitrary bytes: no crash, no sanitizer report, and a
// refused file leaves the level exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "level/map_file.h"
#include "level/prepare.h"
#include "level/state.h"

namespace {
uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }

uint64_t level_hash() {
  uint64_t h = 0xCBF29CE484222325ull;
  for (int x = MapGrid::kX0; x <= MapGrid::kX1; ++x)
    for (int y = MapGrid::kY0; y <= MapGrid::kY1; ++y) {
      h = mix(h, static_cast<uint32_t>(level.map_cells.get(x, y, 0)));
      h = mix(h, static_cast<uint32_t>(level.back_cells.get(x, y, 0)));
    }
  for (int v : {level.map_w, level.map_h, level.decoration_style, level.default_back_code,
                level.team_count, level.door_count, level.button_count, level.teleport_count,
                level.jump_pad_count, level.way_point_count, level.script_line_count,
                level.script_len, level.script_timers[1].count})
    h = mix(h, static_cast<uint32_t>(v));
  for (char c : level.map_info[1] + level.loaded_map_file) h = mix(h, static_cast<uint8_t>(c));
  for (int i = 0; i <= MAX_SCRIPT_TEXT; ++i) h = mix(h, static_cast<uint8_t>(level.script_text[i]));
  for (int v : level.script_labels) h = mix(h, static_cast<uint32_t>(v));
  for (const TDoor& d : level.doors) h = mix(h, d.x * 65536u + d.y * 256u + d.length);
  for (const TButton& b : level.buttons) h = mix(h, b.x * 65536u + b.y * 256u + b.door + b.mount * 16777216u);
  return h;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  level.script_timers[1].count = 5;  // run-time state a refused load must keep
  const uint64_t before = level_hash();
  if (!load_map_bytes(data, size, "fuzz.yvm")) {
    if (level_hash() != before) std::abort();
    return 0;
  }
  // A loaded map must stay inside its tables through preparation.
  prepare_level_tables();
  return 0;
}
