#pragma once
// The map and replay lists of the menu, and the map checksum.
#include <cstdint>
#include <optional>
#include <string>

// Builds map_list_all (every map of the maps folder but the three sheep
// arenas), map_list_filtered (a copy whose count is 200) and map_list_sheep
// (the maps of maps/sheeps). Files that cannot be read, folders and maps
// without a title are skipped; each list stops at 200 entries.
void list_maps();
// Rebuilds replay_files from the replays folder (at most 100).
void list_replays();
// Sum of all bytes of maps/name (32 bits, wrapping); nothing when the file
// cannot be opened or read.
std::optional<uint32_t> map_file_checksum(const std::string& name);
