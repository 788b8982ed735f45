#pragma once
// One physics step of a player: teleporters, jump pads and hazard cells,
// then two half steps with collision probes against the cell map, landing or
// falling, and the movement state. Deterministic for a given record and map:
// the navigation graph, the network catch-up and the replays re-run it.

#include <algorithm>

// Round half to even without the library call, for the collision probes that
// the navigation build runs millions of times: adding and taking away
// 1.5 * 2^52 leaves the nearest integer, halves to even, in the default
// rounding mode. Values beyond a billion pixels, far off any map, saturate.
inline int round_probe(double v) {
  constexpr double kShift = 6755399441055744.0;
  return static_cast<int>((std::clamp(v, -1e9, 1e9) + kShift) - kShift);
}

// Positions stay within a million pixels of the map, far past its edges:
// a map script may set any speed in every frame.
constexpr double MAX_COORDINATE = 1e6;

// The walking step, and the column width of the navigation graph.
constexpr double nav_cell_width = 3.125;

constexpr double GRAVITY = 0.25;  // px/frame per frame while airborne
constexpr double MAX_FALL_SPEED = 8;
constexpr int WALK_CYCLE_FRAMES = 21;

// One physics step of player p (0..10; 0 is the scratch record).
void move_player(int p);

// The touch rules, run by move_player.
void check_teleporters(int p);
void check_jump_pads(int p);
void check_kill_tiles(int p);
