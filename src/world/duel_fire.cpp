/*
 * Fires the guns of a two-player duel in two ways. fire_weapon_logged decides the shot here, then
 * queues an event with the weapon, the projectile's slot and the hit result; fire_weapon_remote
 * takes the same kind of values and repeats a shot whose result is already known. Where a hit is
 * reported, it places the end in the opponent and applies the damage; otherwise the beam or bullet
 * is traced for show. Both work on the shared `world` players and mark the pain event last.
 */
#include "world/duel_fire.h"

#include "world/outbox.h"
#include "world/debris.h"
#include "world/damage.h"
#include "world/events.h"
#include "world/fire.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {

// Slots 1 and 2 only, since the opponent is found as 3 - p.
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
    // The first 15 px run in single steps with no player test, the length rail_start covers;
    // beyond it the beam moves 2.5 px at a time.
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
  // The draw is 0 to 9, so the end lies between 19 and 10 px above the opponent's feet.
  y = o.y - 14 + random_int(10) - 5;
}

// A repeated bullet: into the opponent when the shooter's machine saw a hit,
// else along its trace without damage. Returns the pain victim.
int remote_bullet(int p, int weapon, double step, int s, bool hit) {
  eject_casing(p);
  if (!hit) {
    const TraceResult r = trace_shot(p, step, s, false);
    queue_client_effect(r.code, p, r.x, r.y);
    return 0;
  }
  double x = 0, y = 0;
  end_at_opponent(p, x, y);
  queue_client_effect(FX_BULLET_IN_PLAYER + 3 - p, p, x, y);
  apply_hit(p, 3 - p, weapon);
  // Three hits in four raise no pain event; the damage is applied either way.
  return random_int(4) == 1 ? 3 - p : 0;
}

// Repeated pellets: the first `hits` end one step out in the opponent, the
// others are traced to a wall.
int remote_pellets(int p, int weapon, int pellets, int spread, int spread_shift, int hits) {
  int pain = 0;
  for (int k = 0; k < pellets; ++k) {
    // Drawn for each pellet, hit or not: a spread of 11 with shift 6 gives -6 to 4, one of 7 with
    // shift 4 gives -4 to 2.
    const int s = random_int(spread) - spread_shift;
    TPlayer& pl = world.players[p];
    double x = 0, y = 0;
    int code = 0;
    if (k < hits) {
      double dx = 0, dy = 0;
      aim_step(p, s, dx, dy);
      x = pl.x + dx;
      y = pl.y - MUZZLE_HEIGHT + dy;
      code = FX_BULLET_IN_PLAYER + 3 - p;
      apply_hit(p, 3 - p, weapon);
      pain = 3 - p;
    } else {
      const TraceResult r = trace_shot(p, 1, s, true);
      x = r.x;
      y = r.y;
      code = r.code;
    }
    pl.rail_x1 = round_half_even(x);
    pl.rail_y1 = round_half_even(y);
    queue_client_effect(code, 0, x, y);
  }
  return pain;
}

}  // namespace

