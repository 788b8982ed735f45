#include "world/fire.h"

#include <algorithm>
#include <cmath>

#include "world/damage.h"
#include "world/debris.h"
#include "world/duel_fire.h"
#include "world/numerics.h"
#include "world/outbox.h"
#include "world/sheep.h"
#include "world/state.h"

namespace {

constexpr int CASING_HEIGHT = 21;
constexpr int SHEEP_COUNT = 100;

// The lowest slot 1..n-1 that is not active, else slot n; a slot given by
// the caller is used when it lies in the pool.
template <typename T>
int take_slot(T* pool, int n, int slot) {
  if (slot >= 1 && slot <= n) return slot;
  for (int i = 1; i < n; ++i)
    if (!pool[i].active) return i;
  return n;
}

bool holds_quad(int p) { return world.quad.held && world.quad.holder == p; }

// The sheep hit by one step of the rail beam at (px, py): score, kills and
// the pierce budget.
void rail_sheep_step(int p, double px, double py, int& budget) {
  int b = 0;
  for (int s = 1; s <= SHEEP_COUNT; ++s) {
    double sx = 0, sy = 0;
    int kind = 0;
    if (!sheep_position(s, &sx, &sy, &kind)) continue;
    if (std::fabs(px - sx) >= 18 || std::fabs(py - sy) >= 18) continue;
    budget = std::max(budget - 1, 0);
    if (world.sheep_flag_b) {
      b += 2;
      world.sheep_flag_b = false;
    } else {
      b += 1;
    }
    if (kind == 3) b = 1;
    if (kind == 2) b += 4;
    const int v = world.upgrade_levels[UP_MORE_SCORE];
    if (v >= 1 && v <= 4 && random_int(6 - v) == 0) b *= 2;
    if (v >= 5 && random_int(100) < (v - 4) * 5 + 50) b *= 2;
    // b is not reset between the sheep of one step: a second one adds it again.
    world.players[p].frags = add_saturated(world.players[p].frags, b);
    kill_sheep(s, true);
    world.sheep_flag_b = true;
  }
}

int sheep_rail_cooldown() {
  if (world.jango_timer > 0) return 5;
  const int u = std::clamp(world.upgrade_levels[UP_RELOAD], 0, 10);
  return u < 5 ? 95 - 15 * u : 35 - 4 * (u - 4);
}

// The rail beam passes through every player in its way (each hit once)
// until a wall, the pierce budget or the level's bounds stop it.
void fire_rail(int p) {
  TPlayer& pl = world.players[p];
  bool hit[MAX_PLAYER_SLOTS + 1] = {};
  double px = pl.x, py = pl.y - MUZZLE_HEIGHT;
  pl.rail_x2 = round_half_even(pl.x);
  pl.rail_y2 = round_half_even(pl.y - MUZZLE_HEIGHT);
  pl.rail_fresh = true;
  const bool sheep_rules = world.sheep_mode;
  int budget = world.upgrade_levels[UP_RAIL_PIERCE] + 1;
  double dx = 0, dy = 0;
  aim_step(p, 0, dx, dy);
  for (int k = 1;; ++k) {
    const double len = k <= 15 ? 1.0 : 2.5;
    px += dx * len;
    py += dy * len;
    if (k == 15) {
      pl.rail_x2 = round_half_even(px);
      pl.rail_y2 = round_half_even(py);
    }
    if (k > 15) {
      for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) {
        if (i == p || hit[i] || !world.players[i].alive || !in_player_box(i, px, py)) continue;
        apply_hit(p, i, W_RAIL);
        hit[i] = true;
      }
      if (sheep_rules) rail_sheep_step(p, px, py, budget);
    }
    if (cell_is_solid(cell_at(px, py)) || budget == 0) break;
    if (px > 2000 || px < 0 || py < 0 || py > 1000) break;
  }
  pl.rail_x1 = round_half_even(px);
  pl.rail_y1 = round_half_even(py);
  pl.cooldown = sheep_rules ? sheep_rail_cooldown() : 80;
}

}  // namespace

// Sound event 15 for a shot under the quad; the rapid weapons raise it only now and then.
void quad_shot_sound(int p) {
  if (!holds_quad(p)) return;
  const TPlayer& pl = world.players[p];
  bool sound = true;
  if (pl.weapon == W_MACHINE_GUN) sound = random_int(25) == 1;
  if (pl.weapon == W_CHAINGUN) sound = random_int(28) == 1 && pl.spin > 20;
  if (pl.weapon == W_HYPERBLASTER) sound = random_int(28) == 1 && pl.spin > 10;
  if (sound) mark_player_event(p, EV_QUAD_SHOT);
}

