/*
 * Takes health from players and samples straight lines through the level grid. A hit from
 * apply_hit becomes an amount and a tag, and damage_player scales it, throws blood, spends armour
 * and lowers health. It leaves the death to a later check, which reads the attacker and tag stored
 * here.
 */
#include "world/damage.h"

#include <cmath>

#include "level/state.h"
#include "world/debris.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {
bool valid_player(int p) { return p >= 0 && p <= MAX_PLAYER_SLOTS; }
}  // namespace

int cell_at(double px, double py) { return cell_solid(round_half_even(px) / CELL, round_half_even(py) / CELL); }

bool in_player_box(int i, double px, double py) {
  const TPlayer& pl = world.players[i];
  // The player's y is at the feet: at (100, 200) the box takes points with x between 95 and 105
  // and y between 177 and 200, borders excluded.
  return pl.x - 5 < px && px < pl.x + 5 && pl.y - 23 < py && py < pl.y;
}

bool in_blast_box(int i, double px, double py) {
  const TPlayer& pl = world.players[i];
  return pl.x - 7 < px && px < pl.x + 7 && pl.y - 26 < py && py < pl.y + 2;
}

void damage_player(int victim, int attacker, int amount, int weapon) {
  if (!valid_player(victim)) return;
  int m = 1;
  if (world.quad.held && world.quad.holder == attacker) m = 3;
  // Tested after the quad so that the 0 replaces the 3. The attacker and tag are still recorded
  // for a hit of 0.
  if (world.god.held && world.god.holder == victim) m = 0;
  amount *= m;
  if (world.sheep_mode && world.undead_timer > 0) amount = 0;

  TPlayer& v = world.players[victim];
  for (int i = 0; i < amount * 3; ++i) {
    const int rx = random_int(10);  // drawn before the vertical offset
    const int ry = random_int(9);
    spawn_blood_particle(v.facing, v.x + rx - 5, v.y - ry - 10);
  }
  // Armour takes 1.5 points per health point; what it cannot cover comes
  // off health at the same rate.
  if (v.armour > 0) {
    // With 20 armour a hit of 20 costs 30, which leaves -10; the next step turns that into 7
    // health points and sets the armour to 0.
    v.armour -= round_half_even(amount * 1.5);
    amount = 0;
  }
  if (v.armour < 0) {
    amount = round_half_even(std::fabs(v.armour / 1.5));
    v.armour = 0;
  }
  v.health = add_saturated(v.health, -amount);
  v.last_attacker = attacker;
  v.last_weapon = weapon;
}

void apply_hit(int attacker, int victim, int weapon) {
  struct Hit {
    int damage, tag;
  };
  // By weapon passed; damage 0 = no entry (grenades and rockets hurt directly).
  static const Hit hits[11] = {{200, 0}, {20, 1}, {12, 2}, {14, 3},  {7, 4}, {7, 5},
                               {0, 0},   {0, 0},  {18, 8}, {115, 9}, {2, 0}};
  if (weapon < 0 || weapon > 10 || hits[weapon].damage == 0) return;
  // The tag can differ from the weapon: 10 is recorded under tag 0, as weapon 0 is.
  damage_player(victim, attacker, hits[weapon].damage, hits[weapon].tag);
}

bool line_is_clear(double x1, double y1, double x2, double y2) {
  const double sx = (x2 - x1) / 50, sy = (y2 - y1) / 50;
  double x = x1, y = y1;
  for (int i = 0; i < 50; ++i) {
    x += sx;
    y += sy;
    if (cell_at(x, y) != 0) return false;
  }
  return true;
}

bool clear_shot_between(int a, int b) {
  const TPlayer& pa = world.players[a];
  const TPlayer& pb = world.players[b];
  const double sx = (pb.x - pa.x) / 100, sy = (pb.y - pa.y) / 100;
  double px = pa.x, py = pa.y - 17;
  for (int step = 0; step < 100; ++step) {
    px += sx;
    py += sy;
    if (cell_at(px, py) != 0) return false;
    // For a shooter of team 0 only the cells count.
    if (pa.team == 0) continue;
    for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i) {
      if (i == a || i == b) continue;
      const TPlayer& pi = world.players[i];
      if (pi.team == pa.team && std::fabs(pi.x - px) < 13 && std::fabs(pi.y - 13 - py) < 13) return false;
    }
  }
  return true;
}
