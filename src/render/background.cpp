/*
 * Paints the level's fixed picture in a set order of passes, then keeps its ring lights and pad
 * arrows moving. Later passes paint over, or read back, what earlier ones left on the surfaces.
 * They share one random generator, so reordering them or adding a random call changes the picture
 * a seed yields. paint_objects also sets the random phases that the two animate functions add to
 * world.frame_count, so a level is built before they run.
 */
#include "render/background.h"

#include <algorithm>
#include <cmath>

#include "level/state.h"
#include "render/draw.h"
#include "render/state.h"
#include "render/tables.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
// Lights i and i + 4 lie opposite each other, which animate_teleporters relies on. Even entries
// sit on the axes, odd ones at the corners.
constexpr int ring_x[8] = {0, -11, -7, -11, 0, 11, 7, 11};
constexpr int ring_y[8] = {7, 11, 0, -11, -7, -11, 0, 11};
constexpr int kTextureRun = 486;  // patterns per texture in "vorla_back1"
constexpr int kMinSurfaceW = 2000, kMinSurfaceH = 1000;

int R(double v) { return round_half_even(v); }

// h0 is the base of a layer's starting thickness; w6, w8 and w10 pull it down beyond 6, 8 and 10
// pixels, m scales the random push and qmax bounds the slope.
struct DecorationStyle {
  int h0;
  double w6, w8, w10, m, qmax;
};
constexpr DecorationStyle styles[4] = {
    {}, {2, 0.02, 0.03, 0.05, 1, 0.75}, {2, 0.015, 0.02, 0.25, 4, 2.0}, {5, 0.01, 0.01, 0.02, 0.5, 0.2}};

TColor strip_colour(int style, double G) {
  double q = std::sqrt(G);
  switch (style) {
    case 1: return rgb(0, R(10 * q) + 15, 0);
    case 2: return rgb(R(12 * q), R(12 * q), R(15 * q) + 15);
    default: return rgb(R(10 * q) + 15, R(6 * q) + 15, 0);
  }
}

// Door cells are drawn every frame by the frame itself, never as walls.
CellGrid<uint8_t, -10, 200, -10, 110> door_cells;

bool is_floor(int x, int y) { return cell_open(x, y) == CELL_FLOOR; }
bool is_wall(int x, int y) { return cell_open(x, y) == CELL_WALL; }
bool is_block3(int x, int y) { return level.block3_cells.get(x, y, 0) != 0; }

void ensure_surfaces() {
  // Cells run from 0 to map_w inclusive, hence the + 1. Surfaces that are already large enough are
  // kept.
  int w = std::max(kMinSurfaceW, (level.map_w + 1) * CELL);
  int h = std::max(kMinSurfaceH, (level.map_h + 1) * CELL);
  if (map_surface.width() < w || map_surface.height() < h) map_surface.resize(w, h);
  if (background_surface.width() < w || background_surface.height() < h) background_surface.resize(w, h);
}

void paint_textures() {
  const int def = level.default_back_code;
  for (int cx = 0; cx <= level.map_w; ++cx) {
    for (int cy = 0; cy <= level.map_h; ++cy) {
      // Cells with the default code, or one up to 200, keep the map surface's fill of 0. Code 203
      // draws from the run starting at pattern 2 * 486 = 972.
      int v = back_cell(cx, cy);
      if (v != def && v > 200)
        draw_picture(Target::map, "vorla_back1", (v - 201) * kTextureRun + random_int(400), CELL * cx, CELL * cy);
      draw_picture(Target::background, "vorla_back1", (def - 201) * kTextureRun + random_int(400), CELL * cx,
                   CELL * cy);
    }
  }
}

void paint_light_spots() {
  int n = R((level.map_w + level.map_h) / 1.9);
  for (int i = 0; i < n; ++i) {
    int x = random_int(10 * level.map_w);
    int y = 10 * random_int(level.map_h);
    int r = random_int(40) + 10;
    double k = random_int(100) / 100.0 + 1.0;
    light_spot(x, y, r, k);
  }
}

void paint_hazard_splats() {
  using G = Block3Grid;
  for (int cx = G::kX0; cx <= G::kX1; ++cx) {
    for (int cy = G::kY0; cy <= G::kY1; ++cy) {
      if (level.hazard_cells.get(cx, cy, 0) == 0) continue;
      for (int q = 1; q <= 8; ++q) {
        double x = 10 * cx + 3 + random_int(5);
        double y = 10 * cy + 3 + random_int(5);
        // Eight rays at 32 to 256 degrees, ten pixels long with a reddish tip: step 7 is grey 85,
        // step 8 is (115, 40, 40).
        double a = 32 * q * kDeg;
        for (int s = 1; s <= 10; ++s) {
          x += std::cos(a);
          y += std::sin(a);
          TColor c =
              s > 7 ? rgb(155 - 5 * s, 120 - 10 * s, 120 - 10 * s) : rgb(155 - 10 * s, 155 - 10 * s, 155 - 10 * s);
          map_pixel(R(x), R(y), c);
        }
      }
    }
  }
}

