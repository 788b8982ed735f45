#include "world/physics.h"

#include <algorithm>
#include <cmath>

#include "level/state.h"
#include "world/numerics.h"
#include "world/outbox.h"
#include "world/state.h"

namespace {

// The ten probes of a half step, in their fixed order: left high, left low,
// right high, right low, the four floor probes (jump-through right and left,
// solid right and left), head right, head left. Each acts at once, so later
// probes see the corrected position and speed. A probe whose speed condition
// fails reads nothing, and a column or row is worked out again only when a
// probe has moved the player: the navigation build runs this millions of times.

inline bool wall_at(int cx, int cy) { return cell_solid(cx, cy) == CELL_WALL; }

// A wall beside the figure stops a player moving towards it and pushes one
// who stands still against it out by one walking step.
inline void push_from_wall(TPlayer& pl, double push_if_still) {
  if (pl.vx == 0)
    pl.x += push_if_still;
  else
    pl.x -= pl.vx / 1.5;
  pl.vx = 0;
}

// The two probes of one side, at offset -2.5 (left) or +2.5 (right).
inline void side_probes(TPlayer& pl, double offset, double push_if_still, int row_high, int row_low) {
  int cx = round_probe(pl.x + offset) / CELL;
  if (wall_at(cx, row_high)) {
    push_from_wall(pl, push_if_still);
    cx = round_probe(pl.x + offset) / CELL;
  }
  if (wall_at(cx, row_low)) push_from_wall(pl, push_if_still);
}

void half_step(TPlayer& pl) {
  pl.x = std::clamp(pl.x + pl.vx / 2, -MAX_COORDINATE, MAX_COORDINATE);
  pl.y = std::clamp(pl.y + pl.vy / 2, -MAX_COORDINATE, MAX_COORDINATE);

  // Side probes never move the player vertically: their rows hold for all four.
  const int row_high = round_probe((pl.y - 17) / 10);
  const int row_low = round_probe((pl.y - 10) / 10);
  if (pl.vx <= 0) side_probes(pl, -2.5, nav_cell_width, row_high, row_low);
  if (pl.vx >= 0) side_probes(pl, 2.5, -nav_cell_width, row_high, row_low);

  const int rx = round_probe(pl.x);
  if (pl.vy >= 0) {
    // A floor cell under the feet carries a player who is not moving upwards:
    // the jump-through code 1 and the wall code 2 alike.
    const int row = round_probe((pl.y - 5) / 10);
    const int32_t right = cell_solid((rx + 2) / CELL, row);
    const int32_t left = cell_solid((rx - 2) / CELL, row);
    if (right == CELL_FLOOR || right == CELL_WALL || left == CELL_FLOOR || left == CELL_WALL) pl.airborne = false;
  } else if (wall_at((rx + 2) / CELL, round_probe((pl.y - 25) / 10)) ||
             wall_at((rx - 2) / CELL, round_probe((pl.y - 25) / 10))) {
    // Moving up into a wall: pushed down a pixel and stopped; once the right
    // probe has stopped him the left one has nothing left to do.
    pl.y += 1;
    pl.vy = 0;
  }
}

// A whole pixel near x for a cheap first test against object cells: an
// object within r pixels of x (r <= 12) lies within 13 of it.
inline int near_pixel(double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); }
inline bool within13(int a, int b) { return static_cast<unsigned>(a - b + 13) <= 26u; }

// Teleporters and jump pads act only on the machine that moves the player.
bool touches_apply(int p) {
  const TPlayer& pl = world.players[p];
  return (!world.simulate_all || p == world.local_player) && pl.health > 0;
}

}  // namespace