void fire_weapon_logged(int p) {
  if (!duel_slot(p)) return;
  quad_shot_sound(p);
  TPlayer& pl = world.players[p];
  if (!pl.alive) return;
  take_shot_ammo(p);
  const int w = pl.weapon;
  int pain = 0, index = 0, a = 0;
  bool fired = true;
  switch (w) {
    case W_RAIL:
      a = duel_rail(p, true) != 0;
      break;
    case W_MACHINE_GUN: {
      const int s = random_int(3) - 1;
      pl.cooldown = 6;
      bool hit = false;
      pain = fire_bullet(p, W_MACHINE_GUN, 2, s, &hit);
      a = hit;
      break;
    }
    case W_CHAINGUN: {
      if (pl.spin == 0) pl.spin = 1;
      const int s = random_int(13) - 6;
      // Calls with a spin of 1 to 20 fire nothing. From 21 to 40 the cool-down is 3, above 40 it
      // is 2; the spin is only started here, not raised further.
      fired = pl.spin > 20;
      if (fired) {
        pl.cooldown = pl.spin > 40 ? 2 : 3;
        bool hit = false;
        pain = fire_bullet(p, W_CHAINGUN, 1, s, &hit);
        a = hit;
      }
      break;
    }
    case W_HYPERBLASTER:
      // Tested before the spin is set below, so the first call at spin 0 only starts the spin and
      // a later one launches the bolt.
      fired = pl.spin > 0;
      if (fired) {
        index = launch_bolt(p, 0, false);
        pl.cooldown = 5;
      }
      if (pl.spin == 0) pl.spin = 1;
      break;
    case W_BLASTER:
      // Slot 0 is passed here, and the returned index goes into the event so that the repeat can
      // use the same slot.
      index = launch_blaster_shot(p, 0);
      pl.cooldown = 55;
      break;
    case W_BFG:
      index = launch_bfg_ball(p, 0);
      pl.cooldown = 130;
      break;
    case W_ROCKETS:
      index = launch_rocket(p, 0);
      pl.cooldown = 45;
      break;
    case W_GRENADES:
      index = launch_grenade(p, 0);
      pl.cooldown = 55;
      break;
    case W_SUPER_SHOTGUN:
      pl.cooldown = 60;
      eject_casing(p);
      eject_casing(p);
      // Here `a` is a count rather than a flag: remote_pellets reads it as the number of pellets
      // that hit.
      pain = fire_pellets(p, W_SUPER_SHOTGUN, 10, 11, 6, &a);
      break;
    case W_SHOTGUN:
      pl.cooldown = 38;
      eject_casing(p);
      pain = fire_pellets(p, W_SHOTGUN, 5, 7, 4, &a);
      break;
    default:
      fired = false;
      break;
  }
  // Spin-up calls and unknown weapons leave `fired` false, so no event is queued for them.
  if (fired) queue_duel_event(DUEL_FIRE + w, index, a, 0);
  if (pain != 0) mark_player_event(pain, EV_PAIN);
}

void fire_weapon_remote(int p, int slot, int weapon, int a, int /*b*/) {
  if (!duel_slot(p) || weapon < 0 || weapon >= NUM_WEAPONS) return;
  quad_shot_sound(p);
  TPlayer& pl = world.players[p];
  if (!pl.alive) return;
  int pain = 0;
  switch (weapon) {
    case W_RAIL:
      if (a == 1) {
        rail_start(p);
        double x = 0, y = 0;
        end_at_opponent(p, x, y);
        pl.rail_x1 = round_half_even(x);
        pl.rail_y1 = round_half_even(y);
        pl.cooldown = 80;
        apply_hit(p, 3 - p, W_RAIL);
      } else {
        // The beam may still stop at the opponent, but a shot reported as a miss takes no health.
        duel_rail(p, false);
      }
      break;
    case W_MACHINE_GUN:
      pl.cooldown = 6;
      pain = remote_bullet(p, W_MACHINE_GUN, 2, random_int(3) - 1, a == 1);
      break;
    case W_CHAINGUN:
      pl.cooldown = pl.spin > 40 ? 2 : 3;
      pain = remote_bullet(p, W_CHAINGUN, 1, random_int(13) - 6, a == 1);
      break;
    case W_HYPERBLASTER:
      launch_bolt(p, slot, false);
      pl.cooldown = 5;
      break;
    case W_BLASTER: launch_blaster_shot(p, slot); break;
    case W_BFG: launch_bfg_ball(p, slot); break;
    case W_ROCKETS: launch_rocket(p, slot); break;
    case W_GRENADES: launch_grenade(p, slot); break;
    case W_SUPER_SHOTGUN:
      eject_casing(p);
      eject_casing(p);
      pain = remote_pellets(p, W_SUPER_SHOTGUN, 10, 11, 6, a);
      break;
    case W_SHOTGUN:
      eject_casing(p);
      pain = remote_pellets(p, W_SHOTGUN, 5, 7, 4, a);
      break;
    default: break;
  }
  if (pain != 0) mark_player_event(pain, EV_PAIN);
}
