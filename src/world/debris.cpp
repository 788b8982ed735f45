/*
 * Keeps three fixed pools of short-lived pieces in `world`, each used from slot 1. A spawn takes
 * the lowest free slot, or overwrites the last when the others are busy, and fills it with random
 * speeds; an advance moves active pieces by their speed, adds gravity and frees those that stop.
 * Blood also keeps a search hint that spawning, freeing and clearing must all maintain.
 */
#include "world/debris.h"

#include <algorithm>
#include <cmath>

#include "level/state.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

bool solid_at(double x, double y) {
  const int c = cell_open(round_half_even(x) / CELL, round_half_even(y) / CELL);
  return c == CELL_FLOOR || c == CELL_WALL;
}

}  // namespace

void spawn_blood_particle(int dir, double x, double y) {
  int i = std::clamp(world.blood_free_from, 1, MAX_BLOOD_DROPS);
  while (i < MAX_BLOOD_DROPS && world.sparks[i].active) ++i;
  // Every slot below the hint is busy, so the search may start there. With the pool full it
  // becomes MAX_BLOOD_DROPS + 1, and the clamp above brings it back to the last slot.
  world.blood_free_from = i + 1;
  TSpark& s = world.sparks[i];
  s.x = x;
  s.y = y;
  s.vy = -random_int(300) / 500.0;
  s.vx = random_int(500) / 1000.0 * dir;
  s.life = random_int(200) + 55;
  s.active = true;
  s.shown = false;
}

void spawn_casing(int p, double x, double y) {
  const TPlayer& pl = world.players[p < 0 || p > MAX_PLAYER_SLOTS ? 0 : p];
  int i = 1;
  while (i < MAX_CASINGS && world.casings[i].active) ++i;
  TCasing& c = world.casings[i];
  c.x = x;
  c.y = y;
  c.vy = -random_int(600) / 1000.0;
  c.vx = -random_int(900) / 1000.0 * pl.facing;
  c.spin = -pl.facing;
  c.frame = 0;
  c.active = true;
  c.shown = c.landed = false;
}

void spawn_gibs(double x, double y, int pieces) {
  int i = 1;
  for (int placed = 0; placed < pieces; ++placed) {
    while (i < MAX_GIBS && world.gibs[i].active) ++i;
    TGib& g = world.gibs[i];
    g.x = x + random_int(5) - 2;
    g.y = y + random_int(5) - 2;
    const int a = random_int(360), b = random_int(360);
    g.vx = std::cos(a * kDeg) * 1.2;
    g.vy = -std::fabs(std::sin(b * kDeg)) * 1.2;
    g.spin = 0;
    g.image = random_int(4) + 1;
    // Marking the slot active also moves the burst on: the next search starts at this slot and
    // passes it.
    g.active = true;
    g.shown = g.landed = false;
    if (i == MAX_GIBS) return;
  }
}

// Every slot of the pool is stepped: a drop placed above slot 100 falls and
// is freed like any other.
void advance_blood_drops() {
  for (int i = 1; i <= MAX_BLOOD_DROPS; ++i) {
    TSpark& s = world.sparks[i];
    s.shown = s.active;
    if (!s.active) continue;
    s.x += s.vx;
    if (s.life > 0) s.life -= 1;
    s.y += s.vy;
    s.vy += 0.03;
    if (solid_at(s.x, s.y) || s.life == 0) {
      s.active = false;  // still drawn in this pass
      // Lowered to the freed slot, or later spawns would pass over it.
      world.blood_free_from = std::min(world.blood_free_from, i);
    }
  }
}

void advance_casings() {
  for (int i = 1; i <= MAX_CASINGS; ++i) {
    TCasing& c = world.casings[i];
    c.shown = c.active;
    c.landed = false;
    if (!c.active) continue;
    c.frame += c.spin;
    if (c.frame >= 8) c.frame = 0;
    if (c.frame < 0) c.frame = 7;
    c.x += c.vx;
    c.y += c.vy;
    c.vy += 0.04;
    if (c.vy > 4.0) c.vy = 4.0;
    if (solid_at(c.x, c.y)) c.active = false, c.landed = true;
  }
}

void advance_gibs() {
  for (int i = 1; i <= MAX_GIBS; ++i) {
    TGib& g = world.gibs[i];
    g.shown = g.active;
    g.landed = false;
    if (!g.active) continue;
    g.spin += g.vx < 0 ? -3 : 3;
    g.x += g.vx;
    g.y += g.vy;
    g.vy += 0.1;
    if (g.vy > 4.9) g.vy = 4.9;
    if (solid_at(g.x, g.y)) {
      // A slow gib comes to rest; any other bounces up with two thirds of its speed: vx 0.6 and vy
      // 3 become 0.4 and -2.
      if (std::fabs(g.vx) + std::fabs(g.vy) < 0.45) g.active = false, g.landed = true;
      g.vy = -std::fabs(g.vy / 1.5);
      g.vx = g.vx / 1.5;
    }
  }
}

void clear_debris() {
  for (TSpark& s : world.sparks) s = TSpark{};
  for (TCasing& c : world.casings) c = TCasing{};
  for (TGib& g : world.gibs) g = TGib{};
  world.blood_free_from = 1;
}