void check_teleporters(int p) {
  if (!touches_apply(p)) return;
  TPlayer& pl = world.players[p];
  // Local copies: the scan runs for every move of the navigation build.
  double x = pl.x, y = pl.y;
  int ix = near_pixel(x), iy = near_pixel(y);
  const int n = std::min(level.teleport_count, MAX_TELEPORTS);
  for (int i = 1; i <= n; ++i) {
    const TTeleport& t = level.teleports[i];
    if (!within13(CELL * t.x, ix) || !within13(CELL * t.y, iy)) continue;
    if (std::fabs(x - CELL * t.x) < 12 && std::fabs(y - CELL * t.y) < 12) {
      x = CELL * t.dest_x + 5;
      y = CELL * t.dest_y + 8;
      ix = near_pixel(x);
      iy = near_pixel(y);
    }
  }
  pl.x = x;
  pl.y = y;
}

void check_jump_pads(int p) {
  if (!touches_apply(p)) return;
  TPlayer& pl = world.players[p];
  const double x = pl.x, y = pl.y;  // a pad changes speeds only
  const int ix = near_pixel(x), iy = near_pixel(y - 10);
  const int n = std::min(level.jump_pad_count, MAX_JUMP_PADS);
  for (int i = 1; i <= n; ++i) {
    const TJumpPad& j = level.jump_pads[i];
    if (!within13(CELL * j.x, ix) || !within13(CELL * j.y, iy)) continue;
    if (std::fabs(x - CELL * j.x) < 10 && std::fabs((y - CELL * j.y) - 10) < 10) {
      if (p != 0) raise_sound("jumper", CELL * j.x, CELL * j.y);
      const double a = j.angle * M_PI / 180;
      pl.vx = std::cos(a) * j.strength / 10;
      pl.vy = -std::sin(a) * j.strength / 10;
      pl.state = ST_AIRBORNE;
    }
  }
}

void check_kill_tiles(int p) {
  if (world.simulate_all && world.local_player != 1 && !world.duel_active) return;
  TPlayer& pl = world.players[p];
  if (pl.health <= 0) return;
  if (hazard_cell(round_probe(pl.x) / CELL, round_probe(pl.y - 4) / CELL) != 0) {
    pl.last_attacker = p;
    pl.health = 0;
  }
}

void move_player(int p) {
  TPlayer& pl = world.players[p];

  check_teleporters(p);
  check_jump_pads(p);
  if (!world.simulate_all) {
    check_kill_tiles(p);
  } else {
    // Kept as the game does it: in network games every mover checks every
    // living player's hazards.
    for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i)
      if (world.players[i].alive) check_kill_tiles(i);
  }

  pl.airborne = true;
  half_step(pl);
  half_step(pl);

  if (pl.airborne) {
    pl.vy += GRAVITY;
  } else {
    if (!world.sheep_mode) pl.x = round_probe(pl.x / nav_cell_width) * nav_cell_width;
    pl.vx = 0;
    pl.vy = 0;
    pl.y = (round_probe(pl.y) / CELL) * CELL + 1;
    if (pl.state == ST_AIRBORNE) pl.state = ST_STANDING;
    // The navigation build reads a finished walking step as standing.
    if (p == 0 && pl.state == ST_WALKING) pl.state = ST_STANDING;
  }

  if (pl.vy > MAX_FALL_SPEED) pl.vy = MAX_FALL_SPEED;
  if (pl.vy > 1) pl.state = ST_AIRBORNE;
  if (pl.state == ST_AIRBORNE && !pl.airborne) {
    pl.state = ST_STANDING;
    pl.anim = 0;
  }
  if (pl.state == ST_WALKING && pl.anim >= WALK_CYCLE_FRAMES) pl.anim = 0;
  if (pl.state == ST_TAKING_OFF) {
    pl.anim = pl.anim > 1 ? pl.anim + 2 : 2;
    // The stored take-off speed applies on the second frame.
    if (pl.anim == 4) {
      pl.state = ST_AIRBORNE;
      pl.anim = 1;
      pl.vx = pl.jump_vx;
      pl.vy = pl.jump_vy;
    }
  }
}
