#include "world/projectiles.h"

#include <cmath>

#include "sound/sound.h"
#include "world/damage.h"
#include "world/fire.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {


// Who a projectile may hit: alive players first..last other than its owner.
struct Victims {
  int first, last;
};
constexpr Victims ALL_SLOTS{1, MAX_PLAYER_SLOTS};
constexpr Victims ACTIVE_SLOTS{1, MAX_ACTIVE_PLAYERS};

bool may_hit(const Victims& v, int owner, int i) {
  return i >= v.first && i <= v.last && i != owner && world.players[i].alive;
}

bool fire_held(int p) { return world.player_inputs[p][IN_FIRE]; }

void hyperblaster_spin(int i) {
  TPlayer& pl = world.players[i];
  if (pl.weapon != W_HYPERBLASTER) return;
  if (pl.spin > 0 && pl.ammo[6] == 0) pl.spin = -15;
  if (pl.spin == -15) mark_player_event(i, EV_SPIN_UP);
  if (pl.spin != 0) ++pl.spin;
  if (pl.spin > 0 && !fire_held(i)) pl.spin = -15;
  if (pl.cooldown == 0 && fire_held(i) && pl.spin > 0) {
    fire_weapon(i);
    pl.shot_sound = true;
  }
}

void chaingun_spin(int i) {
  TPlayer& pl = world.players[i];
  if (!pl.alive || pl.weapon != W_CHAINGUN) return;
  if (pl.spin == 1) mark_player_event(i, EV_SPIN_UP);
  if (pl.spin == -20) mark_player_event(i, EV_SPIN_DOWN);
  if (pl.spin != 0) ++pl.spin;
  if (pl.spin > 0 && !fire_held(i)) pl.spin = -20;
  if (pl.spin > 0 && pl.ammo[2] == 0) pl.spin = -20;
  if (pl.cooldown == 0 && fire_held(i) && pl.spin > 20) {
    fire_weapon(i);
    pl.shot_sound = true;
  }
}

// The probes a bolt makes after each sub-step: the first non-empty cell
// around it ends it, pushed 4 px into that wall.
int bolt_wall_probe(TBolt& b) {
  if (cell_at(b.x + 2, b.y) != 0) {
    b.x += 4;
    return 4;
  }
  if (cell_at(b.x - 2, b.y) != 0) {
    b.x -= 4;
    return 3;
  }
  if (cell_at(b.x, b.y - 2) != 0) {
    b.y -= 4;
    return 1;
  }
  if (cell_at(b.x, b.y + 2) != 0) {
    b.y += 4;
    return 2;
  }
  return 0;
}

void step_bolt(int slot, const Victims& v) {
  TBolt& b = world.bolts[slot];
  if (b.fresh) {
    if (b.stuck == 0) {
      b.x += 8 * b.dx;
      b.y += 8 * b.dy;
    }
    if (cell_at(b.x, b.y) != 0 && b.stuck == 0) b.stuck = 1;
    b.fresh = false;
  } else {
    for (int k = 0; k < 5 && b.active; ++k) {
      b.x += b.dx;
      b.y += b.dy;
      const int code = bolt_wall_probe(b);
      if (code != 0) {
        queue_client_effect(FX_BIG_SPARKS_ABOVE - 1 + code, 0, b.x, b.y);
        b.active = false;
      }
    }
  }
  if (b.stuck != 0) return;
  // Also a bolt that ended this tick: a player at its last point is hit.
  for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) {
    if (!may_hit(v, b.owner, i) || !in_player_box(i, b.x, b.y)) continue;
    apply_hit(b.owner, i, W_HYPERBLASTER);
    if (random_int(3) == 1) mark_player_event(i, EV_PAIN);
    b.active = false;
  }
}

// A rocket or grenade striking players: every player in its box takes 38,
// but it explodes once. True when it struck anyone.
bool direct_hit(const Victims& v, int owner, double x, double y, int weapon) {
  bool hit = false;
  for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) {
    if (!may_hit(v, owner, i) || !in_blast_box(i, x, y)) continue;
    damage_player(i, owner, 38, weapon);
    hit = true;
  }
  if (hit) queue_client_effect(FX_EXPLOSION, owner, x, y);
  return hit;
}

