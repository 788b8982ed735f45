#pragma once
// A test level: empty cells 1..w-1 x 1..h-1 inside a wall frame at columns 0
// and w, rows 0 and h.
#include "level/state.h"

inline void make_wall_room(int w, int h) {
  level.map_cells.fill(CELL_EMPTY);
  for (int cx = 0; cx <= w; ++cx) {
    level.map_cells.set(cx, 0, CELL_WALL);
    level.map_cells.set(cx, h, CELL_WALL);
  }
  for (int cy = 0; cy <= h; ++cy) {
    level.map_cells.set(0, cy, CELL_WALL);
    level.map_cells.set(w, cy, CELL_WALL);
  }
  level.map_w = w;
  level.map_h = h;
}
