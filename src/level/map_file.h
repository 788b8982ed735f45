#pragma once
// Map files (".yvm"): the reader and the loader.
//
// Layout (bytes unless stated; a string is a length byte and that many
// Windows-1251 characters):
//   category (0..5), unused, default back code (<= 200 means 201),
//   decoration (100 reads as 1), respawn flag, teams - 1, team scoring,
//   N, N script strings (a line starting with "/" is a comment),
//   name, author, about, 2 unused bytes,
//   W, H (last column and row index; W <= 200, H <= 110),
//   layer 1 then layer 2: (W+1)(H+1) bytes each, column by column
//     (for cx = 0..W, for cy = 0..H),
//   C (count bytes that follow, at least 5; the ones beyond 5 are skipped),
//   doors, buttons, teleporters, jump pads, way points (counts),
//   6 per door:       cx, cy, length, hold, unused, flags
//   5 per button:     cx, cy, flags, style, door number
//   4 per teleporter: cx, cy, destination cx, destination cy
//   4 per jump pad:   cx, cy, angle (degrees), strength (tenths of px/frame)
//   4 per way point:  x, y in pixels, 16 bits each, high byte first
// and nothing that follows is read. Objects may name cells outside the map
// (and a button door 0 or a door the map lacks): the rules read them through
// bounded accessors, so such a file loads.
//
// Example: a 1 x 1 map with no script, no objects and the name "A":
//   00 00 00 01 01 00 00  00  01 41  00  00  00 00  00 00  02  00  05 00 00 00 00 00
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "level/state.h"

// Everything a map file holds, decoded and checked; the loader fills the
// level from it only when the whole file was valid.
struct MapData {
  int category = 0;
  int default_back_code = FIRST_BACK_TEXTURE;
  int decoration = 0;
  bool respawn = false;
  int teams_byte = 0;
  bool team_scoring = false;
  std::vector<std::string> script_lines;  // all lines, comments included
  std::string name, author, about;
  int w = 0, h = 0;
  std::vector<uint8_t> layer1, layer2;  // column by column: index cx * (h + 1) + cy
  std::vector<TDoor> doors;
  std::vector<TButton> buttons;  // mount not yet computed
  std::vector<TTeleport> teleports;
  std::vector<TJumpPad> jump_pads;
  std::vector<TWayPoint> way_points;

  uint8_t cell1(int cx, int cy) const { return layer1[static_cast<size_t>(cx) * (h + 1) + cy]; }
};

// The front of a map file, for the map lists.
struct MapHeader {
  int category = 0;
  int teams_byte = 0;
  std::vector<std::string> script_lines;
  std::string name, author, about;
};

// Decodes and checks a whole map file. On failure `error` says what is
// wrong and where (byte offset); `out` is then unspecified.
bool parse_map(const uint8_t* data, size_t size, MapData& out, std::string& error);
// Only the front part (category to about); the rest of the file is not looked at.
bool parse_map_header(const uint8_t* data, size_t size, MapHeader& out, std::string& error);

// Button mount from the four neighbour cells of layer 1 (1 or 2 counts).
int button_mount(int style, bool left, bool above, bool right, bool below);

// Loads a map file (a path) into the level. A missing, unreadable,
// truncated or invalid file is refused with a message (last_map_error)
// and the level stays exactly as it was; returns false then. The players'
// side of a load is world/map_entry.h's.
bool load_level_file(const std::string& path);
// Loads from memory with the same checks.
bool load_level_bytes(const uint8_t* data, size_t size, const std::string& file_name);
const std::string& last_map_error();

// Far above the largest map the format can hold (about 110 KB); a larger
// file is refused before it is read.
constexpr size_t MAX_MAP_FILE_BYTES = 4 << 20;

// Reads and checks the map `name` (a bare file name) of the maps folder, or
// of its "sheeps" subfolder for the sheep arenas, without touching the
// level. False with the reason, naming the file, in error.
bool read_map(const std::string& name, bool sheep, MapData& out, std::string& error);
// Puts a map that read_map accepted into the level for a game and turns
// wall code 3 into walls.
void open_level_map(const MapData& m, const std::string& name);
// Reads and checks a map for a start, changing nothing; false, with the
// reason shown, when it cannot be used.
bool check_start_map(const std::string& map_file, bool sheep, MapData& out);

// Reads the front of a map file into `out` (the map name may be empty) and
// records its script's labels as a load does; false when the file cannot be
// read or is malformed (the caller then skips it).
bool read_map_header(const std::string& path, MapHeader& out);

// True for a plain file name: no folder part, not "." or "..". Names from
// peers and scripts are used only as names inside the maps folder.
bool is_bare_file_name(const std::string& name);
// Folder of the maps (with a trailing "/"), under level.data_folder.
std::string maps_folder(bool sheep);
// Reads a whole map file of at most MAX_MAP_FILE_BYTES; false, with the
// reason naming the file in *error, when it cannot.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);
