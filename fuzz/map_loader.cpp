// The map loader on arbitrary bytes: no crash, no sanitizer report, and a
// refused file leaves the level exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "level/map_file.h"
#include "level/state.h"
#include "modes/prepare.h"
#include "world/map_entry.h"

namespace {
uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }

uint64_t level_hash() {
  uint64_t h = 0xCBF29CE484222325ull;
  // The grids are plain arrays of cells: hash their bytes a word at a time.
  for (const MapGrid* g : {&level.map_cells, &level.back_cells}) {
    uint64_t w[64];
    const auto* bytes = reinterpret_cast<const uint8_t*>(g);
    size_t at = 0;
    for (; at + sizeof w <= sizeof(MapGrid); at += sizeof w) {
      std::memcpy(w, bytes + at, sizeof w);
      for (uint64_t v : w) h = mix(h, v);
    }
    for (; at < sizeof(MapGrid); ++at) h = mix(h, bytes[at]);
  }
  for (int v : {level.map_w, level.map_h, level.decoration_style, level.default_back_code, level.team_count,
                level.door_count, level.button_count, level.teleport_count, level.jump_pad_count, level.way_point_count,
                level.script_line_count, level.script_len, level.script_timers[1].count})
    h = mix(h, static_cast<uint32_t>(v));
  for (char c : level.map_info[1] + level.loaded_map_file) h = mix(h, static_cast<uint8_t>(c));
  for (size_t i = 0; i + 8 <= sizeof level.script_text; i += 8) {
    uint64_t v;
    std::memcpy(&v, level.script_text + i, 8);
    h = mix(h, v);
  }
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
