#include "world/explosions.h"

#include <cmath>

#include "world/damage.h"
#include "world/numerics.h"
#include "world/outbox.h"
#include "world/state.h"

namespace {

// What differs between the splash copies.
struct SplashRules {
  int first, last;       // players tested
  double damage_factor;  // on 50 - distance
  double dy_divisor;     // of |dy| in the vertical push
  bool damage_anywhere;  // also where this machine does not own the world
};

// Knock-back of this machine's own player by an explosion dx, dy away
// (dx, dy from the point to the player).
void throw_player(int i, double dx, double dy, int dmg, double dy_divisor) {
  TPlayer& pl = world.players[i];
  double kx = 50 - std::fabs(dx);
  if (dx > 0) kx = -kx;
  double ky = 50 - std::fabs(dy) / dy_divisor;
  if (dy < 0) ky = -ky;
  kx /= 75;
  ky /= 6;
  if (std::fabs(kx) < 0.5) kx = 0;
  // A blast from below launches a standing player; the push then applies
  // twice in this tick, as for a player already in the air it applies once.
  if (ky < 0 && dmg > 10 && pl.state != ST_AIRBORNE) {
    if (pl.state == ST_TAKING_OFF) {
      pl.vx = pl.jump_vx;
      pl.vy = pl.jump_vy;
    }
    pl.state = ST_AIRBORNE;
    pl.anim = 1;
    pl.vx -= kx;
    pl.vy += ky;
  }
  if (pl.state == ST_AIRBORNE) {
    pl.anim = 1;
    pl.vx -= kx;
    pl.vy += ky;
  }
}

void splash(int e, const SplashRules& rules) {
  if (e < 1 || e > MAX_EXPLOSIONS) return;
  const TExplosion& ex = world.explosions[e];
  raise_sound("bum", ex.x, ex.y);
  for (int i = rules.first; i <= rules.last; ++i) {
    const TPlayer& pl = world.players[i];
    const double dx = pl.x - ex.x;
    const double dy = (pl.y - 15) - ex.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d >= 50 || !pl.alive) continue;
    const int dmg = 50 - round_half_even(d);
    if (rules.damage_anywhere || world.local_player == 1) {
      damage_player(i, ex.owner, round_half_even(dmg * rules.damage_factor), 7);
      mark_player_event(i, EV_PAIN);
    }
    if (i == world.local_player) throw_player(i, dx, dy, dmg, rules.dy_divisor);
  }
}

}  // namespace

int add_explosion(int kind, int owner, int x, int y) {
  int e = MAX_EXPLOSIONS;
  for (int i = 1; i < MAX_EXPLOSIONS; ++i)
    if (world.explosions[i].frame == 0) {
      e = i;
      break;
    }
  world.explosions[e] = TExplosion{owner, x, y, 1, kind};
  return e;
}

void explosion_splash(int e) { splash(e, {1, MAX_ACTIVE_PLAYERS, 1.5, 1, false}); }

void explosion_splash_sheep(int e) { splash(e, {1, 1, 1.0, 4, false}); }

void explosion_splash_duel(int e) {
  const int me = world.local_player;
  if (me == 1 || me == 2) splash(e, {me, me, 1.5, 1, true});
}

int explosion_step(int e, ExplosionSplash splash_routine) {
  if (e < 1 || e > MAX_EXPLOSIONS) return 0;
  TExplosion& ex = world.explosions[e];
  if (ex.frame == 0) return 0;
  if (ex.frame == 1 && splash_routine) splash_routine(e);
  const int frame = ++ex.frame;
  if (frame >= (ex.kind == 1 ? 19 : 17)) ex.frame = 0;
  return frame;
}

void clear_explosions() {
  for (auto& ex : world.explosions) ex = TExplosion{};
}