void step_rocket(int slot, const Victims& v) {
  TRocket& r = world.rockets[slot];
  const int substeps = r.fresh ? 8 : 2;
  r.fresh = false;
  for (int k = 0; k < substeps && r.active; ++k) {
    r.x += r.dx * 7 / 2;
    r.y += r.dy * 7 / 2;
    const bool exploded = direct_hit(v, r.owner, r.x, r.y, W_ROCKETS);
    if (exploded) r.active = false;
    if (cell_is_solid(cell_at(r.x, r.y))) {
      r.active = false;
      if (exploded) continue;
      const bool on_floor = r.dy > 0 && !cell_is_solid(cell_at(r.x, r.y - 5));
      queue_client_effect(on_floor ? FX_EXPLOSION_FLOOR : FX_EXPLOSION, r.owner, r.x, r.y);
    }
  }
}

void grenade_bounce_probes(TGrenade& g) {
  if (cell_is_solid(cell_at(g.x + 5, g.y))) g.dx = -std::fabs(g.dx);
  if (cell_is_solid(cell_at(g.x - 5, g.y))) g.dx = std::fabs(g.dx);
  if (cell_is_solid(cell_at(g.x, g.y - 5))) g.dy = std::fabs(g.dy);
  if (cell_is_solid(cell_at(g.x, g.y + 5))) g.dy = -std::fabs(g.dy);
}

void grenade_substeps(TGrenade& g) {
  for (int k = 0; k < 10; ++k) {
    g.x += g.dx / 10;
    g.y += g.dy / 10;
    grenade_bounce_probes(g);
  }
}

// The blast at the end of the timer: up to 100 damage at the centre, nothing
// from 20 px on; the thrower is hurt too.
void grenade_blast(TGrenade& g, const Victims& v) {
  play_sound_at("w6b", g.x, g.y);
  for (int i = v.first; i <= v.last; ++i) {
    const TPlayer& pl = world.players[i];
    if (!pl.alive) continue;
    const double d2 = (pl.x - g.x) * (pl.x - g.x) + (pl.y - g.y) * (pl.y - g.y);
    if (d2 >= 400) continue;
    damage_player(i, g.owner, (400 - round_half_even(d2)) / 4, W_GRENADES);
    mark_player_event(i, EV_PAIN);
  }
  g.spent = true;
  g.y = round_half_even(g.y) + 5;
  if (g.dy == 0) {
    // A resting grenade explodes on the floor below it.
    g.y = round_half_even(g.y) + 5;
    queue_client_effect(FX_EXPLOSION_FLOOR, g.owner, g.x, g.y);
  } else {
    queue_client_effect(FX_EXPLOSION, g.owner, g.x, g.y);
  }
}

void step_grenade(int slot, const Victims& v) {
  TGrenade& g = world.grenades[slot];
  if (g.fresh) {
    grenade_substeps(g);
    g.fresh = false;
  }
  if (g.dy < 5) g.dy += 0.25;
  g.angle = angle256(g.angle + round_half_even(g.dx * 5));
  // Contact while it flies fast; it still finishes this tick's flight.
  const bool exploded = (std::fabs(g.dx) > 2.5 || std::fabs(g.dy) > 2.5) &&
                        direct_hit(v, g.owner, g.x, g.y, W_GRENADES);
  if (exploded) g.active = false;
  const double old_dx = g.dx, old_dy = g.dy;
  grenade_substeps(g);
  if (g.dx != old_dx || g.dy != old_dy) {
    if (std::fabs(g.dx) > 0 || std::fabs(g.dy) > 0.5) play_sound_at("w61", g.x, g.y);
    g.dx /= 1.5;
    g.dy /= 1.5;
    if (std::fabs(g.dx) < 1.7 && std::fabs(g.dy) < 1.7) {
      g.dx = 0;
      g.dy = 0;
    }
  }
  if (g.timer >= 0) {
    --g.timer;
    // A grenade that already exploded on a player does not explode again.
    if (g.timer == 0 && !exploded) {
      g.active = false;
      grenade_blast(g, v);
    }
  }
}