// Each test sees the ammunition the previous one left.
void take_shot_ammo(int p) {
  TPlayer& pl = world.players[p];
  const int w = pl.weapon;
  if (w == W_BFG && pl.ammo[6] >= 50) pl.ammo[6] -= 50;
  if (w > 1 && w != W_CHAINGUN && w != W_HYPERBLASTER && w <= 9 && pl.ammo[weapon_ammo_type[w]] > 0)
    --pl.ammo[weapon_ammo_type[w]];
  if (w == W_SUPER_SHOTGUN && pl.ammo[1] > 0) --pl.ammo[1];
  if (w == W_HYPERBLASTER && pl.ammo[6] > 0 && pl.spin > 0) --pl.ammo[6];
  if (w == W_CHAINGUN && pl.ammo[2] > 0 && pl.spin > 20) --pl.ammo[2];
}

void eject_casing(int p) {
  const TPlayer& pl = world.players[p];
  spawn_casing(p, pl.x, pl.y - CASING_HEIGHT);
}

// Angles are taken modulo 256, so the aim is masked first: a map script may
// set it to either end of the integer range.
void aim_step(int p, int s, double& dx, double& dy) {
  const TPlayer& pl = world.players[p];
  const int aim = angle256(pl.aim);
  if (pl.facing == 1) {
    dx = -cos256(aim + 64 + s);
    dy = -sin256(aim + 64 + s);
  } else {
    dx = cos256(192 - aim - s);
    dy = sin256(192 - aim - s);
  }
}

int projectile_angle(int p) {
  const TPlayer& pl = world.players[p];
  const int aim = angle256(pl.aim);
  return pl.facing == 1 ? aim - 64 : 192 - aim;
}

TraceResult trace_shot(int p, double step, int s, bool store_start) {
  TPlayer& pl = world.players[p];
  TraceResult r;
  r.x = pl.x;
  r.y = pl.y - MUZZLE_HEIGHT;
  double dx = 0, dy = 0;
  aim_step(p, s, dx, dy);
  // Ends at the first step with a code. Outside the grid every cell is wall,
  // so a trace that leaves the map ends at its edge.
  for (int k = 1; r.code == 0; ++k) {
    r.x += dx * step;
    r.y += dy * step;
    if (store_start && k == 15) {
      pl.rail_x2 = round_half_even(r.x);
      pl.rail_y2 = round_half_even(r.y);
    }
    if (k > 15) {
      for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) {
        if (i == p || !world.players[i].alive || !in_player_box(i, r.x, r.y)) continue;
        r.target = i;
        r.code = FX_BULLET_IN_PLAYER + i;
      }
    }
    // A wall found in the same step overrides the code, not the hit.
    if (cell_is_solid(cell_at(r.x, r.y - 1))) r.code = 1;
    if (cell_is_solid(cell_at(r.x, r.y + 1))) r.code = 2;
    if (cell_is_solid(cell_at(r.x - 1, r.y))) r.code = 3;
    if (cell_is_solid(cell_at(r.x + 1, r.y))) r.code = 4;
  }
  return r;
}

namespace {
// A projectile record in `slot` (or the lowest free one), leaving p's muzzle
// at `angle` with `speed` px per step.
template <typename T>
T& launch_from_muzzle(T* pool, int n, int p, int slot, int angle, double speed, int& index) {
  const TPlayer& pl = world.players[p];
  index = take_slot(pool, n, slot);
  T& o = pool[index];
  o = T{};
  o.owner = p;
  o.active = true;
  o.fresh = true;
  o.angle = angle;
  o.dx = speed * cos256(angle);
  o.dy = speed * sin256(angle);
  o.x = pl.x;
  o.y = pl.y - MUZZLE_HEIGHT;
  return o;
}
}  // namespace

int launch_bolt(int p, int slot, bool raise_bolt_top) {
  int i = 0;
  launch_from_muzzle(world.bolts, MAX_BOLTS, p, slot, projectile_angle(p), 2, i);
  if (raise_bolt_top) world.bolt_top = std::max(world.bolt_top, i);
  return i;
}

int launch_blaster_shot(int p, int slot) {
  int i = 0;
  launch_from_muzzle(world.blaster_shots, MAX_BLASTER_SHOTS, p, slot, projectile_angle(p), 1, i);
  return i;
}

int launch_rocket(int p, int slot) {
  int i = 0;
  launch_from_muzzle(world.rockets, MAX_ROCKETS, p, slot, projectile_angle(p), 1, i);
  return i;
}

