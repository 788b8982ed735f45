#pragma once
// Maps put into play: the level loads them (level/map_file.h), and the
// players take their places and teams.
#include <cstddef>
#include <cstdint>
#include <string>

#include "level/map_file.h"

// load_level_file / load_level_bytes, then player 1 and the local player
// stand at the map's centre (the camera of a map preview follows them).
bool load_map(const std::string& path);
bool load_map_bytes(const uint8_t* data, size_t size, const std::string& file_name);
// A game's map that read_map accepted: open_level_map, the players centred
// and, on a team map, each of slots 1..8 in its team choice
// (session.player_team), else in team 0.
void open_map_data(const MapData& m, const std::string& name);
// Game start: read_map, then open_map_data. Returns false, with the level
// unchanged and the reason in last_map_error, when the map cannot be loaded.
bool open_map(const std::string& name, bool sheep);
