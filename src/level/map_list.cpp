#include "level/map_list.h"

#include <vector>

#include "level/map_file.h"
#include "level/state.h"
#include "platform/files.h"

namespace {
bool is_sheep_arena(const std::string& name) {
  return name == "sheep1.yvm" || name == "sheep2.yvm" || name == "sheep3.yvm";
}

// Appends every readable, titled map of `folder`; stops at the list's room.
// An untitled map is not listed, but its category still counts as present.
void fill_list(TMapList& list, const std::string& folder, bool skip_arenas) {
  list.count = 0;
  for (const std::string& name : list_files(folder, "*.yvm")) {
    if (list.count == MAX_LISTED_MAPS) break;
    if (skip_arenas && is_sheep_arena(name)) continue;
    MapHeader h;
    if (!read_map_header(folder + name, h)) continue;  // unreadable or malformed
    level.map_type_present[h.category] = true;
    if (h.name.empty()) continue;
    const int i = ++list.count;
    list.files[i] = name;
    list.titles[i] = h.name;
    list.teams[i] = h.teams_byte;
    list.kinds[i] = h.category;
  }
}
}  // namespace

void list_maps() {
  for (bool& t : level.map_type_present) t = false;
  fill_list(level.map_list_all, maps_folder(false), true);
  level.map_list_filtered = level.map_list_all;
  level.map_list_filtered.count = MAX_LISTED_MAPS;
  fill_list(level.map_list_sheep, maps_folder(true), false);
  // The sheep list holds only files and titles.
  for (int i = 1; i <= level.map_list_sheep.count; ++i)
    level.map_list_sheep.teams[i] = level.map_list_sheep.kinds[i] = 0;
}

void list_replays() {
  level.replay_count = 0;
  for (const std::string& name : list_files(level.data_folder + "replays/", "*.yvr")) {
    if (level.replay_count == MAX_LISTED_REPLAYS) break;
    level.replay_files[++level.replay_count] = name;
  }
}

std::optional<uint32_t> map_file_checksum(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!is_bare_file_name(name) || !read_whole_file(maps_folder(false) + name, bytes)) return std::nullopt;
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  return sum;
}