void paint_walls() {
  for (int cx = 0; cx <= level.map_w; ++cx) {
    for (int cy = 0; cy <= level.map_h; ++cy) {
      int code = cell_open(cx, cy);
      bool block3 = is_block3(cx, cy);
      if (code == CELL_FLOOR)
        draw_picture(Target::map, "block2", 16 * random_int(8) + wall_mask(cx, cy, is_floor), CELL * cx, CELL * cy);
      // is_wall ignores door_cells, so a door cell coded CELL_WALL still counts as a like
      // neighbour in the mask.
      if (code == CELL_WALL && !door_cells.get(cx, cy, 0) && !block3)
        draw_picture(Target::map, "block1", 16 * random_int(8) + wall_mask(cx, cy, is_wall), CELL * cx, CELL * cy);
      // Tested on its own: a floor cell with block3 gets both pictures. Patterns come in sets of
      // sixteen, one per mask, so pick 3 with mask 5 is pattern 53.
      if (block3)
        draw_picture_alpha(Target::map, "block3", 16 * random_int(8) + wall_mask(cx, cy, is_block3),
                           {CELL * cx, CELL * cy, CELL * cx + CELL, CELL * cy + CELL}, 100);
    }
  }
}

void paint_edge_decoration() {
  int style = level.decoration_style;
  if (style < 1 || style > 3) return;
  const DecorationStyle& st = styles[style];
  // H is the layer's thickness and Q its slope, carried from column to column so the edge wanders
  // smoothly. Columns that are not floor reset both.
  double H = random_int(3) + st.h0, Q = 0;
  for (int cy = 0; cy <= level.map_h; ++cy) {
    for (int px = 0; px <= 10 * level.map_w; ++px) {
      if (!is_floor(px / 10, cy)) {
        H = random_int(3) + st.h0;
        Q = 0;
        continue;
      }
      double W = (random_int(200) - 100) / 700.0;
      if (H < 2) {
        H = 2;
        W += 0.05;
      }
      if (H > 6) W -= st.w6;
      if (H > 8) W -= st.w8;
      if (H > 10) W -= st.w10;
      Q += W * st.m;
      H += Q;
      Q = std::clamp(Q, -st.qmax, st.qmax);
      int top = R(H);
      if (top < 0) continue;  // a layer worn to nothing has no strip (and no 0/0)
      for (int j = -1; j <= top; ++j) {
        // Brightness peaks a third of the way down. With top = 5, j = 1 gives G = 130, while the
        // last row falls to 30 and is dimmed to 12.
        double r = (j + 1) / static_cast<double>(top + 1);
        double G = 130 - R(std::fabs(r - 1.0 / 3.0) * 150);
        int from_end = top - j;
        if (from_end == 2) G *= 0.8;
        if (from_end == 1) G *= 0.6;
        if (from_end == 0) G *= 0.4;
        // In cell row 0, j = -1 would give y = -1; abs turns it into 1.
        map_pixel(px, std::abs(10 * cy + j), strip_colour(style, G));
      }
    }
  }
  for (int cy = 0; cy <= level.map_h; ++cy) {
    for (int cx = 0; cx <= level.map_w; ++cx) {
      if (!is_floor(cx, cy)) continue;
      if (!is_floor(cx - 1, cy)) map_pixel(10 * cx, 10 * cy - 1, rgb(0, 40, 0));
      if (!is_floor(cx + 1, cy)) map_pixel(10 * cx + 9, 10 * cy - 1, rgb(0, 40, 0));
    }
  }
}

void draw_ring_light(const TTeleport& t, int i, int pattern) {
  draw_picture(Target::map, "lllrrr", pattern, 10 * t.x - 5 + ring_x[i], 10 * t.y - 5 + ring_y[i]);
}

// Arrow s (1..3) of a jump pad: it points at 90 - (90 - angle) * s / 3 degrees.
void draw_pad_arrow(const TJumpPad& j, int s, int pattern) {
  double a = j.angle * kDeg;
  int x = R(10 * j.x + 5 + 8 * s * std::cos(a));
  int y = R(10 * j.y + 5 - 8 * s * std::sin(a));
  // An unturned arrow points up and a full turn is 256. With angle 45, arrow 3 points at 45
  // degrees and turns by 32, arrow 1 at 75 degrees and turns by 11.
  int turn = -(R((90 - (90 - j.angle) * s / 3.0) * 256 / 360) - 64);
  draw_picture_rotated(Target::map, "strelki", pattern, x, y, 15, 15, 0.5, 0.5, turn);
}

