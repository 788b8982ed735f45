#pragma once
// The loaded level (one global instance, `level`): cell grids, header
// values, object tables, script storage, the tables level preparation
// derives from the cells, and the map and replay lists.
#include <cstdint>
#include <string>

#include "level/grid.h"

constexpr int CELL = 10;  // pixels per cell
constexpr int MAX_DOORS = 50;
constexpr int MAX_BUTTONS = 50;
constexpr int MAX_TELEPORTS = 50;
constexpr int MAX_JUMP_PADS = 50;
constexpr int MAX_WAY_POINTS = 255;
constexpr int MAX_SCRIPT_LINES = 101;
constexpr int MAX_SCRIPT_TEXT = 10000;
constexpr int MAX_SCRIPT_LABELS = 100;  // labels 0..99
constexpr int MAX_SCRIPT_TIMERS = 100;
constexpr int MAX_SPAWN_POINTS = 200;
// The largest map the grids hold: columns 0..200 and rows 0..110. Outside
// the map every cell of the grid is wall, and beyond the grid the bounded
// accessors read wall (or empty for hazards), so nothing near the edges
// reads or writes past a table.
constexpr int MAX_MAP_W = 200;  // last column index
constexpr int MAX_MAP_H = 110;  // last row index
constexpr int MAX_MAP_CATEGORY = 5;
constexpr int MAX_LISTED_MAPS = 200;
constexpr int MAX_LISTED_REPLAYS = 100;
constexpr int FIRST_BACK_TEXTURE = 201;  // layer-2 codes above 200 select texture code - 201

// Layer-1 codes after level preparation.
enum CellCode { CELL_EMPTY = 0, CELL_FLOOR = 1, CELL_WALL = 2, CELL_WALL3 = 3 };

// Map categories (game types) of the header's first byte.
enum MapCategory {
  MAP_DEATHMATCH = 0,
  MAP_TEAM_GAME = 1,
  MAP_TAKE_POINTS = 2,
  MAP_CAPTURE_FLAG = 3,
  MAP_SCENARIO = 4,
  MAP_OTHER = 5,
};

struct TDoor {
  bool open = false;
  int opening = 0;                   // pixels, 0 .. length * 10
  int direction = 0;                 // +1 opening, -1 closing, 0 still
  uint8_t x = 0, y = 0, length = 0;  // top cell, height in cells
  int close_timer = 0;
  uint8_t hold = 0, flags = 0;  // file values: hold in units of 10 frames
  bool auto_open = false, auto_close = false;
};

struct TButton {
  uint8_t x = 0, y = 0, flags = 0, style = 0, press_timer = 0;
  uint8_t mount = 0;  // 1 wall left, 2 ceiling, 3 wall right, 4 floor, 5 free
  uint8_t door = 0;
  bool opens = false, closes = false;
};

struct TTeleport {
  int phase = 0, x = 0, y = 0, dest_x = 0, dest_y = 0;  // cells
};

struct TJumpPad {
  int phase = 0, x = 0, y = 0, angle = 0, strength = 0;  // cells, degrees, tenths of px/frame
};

struct TWayPoint {
  int x = 0, y = 0;  // pixels
};

struct TScriptTimer {
  int count = 0;
  bool running = false;
};

struct TSpawnPoint {
  int x = 0, y = 0;  // pixels: the cell's centre
};

// The lists of maps with their header data, entries 1..count.
struct TMapList {
  int count = 0;
  std::string files[MAX_LISTED_MAPS + 1];
  std::string titles[MAX_LISTED_MAPS + 1];
  int teams[MAX_LISTED_MAPS + 1] = {};  // the header's teams byte
  int kinds[MAX_LISTED_MAPS + 1] = {};  // the header's category
};

using MapGrid = CellGrid<int32_t, -10, 200, -10, 110>;
using Block3Grid = CellGrid<uint8_t, -200, 200, 0, 150>;

struct LevelState {
  // -- cell grids
  MapGrid map_cells;         // layer 1
  MapGrid back_cells;        // layer 2
  Block3Grid block3_cells;   // 1 where open_map turned a code 3 into a wall
  int map_w = 0, map_h = 0;  // last column and row index

  // -- header values
  int decoration_style = 0;
  int default_back_code = FIRST_BACK_TEXTURE;  // layer-2 code of cells without a texture
  bool map_respawn_flag = false;
  int team_count = 0;  // 0 when the map has one team
  bool team_game = false;
  bool team_scoring = false;
  std::string map_info[4];  // 1 name, 2 author, 3 about
  std::string loaded_map_file;
  std::string last_map_error;  // why the last load or open failed; empty after one that worked

  // -- object tables, numbered from 1
  TDoor doors[MAX_DOORS + 1];
  TButton buttons[MAX_BUTTONS + 1];
  TTeleport teleports[MAX_TELEPORTS + 1];
  TJumpPad jump_pads[MAX_JUMP_PADS + 1];
  TWayPoint way_points[MAX_WAY_POINTS + 1];
  int door_count = 0, button_count = 0, teleport_count = 0, jump_pad_count = 0, way_point_count = 0;

  // -- script storage
  std::string script_lines[MAX_SCRIPT_LINES + 1];  // 1..script_line_count
  int script_line_count = 0;
  char script_text[MAX_SCRIPT_TEXT + 1] = {};  // used from position 1
  int script_len = 0;
  int script_pos = 0;
  int script_labels[MAX_SCRIPT_LABELS] = {};
  TScriptTimer script_timers[MAX_SCRIPT_TIMERS + 1];

  // -- derived by level preparation
  TSpawnPoint spawn_points[MAX_SPAWN_POINTS + 1];
  int spawn_count = 0;
  Block3Grid hazard_cells;  // non-zero: a player dies on contact

  // -- map and replay lists
  std::string data_folder;  // holds "maps" and "replays"; empty: the current directory
  TMapList map_list_all, map_list_sheep, map_list_filtered;
  bool map_type_present[MAX_MAP_CATEGORY + 1] = {};
  std::string replay_files[MAX_LISTED_REPLAYS + 1];
  int replay_count = 0;
};

extern LevelState level;

// Bounded cell reads, one per use. Outside the grid: solid wall for movement
// and lines of fire, empty for hazards and entity codes.
inline int32_t cell_solid(int cx, int cy) { return level.map_cells.get(cx, cy, CELL_WALL); }
inline int32_t cell_open(int cx, int cy) { return level.map_cells.get(cx, cy, CELL_EMPTY); }
inline int32_t back_cell(int cx, int cy) { return level.back_cells.get(cx, cy, 0); }
inline uint8_t hazard_cell(int cx, int cy) { return level.hazard_cells.get(cx, cy, 0); }
inline uint8_t block3_cell(int cx, int cy) { return level.block3_cells.get(cx, cy, 0); }
