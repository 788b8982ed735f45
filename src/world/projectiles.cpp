#include "world/projectiles.h"

#include <cmath>

#include "world/damage.h"
#include "world/duel_fire.h"
#include "world/fire.h"
#include "world/numerics.h"
#include "world/outbox.h"
#include "world/state.h"

namespace {

// Who a projectile may hit: alive players first..last other than its owner.
// In the duel (duel = the local player L) only L's projectiles hit, and only
// the opponent; each hit is reported as a duel event with the slot.
struct Victims {
  int first, last;
  int duel = 0;
};
constexpr Victims ALL_SLOTS{1, MAX_PLAYER_SLOTS};
constexpr Victims ACTIVE_SLOTS{1, MAX_ACTIVE_PLAYERS};

bool may_hit(const Victims& v, int owner, int i) {
  if (v.duel) return owner == v.duel && i == 3 - v.duel && world.players[i].alive;
  return i >= v.first && i <= v.last && i != owner && world.players[i].alive;
}

void report_hit(const Victims& v, int code, int slot) {
  if (v.duel) queue_duel_event(code, slot, 0, 0);
}

using FireRoutine = void (*)(int p);

bool fire_held(int p) { return world.player_inputs[p][IN_FIRE]; }

void hyperblaster_spin(int i, FireRoutine fire) {
  TPlayer& pl = world.players[i];
  if (pl.weapon != W_HYPERBLASTER) return;
  if (pl.spin > 0 && pl.ammo[6] == 0) pl.spin = -15;
  if (pl.spin == -15) mark_player_event(i, EV_SPIN_UP);
  if (pl.spin != 0) ++pl.spin;
  if (pl.spin > 0 && !fire_held(i)) pl.spin = -15;
  if (pl.cooldown == 0 && fire_held(i) && pl.spin > 0) {
    fire(i);
    pl.shot_sound = true;
  }
}

void chaingun_spin(int i, FireRoutine fire) {
  TPlayer& pl = world.players[i];
  if (!pl.alive || pl.weapon != W_CHAINGUN) return;
  if (pl.spin == 1) mark_player_event(i, EV_SPIN_UP);
  if (pl.spin == -20) mark_player_event(i, EV_SPIN_DOWN);
  if (pl.spin != 0) ++pl.spin;
  if (pl.spin > 0 && !fire_held(i)) pl.spin = -20;
  if (pl.spin > 0 && pl.ammo[2] == 0) pl.spin = -20;
  if (pl.cooldown == 0 && fire_held(i) && pl.spin > 20) {
    fire(i);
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
    if (v.duel ? random_int(2) == 1 : random_int(3) == 1) mark_player_event(i, EV_PAIN);
    b.active = false;
    report_hit(v, DUEL_BOLT_HIT, slot);
  }
}

// A rocket or grenade striking players: every player in its box takes 38
// and makes an explosion of its own. True when it struck anyone.
bool direct_hit(const Victims& v, int owner, double x, double y, int weapon, int duel_code, int slot) {
  bool hit = false;
  for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) {
    if (!may_hit(v, owner, i) || !in_blast_box(i, x, y)) continue;
    report_hit(v, duel_code, slot);
    damage_player(i, owner, 38, weapon);
    queue_client_effect(FX_EXPLOSION, owner, x, y);
    hit = true;
  }
  return hit;
}