void paint_objects() {
  for (int k = 1; k <= std::min(level.teleport_count, MAX_TELEPORTS); ++k) {
    TTeleport& t = level.teleports[k];
    t.phase = random_int(1000);
    for (int i = 0; i < 8; ++i) {
      draw_ring_light(t, i, i);
      // Even lights get a second copy at twice the distance, which animate_teleporters leaves
      // alone.
      if (i % 2 == 0)
        draw_picture(Target::map, "lllrrr", i, 10 * t.x - 5 + R(2.0 * ring_x[i]), 10 * t.y - 5 + R(2.0 * ring_y[i]));
    }
  }
  for (int k = 1; k <= std::min(level.jump_pad_count, MAX_JUMP_PADS); ++k) {
    TJumpPad& j = level.jump_pads[k];
    j.phase = random_int(500);
    draw_picture(Target::map, "jumps", 0, 10 * j.x, 10 * j.y);
    for (int s = 1; s <= 3; ++s) draw_pad_arrow(j, s, 0);
  }
  for (int k = 1; k <= NUM_TEAMS; ++k) {
    const TTeamFlag& f = world.team_flags[k];
    if (f.present) draw_picture(Target::map, "dflags", k - 1, 10 * f.home_x, 10 * f.home_y + 7);
  }
  for (int k = 1; k <= std::min(world.take_point_count, MAX_TAKE_POINTS); ++k) {
    TTakePoint& t = world.take_points[k];
    t.phase = random_int(500);
    draw_picture(Target::map, "takep", 4, 10 * t.x, 10 * t.y);
  }
}

}  // namespace

int wall_mask(int cx, int cy, bool (*same)(int, int)) {
  // A cell with only its right neighbour alike gives 1 + 2 + 8 = 11; four alike neighbours give 0.
  return (same(cx - 1, cy) ? 0 : 1) | (same(cx, cy - 1) ? 0 : 2) | (same(cx + 1, cy) ? 0 : 4) |
         (same(cx, cy + 1) ? 0 : 8);
}

void DXDraw1InitializeSurface() {
  map_surface.resize(kMinSurfaceW, kMinSurfaceH);
  background_surface.resize(kMinSurfaceW, kMinSurfaceH);
}

void DXDraw1FinalizeSurface() {
  map_surface.resize(0, 0);
  background_surface.resize(0, 0);
}

void build_level_background() {
  ensure_surfaces();
  map_surface.fill(0);
  background_surface.fill(0);
  // Cleared first, or the last level's door cells would get no walls; filled before paint_walls
  // reads it.
  door_cells.fill(0);
  for (int k = 1; k <= std::min(level.door_count, MAX_DOORS); ++k) {
    const TDoor& d = level.doors[k];
    for (int j = 0; j < d.length; ++j) door_cells.set(d.x, d.y + j, 1);
  }
  paint_textures();
  paint_light_spots();
  paint_hazard_splats();
  paint_walls();
  paint_edge_decoration();
  paint_objects();
}

void light_spot(int x, int y, int r, double k) {
  // The clamp keeps ax and ay within the tables; the return after it avoids dividing by a zero
  // radius.
  r = std::min(r, TABLE_SIZE);
  if (r <= 0) return;
  for (int dx = -r; dx <= r; ++dx) {
    for (int dy = -r; dy <= r; ++dy) {
      int ax = std::abs(dx), ay = std::abs(dy);
      if (circle_table[ax][ay] > r) continue;
      // The gain is 1 + k / 1.9 at the centre and falls towards 1 at the rim. With r = 20,
      // distance 10 and k = 1.9 it is 1.5, so a channel of 100 becomes 101 * 1.5, rounded to 152.
      // The + 1 lets black brighten too.
      double m = (std::fabs(r - dist_table[ax][ay]) / r) * k / 1.9 + 1.0;
      TColor c = tcolor_from_rgb565(map_surface.get(x + dx, y + dy));
      int red = std::min(R(((c & 255) + 1) * m), 255);
      int green = std::min(R((((c >> 8) & 255) + 1) * m), 255);
      int blue = std::min(R((((c >> 16) & 255) + 1) * m), 255);
      map_surface.put(x + dx, y + dy, rgb565_from_tcolor(rgb(red, green, blue)));
    }
  }
}

void animate_teleporters() {
  for (int k = 1; k <= std::min(level.teleport_count, MAX_TELEPORTS); ++k) {
    const TTeleport& t = level.teleports[k];
    int u = world.frame_count + t.phase;
    if (u % 7 != 0) continue;
    // The second modulo keeps s in 0..7 for a negative u. At u = 21 lights 3 and 7 light up, and 2
    // and 6 return to their plain patterns.
    int s = ((u / 7) % 8 + 8) % 8;
    int o = s + 4 > 7 ? s - 4 : s + 4;
    int ps = s - 1 < 0 ? s + 7 : s - 1;
    int po = o - 1 < 0 ? o + 7 : o - 1;
    draw_ring_light(t, s, s + 8);
    draw_ring_light(t, o, o + 8);
    draw_ring_light(t, ps, ps);
    draw_ring_light(t, po, po);
  }
}

void animate_jumppad_arrows() {
  back_buffer().canvas().release();
  for (int k = 1; k <= std::min(level.jump_pad_count, MAX_JUMP_PADS); ++k) {
    const TJumpPad& j = level.jump_pads[k];
    int u = world.frame_count + j.phase;
    if (u % 25 != 0) continue;
    // At u = 50 arrow 3 gets pattern 6 and arrow 2 goes back to pattern 0, as paint_objects drew
    // it.
    int s = ((u / 25) % 3 + 3) % 3 + 1;
    draw_pad_arrow(j, s, 6);
    draw_pad_arrow(j, s == 1 ? 3 : s - 1, 0);
  }
}