void step_bfg_ball(int slot, const Victims& v) {
  TBfgBall& b = world.bfg_balls[slot];
  ++b.age;
  if (b.age == 30) {
    // The charged ball leaves from the owner's muzzle along his aim of now.
    const TPlayer& owner = world.players[b.owner];
    const int angle = projectile_angle(b.owner);
    b.dx = 2 * cos256(angle);
    b.dy = 2 * sin256(angle);
    b.x = owner.x;
    b.y = owner.y - MUZZLE_HEIGHT;
  }
  if (b.age <= 30) return;
  b.x += b.dx;
  b.y += b.dy;
  if (cell_at(b.x, b.y) != 0) {
    queue_client_effect(FX_BFG_WALL, 0, b.x, b.y);
    b.active = false;
  }
  for (bool& f : b.lightning) f = false;
  for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i) {
    if (!may_hit(v, b.owner, i)) continue;
    const TPlayer& pl = world.players[i];
    if (in_player_box(i, b.x, b.y)) {
      apply_hit(b.owner, i, W_BFG);
      mark_player_event(i, EV_PAIN);
      b.active = false;
    }
    const double d2 = (b.x - pl.x) * (b.x - pl.x) + (b.y - pl.y) * (b.y - pl.y);
    if (d2 < 10000 && line_is_clear(b.x, b.y, pl.x, pl.y - MUZZLE_HEIGHT)) {
      b.lightning[i] = true;
      apply_hit(b.owner, i, W_BFG_LIGHTNING);
      if (random_int(7) == 0) mark_player_event(i, EV_PAIN);
    }
  }
}

void step_blaster_shot(int slot, const Victims& v) {
  TBlasterShot& s = world.blaster_shots[slot];
  if (s.fresh) {
    for (int k = 0; k < 4; ++k) {
      s.x += 4 * s.dx;
      s.y += 4 * s.dy;
      if (cell_at(s.x, s.y) != 0) {
        queue_client_effect(FX_BLASTER_WALL, 0, s.x, s.y);
        s.active = false;
        break;
      }
    }
    s.fresh = false;
  }
  // A shot that stopped in a wall stays there: it does not fly on to hit
  // someone behind the wall.
  if (s.active) {
    s.x += 5 * s.dx;
    s.y += 5 * s.dy;
    if (cell_at(s.x, s.y) != 0) {
      queue_client_effect(FX_BLASTER_WALL, 0, s.x, s.y);
      s.active = false;
    }
  }
  for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) {
    if (!may_hit(v, s.owner, i) || !in_player_box(i, s.x, s.y)) continue;
    apply_hit(s.owner, i, W_BLASTER);
    mark_player_event(i, EV_PAIN);
    s.active = false;
  }
}

}  // namespace

void update_projectiles() {
  for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) hyperblaster_spin(i);
  for (int s = 1; s <= world.bolt_top && s <= MAX_BOLTS; ++s)
    if (world.bolts[s].active) step_bolt(s, ALL_SLOTS);
  for (int s = 1; s <= MAX_ROCKETS; ++s)
    if (world.rockets[s].active) step_rocket(s, ACTIVE_SLOTS);
  for (int s = 1; s <= MAX_GRENADES; ++s)
    if (world.grenades[s].active) step_grenade(s, ACTIVE_SLOTS);
  for (int s = 1; s <= MAX_BFG_BALLS; ++s)
    if (world.bfg_balls[s].active) step_bfg_ball(s, ACTIVE_SLOTS);
  // The machine gun's shot sound is raised here while its trigger is held.
  for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) {
    TPlayer& pl = world.players[i];
    if (pl.alive && pl.weapon == W_MACHINE_GUN && pl.cooldown == 0 && fire_held(i) &&
        pl.ammo[2] > 0)
      pl.shot_sound = true;
  }
  for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) chaingun_spin(i);
  for (int s = 1; s <= MAX_BLASTER_SHOTS; ++s)
    if (world.blaster_shots[s].active) step_blaster_shot(s, ALL_SLOTS);
}

void clear_projectile_pools() {
  for (auto& b : world.bolts) b = TBolt{};
  for (auto& b : world.blaster_shots) b = TBlasterShot{};
  for (auto& b : world.bfg_balls) b = TBfgBall{};
  for (auto& r : world.rockets) r = TRocket{};
  for (auto& g : world.grenades) g = TGrenade{};
}
