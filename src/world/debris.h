#pragma once
// Blood drops, casings and gibs: the world throws them where a shot, a hit or
// a death happens (drawing their random numbers at that moment), and the
// drawing half advances and draws them, so they stand still in frames that
// are not drawn. An advance marks what the drawing shows of that pass.

constexpr int MAX_BLOOD_DROPS = 1000;
constexpr int MAX_CASINGS = 1000;
constexpr int MAX_GIBS = 300;
constexpr int GIBS_PER_BURST = 6;

// A blood drop; `life` is also its red level.
struct TSpark {
  double x = 0, y = 0, vx = 0, vy = 0;
  int life = 0;
  bool active = false;
  bool shown = false;  // drawn in this pass (it was active when the pass began)
};

struct TCasing {
  double x = 0, y = 0, vx = 0, vy = 0;
  int spin = 0;   // +1 or -1
  int frame = 0;  // rotation step 0..7
  bool active = false;
  bool shown = false;
  bool landed = false;  // came to rest in this pass: stamped into the level picture
};

struct TGib {
  double x = 0, y = 0, vx = 0, vy = 0;
  int spin = 0;   // rotation in 1/256 turn
  int image = 1;  // picture "k" + image, 1..4
  bool active = false;
  bool shown = false;
  bool landed = false;
};

// One blood drop flying to dir (1 or -1).
void spawn_blood_particle(int dir, double x, double y);
// A casing ejected backwards by player p's shot.
void spawn_casing(int p, double x, double y);
// A burst of gibs around (x, y): `pieces` of them in the lowest free slots;
// the last slot is taken busy or not and ends the burst.
void spawn_gibs(double x, double y, int pieces = GIBS_PER_BURST);

// One drawn frame of each pool: moves every drop, casing and gib, frees
// those that stop, and marks what this pass draws.
void advance_blood_drops();
void advance_casings();
void advance_gibs();

// Frees every blood drop, casing and gib (a new round).
void clear_debris();
