#pragma once
// The loaded level (one global instance, `level`): cell grids, header
// values, object tables and script storage.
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
constexpr int MAX_SCRIPT_LABELS = 100;
constexpr int MAX_SCRIPT_TIMERS = 100;

// Layer-1 codes after level preparation.
enum CellCode { CELL_EMPTY = 0, CELL_FLOOR = 1, CELL_WALL = 2, CELL_WALL3 = 3 };

struct TDoor {
  bool open = false;
  int opening = 0;
  int direction = 0;
  uint8_t x = 0, y = 0, length = 0;
  int close_timer = 0;
  uint8_t hold = 0, flags = 0;
  bool auto_open = false, auto_close = false;
};

struct TButton {
  uint8_t x = 0, y = 0, flags = 0, style = 0, press_timer = 0, mount = 0, door = 0;
  bool opens = false, closes = false;
};

struct TTeleport {
  int phase = 0, x = 0, y = 0, dest_x = 0, dest_y = 0;
};

struct TJumpPad {
  int phase = 0, x = 0, y = 0, angle = 0, strength = 0;
};

struct TWayPoint {
  int x = 0, y = 0;
};

struct TScriptTimer {
  int count = 0;
  bool on = false;
};

using MapGrid = CellGrid<int32_t, -10, 200, -10, 110>;
using Block3Grid = CellGrid<uint8_t, -200, 200, 0, 150>;

struct LevelState {
  MapGrid map_cells;   // layer 1
  MapGrid back_cells;  // layer 2
  Block3Grid block3_cells;
  int map_w = 0, map_h = 0;  // last column and row index

  int decoration_style = 0;
  bool map_respawn_flag = false;
  int team_count = 0;
  bool team_game = false;
  bool team_scoring = false;
  std::string map_info[4];  // 1 name, 2 author, 3 about
  std::string loaded_map_file;

  TDoor doors[MAX_DOORS + 1];
  TButton buttons[MAX_BUTTONS + 1];
  TTeleport teleports[MAX_TELEPORTS + 1];
  TJumpPad jump_pads[MAX_JUMP_PADS + 1];
  TWayPoint way_points[MAX_WAY_POINTS + 1];
  int door_count = 0, button_count = 0, teleport_count = 0, jump_pad_count = 0,
      way_point_count = 0;

  std::string script_lines[MAX_SCRIPT_LINES + 1];
  int script_line_count = 0;
  char script_text[MAX_SCRIPT_TEXT + 1] = {};
  int script_len = 0;
  int script_pos = 0;
  int script_labels[MAX_SCRIPT_LABELS] = {};
  TScriptTimer script_timers[MAX_SCRIPT_TIMERS + 1];
};

extern LevelState level;

// Bounded cell reads. Outside the grid: solid wall for movement and lines of
// fire, empty for hazards and entity codes.
inline int32_t cell_solid(int cx, int cy) { return level.map_cells.get(cx, cy, CELL_WALL); }
inline int32_t cell_open(int cx, int cy) { return level.map_cells.get(cx, cy, CELL_EMPTY); }
inline int32_t back_cell(int cx, int cy) { return level.back_cells.get(cx, cy, 0); }