// The ball gets its position and direction when it leaves the gun.
int launch_bfg_ball(int p, int slot) {
  const int i = take_slot(world.bfg_balls, MAX_BFG_BALLS, slot);
  TBfgBall& b = world.bfg_balls[i];
  b = TBfgBall{};
  b.active = true;
  b.age = 0;
  b.owner = p;
  return i;
}

// An exploded grenade's slot is free again: the launch takes any slot that
// is not active and clears its `spent` mark (otherwise, after 99
// explosions, every new grenade would take slot 100 and replace the last).
int launch_grenade(int p, int slot) {
  const TPlayer& pl = world.players[p];
  // One step lower than the other projectiles facing right.
  const int aim = angle256(pl.aim);
  const int angle = pl.facing == 1 ? aim - 65 : 192 - aim;
  int i = 0;
  launch_from_muzzle(world.grenades, MAX_GRENADES, p, slot, angle, 6, i).timer = 120;
  return i;
}

namespace {

bool duel_slot(int p) { return p == 1 || p == 2; }

// The rail start fields: 15 one-pixel steps out of the gun.
void rail_start(int p) {
  TPlayer& pl = world.players[p];
  double dx = 0, dy = 0;
  aim_step(p, 0, dx, dy);
  pl.rail_x2 = round_half_even(pl.x + 15 * dx);
  pl.rail_y2 = round_half_even(pl.y - MUZZLE_HEIGHT + 15 * dy);
  pl.rail_fresh = true;
}

// The duel's rail beam: it stops at the first living duel player in its way
// or after the step that meets a solid cell (outside the grid every cell is
// wall). Returns the player met, 0 none; damage only when `hurt`.
int duel_rail(int p, bool hurt) {
  TPlayer& pl = world.players[p];
  rail_start(p);
  double px = pl.x, py = pl.y - MUZZLE_HEIGHT, dx = 0, dy = 0;
  aim_step(p, 0, dx, dy);
  int met = 0;
  for (int k = 1; met == 0; ++k) {
    const double len = k <= 15 ? 1.0 : 2.5;
    px += dx * len;
    py += dy * len;
    if (k > 15)
      for (int i = 1; i <= 2 && met == 0; ++i)
        if (i != p && world.players[i].alive && in_player_box(i, px, py)) met = i;
    if (cell_is_solid(cell_at(px, py))) break;
  }
  pl.rail_x1 = round_half_even(px);
  pl.rail_y1 = round_half_even(py);
  pl.cooldown = 80;
  if (met && hurt) apply_hit(p, met, W_RAIL);
  return met;
}

// Where a repeated hit ends: in the opponent's body, a little scattered.
void end_at_opponent(int p, double& x, double& y) {
  const TPlayer& o = world.players[3 - p];
  x = o.x;
  y = o.y - 14 + random_int(10) - 5;
}

// The repeat of a rail shot that hit: the beam ends in the opponent.
void remote_rail_hit(int p) {
  TPlayer& pl = world.players[p];
  rail_start(p);
  double x = 0, y = 0;
  end_at_opponent(p, x, y);
  pl.rail_x1 = round_half_even(x);
  pl.rail_y1 = round_half_even(y);
  pl.cooldown = 80;
  apply_hit(p, 3 - p, W_RAIL);
}

// One bullet of the machine gun or chaingun with spread s. Repeating the
// opponent's shot, it ends in him when his machine saw a hit (`hit_seen`),
// else it is traced and hurts nobody. *hit tells whether a player was hit;
// returns the pain victim (0 none).
int shoot_bullet(int p, int weapon, int s, bool remote, bool hit_seen, bool& hit) {
  eject_casing(p);
  TraceResult r;
  if (remote && hit_seen) {
    end_at_opponent(p, r.x, r.y);
    r.target = 3 - p;
    r.code = FX_BULLET_IN_PLAYER + r.target;
  } else {
    r = trace_shot(p, weapon_shots[weapon].step, s, false);
    if (remote) r.target = 0;
  }
  queue_client_effect(r.code, p, r.x, r.y);
  hit = r.target != 0;
  if (!hit) return 0;
  apply_hit(p, r.target, weapon);
  return random_int(4) == 1 ? r.target : 0;
}

// The pellets of a shotgun. Repeating the opponent's shot, the first
// `hits_seen` end one step out in him and the others are traced to a wall
// without damage. Counts the pellets that hit; returns the last player hit.
int shoot_pellets(int p, int weapon, bool remote, int hits_seen, int& hits) {
  const TWeaponShot& shot = weapon_shots[weapon];
  TPlayer& pl = world.players[p];
  int pain = 0;
  for (int k = 0; k < shot.pellets; ++k) {
    const int s = random_int(shot.spread) - shot.spread_shift;
    TraceResult r;
    if (remote && k < hits_seen) {
      double dx = 0, dy = 0;
      aim_step(p, s, dx, dy);
      r.x = pl.x + dx;
      r.y = pl.y - MUZZLE_HEIGHT + dy;
      r.target = 3 - p;
      r.code = FX_BULLET_IN_PLAYER + r.target;
    } else {
      r = trace_shot(p, shot.step, s, true);
      if (remote) r.target = 0;
    }
    pl.rail_x1 = round_half_even(r.x);
    pl.rail_y1 = round_half_even(r.y);
    queue_client_effect(r.code, 0, r.x, r.y);
    if (r.target != 0) {
      apply_hit(p, r.target, weapon);
      pain = r.target;
      ++hits;
    }
  }
  return pain;
}

enum class FireMode {
  local,   // every mode but the duel: fire_weapon
  logged,  // the duel's own player: the same shot, reported as a duel event
  remote,  // the duel opponent's shot repeated from that event
};

// The one core of the three fire routines: p fires `weapon`; a repeated shot
// puts its projectile into `slot` and takes the hits its machine saw (`seen`).
void fire_shot(int p, int weapon, FireMode mode, int slot, int seen) {
  const bool remote = mode == FireMode::remote;
  // Raised before the next test, so a dead player's call can still raise it.
  quad_shot_sound(p);
  TPlayer& pl = world.players[p];
  // The sheep fire through player 2, who is never in play.
  if (!pl.alive && !(mode == FireMode::local && world.sheep_mode)) return;
  if (!remote) take_shot_ammo(p);
  if (weapon < 0 || weapon >= NUM_WEAPONS) return;
  const TWeaponShot& shot = weapon_shots[weapon];
  // A spinning gun fires only once spun up; the repeat fires on every call.
  const bool fires = remote || shot.spin_gate < 0 || pl.spin > shot.spin_gate;
  const bool cools = !remote || shot.remote_cooldown;
  const int cooldown = pl.spin > 40 ? shot.spun_cooldown : shot.cooldown;
  const int into = remote ? slot : 0;
  int pain = 0, index = 0, a = 0;
  switch (shot.kind) {
    case SHOT_RAIL:
      if (mode == FireMode::local)
        fire_rail(p);
      else if (mode == FireMode::logged)
        a = duel_rail(p, true) != 0;
      else if (seen == 1)
        remote_rail_hit(p);
      else
        duel_rail(p, false);
      break;
    case SHOT_BULLET: {
      const int s = random_int(shot.spread) - shot.spread_shift;
      if (!fires) break;
      pl.cooldown = cooldown;
      bool hit = false;
      pain = shoot_bullet(p, weapon, s, remote, seen == 1, hit);
      a = hit;
      break;
    }
    case SHOT_PELLETS:
      if (cools) pl.cooldown = cooldown;
      for (int c = 0; c < shot.casings; ++c) eject_casing(p);
      pain = shoot_pellets(p, weapon, remote, seen, a);
      break;
    case SHOT_BOLT:
      if (fires) {
        index = launch_bolt(p, into, mode == FireMode::local);
        pl.cooldown = cooldown;
      }
      break;
    case SHOT_BLASTER: index = launch_blaster_shot(p, into); break;
    case SHOT_BFG: index = launch_bfg_ball(p, into); break;
    case SHOT_ROCKET: index = launch_rocket(p, into); break;
    case SHOT_GRENADE: index = launch_grenade(p, into); break;
  }
  const bool launched = shot.kind >= SHOT_BLASTER;
  if (launched && cools) pl.cooldown = cooldown;
  // A first press starts the spin; the spin-up and the fire while spun up
  // are the projectile step's.
  if (!remote && shot.spin_gate >= 0 && pl.spin == 0) pl.spin = 1;
  if (mode == FireMode::logged && fires) queue_duel_event(DUEL_FIRE + weapon, index, a, 0);
  if (pain != 0) mark_player_event(pain, EV_PAIN);
}

}  // namespace

void fire_weapon(int p) {
  if (p < 0 || p > MAX_PLAYER_SLOTS) return;
  fire_shot(p, world.players[p].weapon, FireMode::local, 0, 0);
}

void fire_weapon_logged(int p) {
  if (duel_slot(p)) fire_shot(p, world.players[p].weapon, FireMode::logged, 0, 0);
}

void fire_weapon_remote(int p, int slot, int weapon, int a, int /*b*/) {
  if (duel_slot(p) && weapon >= 0 && weapon < NUM_WEAPONS) fire_shot(p, weapon, FireMode::remote, slot, a);
}