void step_rocket(int slot, const Victims& v) {
  TRocket& r = world.rockets[slot];
  const int substeps = r.fresh ? 8 : 2;
  r.fresh = false;
  for (int k = 0; k < substeps && r.active; ++k) {
    r.x += r.dx * 7 / 2;
    r.y += r.dy * 7 / 2;
    if (direct_hit(v, r.owner, r.x, r.y, W_ROCKETS, DUEL_ROCKET_HIT, slot)) r.active = false;
    // The wall test runs in the same sub-step: a rocket that struck a player
    // in a wall explodes there once more.
    if (cell_is_solid(cell_at(r.x, r.y))) {
      r.active = false;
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
// from 20 px on; the thrower is hurt too. In the duel each machine hurts
// only its own player, by any grenade.
void grenade_blast(TGrenade& g, const Victims& v) {
  raise_sound("w6b", g.x, g.y);
  const int first = v.duel ? v.duel : v.first, last = v.duel ? v.duel : v.last;
  for (int i = first; i <= last; ++i) {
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
  // Contact while it flies fast; it still finishes this tick's flight, and
  // its timer running out in this tick explodes it a second time.
  if ((std::fabs(g.dx) > 2.5 || std::fabs(g.dy) > 2.5) &&
      direct_hit(v, g.owner, g.x, g.y, W_GRENADES, DUEL_GRENADE_HIT, slot))
    g.active = false;
  const double old_dx = g.dx, old_dy = g.dy;
  grenade_substeps(g);
  if (g.dx != old_dx || g.dy != old_dy) {
    if (std::fabs(g.dx) > 0 || std::fabs(g.dy) > 0.5) raise_sound("w61", g.x, g.y);
    g.dx /= 1.5;
    g.dy /= 1.5;
    if (std::fabs(g.dx) < 1.7 && std::fabs(g.dy) < 1.7) {
      g.dx = 0;
      g.dy = 0;
    }
  }
  if (g.timer >= 0) {
    --g.timer;
    if (g.timer == 0) {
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
  // In the duel only the own balls strike, and only the opponent.
  if (v.duel && b.owner != v.duel) return;
  for (bool& f : b.lightning) f = false;
  bool direct = false, struck = false;
  for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i) {
    if (!may_hit(v, b.owner, i)) continue;
    const TPlayer& pl = world.players[i];
    if (in_player_box(i, b.x, b.y)) {
      apply_hit(b.owner, i, W_BFG);
      mark_player_event(i, EV_PAIN);
      b.active = false;
      direct = true;
    }
    const double d2 = (b.x - pl.x) * (b.x - pl.x) + (b.y - pl.y) * (b.y - pl.y);
    if (d2 < 10000 && line_is_clear(b.x, b.y, pl.x, pl.y - MUZZLE_HEIGHT)) {
      b.lightning[i] = true;
      apply_hit(b.owner, i, W_BFG_LIGHTNING);
      if (random_int(7) == 0) mark_player_event(i, EV_PAIN);
      struck = true;
    }
  }
  if (v.duel && (direct || struck)) queue_duel_event(DUEL_BFG_HIT, slot, direct, struck);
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
  // Kept as given: the move runs also for a shot its first sub-steps ended.
  s.x += 5 * s.dx;
  s.y += 5 * s.dy;
  if (cell_at(s.x, s.y) != 0) {
    queue_client_effect(FX_BLASTER_WALL, 0, s.x, s.y);
    s.active = false;
  }
  for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) {
    if (!may_hit(v, s.owner, i) || !in_player_box(i, s.x, s.y)) continue;
    report_hit(v, DUEL_BLASTER_HIT, slot);
    apply_hit(s.owner, i, W_BLASTER);
    mark_player_event(i, EV_PAIN);
    s.active = false;
  }
}

}  // namespace

namespace {
// One tick of all pools. duel: the duel's local player L, whose spin and
// shots alone run here (shots through the logged routine); 0 outside the duel.
void run_projectiles(int duel) {
  const FireRoutine fire = duel ? fire_weapon_logged : fire_weapon;
  const int first = duel ? duel : 1, last = duel ? duel : MAX_PLAYER_SLOTS;
  const Victims all = duel ? Victims{1, MAX_PLAYER_SLOTS, duel} : ALL_SLOTS;
  const Victims active = duel ? Victims{1, MAX_ACTIVE_PLAYERS, duel} : ACTIVE_SLOTS;
  for (int i = first; i <= last; ++i) hyperblaster_spin(i, fire);
  // The duel's logged shots do not raise bolt_top: it walks every slot.
  const int bolts = duel ? MAX_BOLTS : world.bolt_top;
  for (int s = 1; s <= bolts && s <= MAX_BOLTS; ++s)
    if (world.bolts[s].active) step_bolt(s, all);
  for (int s = 1; s <= MAX_ROCKETS; ++s)
    if (world.rockets[s].active) step_rocket(s, active);
  for (int s = 1; s <= MAX_GRENADES; ++s)
    if (world.grenades[s].active) step_grenade(s, active);
  for (int s = 1; s <= MAX_BFG_BALLS; ++s)
    if (world.bfg_balls[s].active) step_bfg_ball(s, active);
  // The machine gun's shot sound is raised here while its trigger is held.
  for (int i = first; i <= last; ++i) {
    TPlayer& pl = world.players[i];
    if (pl.alive && pl.weapon == W_MACHINE_GUN && pl.cooldown == 0 && fire_held(i) && pl.ammo[2] > 0)
      pl.shot_sound = true;
  }
  for (int i = first; i <= last; ++i) chaingun_spin(i, fire);
  for (int s = 1; s <= MAX_BLASTER_SHOTS; ++s)
    if (world.blaster_shots[s].active) step_blaster_shot(s, all);
}
}  // namespace

void update_projectiles() { run_projectiles(0); }

void update_projectiles_duel() {
  const int me = world.local_player;
  if (me == 1 || me == 2) run_projectiles(me);
}

void clear_projectile_pools() {
  for (auto& b : world.bolts) b = TBolt{};
  for (auto& b : world.blaster_shots) b = TBlasterShot{};
  for (auto& b : world.bfg_balls) b = TBfgBall{};
  for (auto& r : world.rockets) r = TRocket{};
  for (auto& g : world.grenades) g = TGrenade{};
}
