// A whole level start on any map the loader accepts: the map put into the
// level as a game start does, then prepared with the background painter and
// the bots' navigation graph. No crash, no sanitizer report, every count
// within its table.
#include <cstddef>
#include <cstdint>

#include "../tests/manifest_pictures.h"
#include "bots/state.h"
#include "level/map_file.h"
#include "level/state.h"
#include "modes/prepare.h"
#include "platform/display.h"
#include "platform/image_list.h"
#include "render/tables.h"
#include "world/map_entry.h"
#include "world/state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  display_use_headless(true);
  image_list.assign(pictures_from_manifest());
  build_startup_tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MapData map;
  std::string error;
  if (!parse_map(data, size, map, error)) return 0;
  open_map_data(map, "fuzz.yvm");
  world.simulate_all = false;  // a local game: the graph is built
  prepare_level();
  if (level.spawn_count < 0 || level.spawn_count > MAX_SPAWN_POINTS) __builtin_trap();
  if (world.take_point_count < 0 || world.take_point_count > MAX_TAKE_POINTS) __builtin_trap();
  for (int n : {world.health_item_count, world.weapon_item_count, world.armor_item_count, world.ammo_item_count})
    if (n < 0 || n > MAX_ITEMS) __builtin_trap();
  return 0;
}
