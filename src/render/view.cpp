/*
 * Chooses the camera and tests world points against the current view. Both functions write the
 * camera in the shared drawing state, so later drawing depends on which ran last.
 */
#include "render/view.h"

#include "level/state.h"
#include "render/state.h"
#include "world/numerics.h"
#include "world/state.h"

bool is_on_screen(int x, int y) {
  int v = render.current_view;
  if (v < 0 || v > 2) v = 0;
  if (v != 0) {
    render.camera_x = render.view_camera_x[v];
    render.camera_y = render.view_camera_y[v];
  }
  int sx = x - render.camera_x, sy = y - render.camera_y;
  // The lower view accepts screen rows 248..472.
  return sx >= 0 && sx < SCREEN_W && sy >= render.view_top[v] + 8 && sy <= render.view_bottom[v] - 8;
}

void place_camera(int p) {
  // A number outside the player table falls back to slot 0.
  const TPlayer& pl = world.players[p < 0 || p > MAX_PLAYER_SLOTS ? 0 : p];
  int cx = round_half_even(pl.x) - 320;
  int cy = round_half_even(pl.y) - 240;
  int right = (level.map_w + 1) * CELL, bottom = (level.map_h + 1) * CELL;
  if (right < cx + SCREEN_W) cx = right - SCREEN_W;
  if (bottom < cy + 460) cy = bottom - 460;  // the bottom 20 rows are the status bar's
  // The zero limit comes last so that it wins in a small level: a right edge of 400 first gives
  // -240, then 0.
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  render.camera_x = cx;
  render.camera_y = cy;
}
