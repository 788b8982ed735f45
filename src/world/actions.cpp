/*
 * Carries out a player's numbered actions on the shared `world` record. Movement and weapon-select
 * inputs pass through inputs_to_actions, fire and next-weapon inputs through
 * fire_inputs_and_respawn, and both hand codes to player_action, which picks a helper. The helpers
 * test the player's state themselves and do nothing when it does not fit, so a caller may issue
 * several codes in a row. Respawning is done in place, because player_action turns dead players
 * away.
 */
#include "world/actions.h"

#include <algorithm>

#include "world/events.h"
#include "world/fire.h"
#include "world/lifecycle.h"
#include "world/physics.h"
#include "world/state.h"
#include "world/weapons.h"

const double sheep_walk_step[11] = {2.5, 3.2, 3.5, 3.9, 4.3, 4.5, 4.7, 4.9, 5.1, 5.2, 5.3};
const double sheep_air_steering[11] = {0.05, 0.075, 0.1, 0.125, 0.15, 0.17, 0.19, 0.2, 0.205, 0.21, 0.22};

namespace {

constexpr double JUMP_SPEED = -5.5;
constexpr double SIDE_JUMP_VX = 2.2, SIDE_JUMP_VY = -5.0;
constexpr double AIR_STEERING = 0.1;
constexpr double MAX_STEER_SPEED = 4, SHEEP_MAX_STEER_SPEED = 5;

// The hero-speed level, bounded: a map script may set it to anything.
int hero_speed_level() { return std::clamp(world.upgrade_levels[UP_HERO_SPEED], 0, 10); }

bool on_ground(const TPlayer& pl) { return !pl.airborne && pl.state != ST_TAKING_OFF && pl.state != ST_AIRBORNE; }

// Records the take-off only: the speeds wait in jump_vx and jump_vy while vx and vy stay
// untouched. Setting `airborne` here makes a second jump in the same frame fail the ground test.
void start_jump(TPlayer& pl, double vx, double vy) {
  if (!on_ground(pl)) return;
  pl.state = ST_TAKING_OFF;
  pl.anim = 1;
  pl.airborne = true;
  pl.jump_vx = vx;
  pl.jump_vy = vy;
}

void walk(TPlayer& pl, double dx) {
  if (!on_ground(pl)) return;
  pl.state = ST_WALKING;
  pl.anim += 1;
  pl.x += dx;
}

// dir -1 steers left, +1 right.
void steer(TPlayer& pl, int dir) {
  if (!pl.airborne || pl.state != ST_AIRBORNE) return;
  const bool sheep = world.sheep_mode;
  const double limit = sheep ? SHEEP_MAX_STEER_SPEED : MAX_STEER_SPEED;
  const double push = sheep ? sheep_air_steering[hero_speed_level()] : AIR_STEERING;
  // The limit is tested before the push and only in the direction steered, so 3.95 becomes 4.05
  // and then stays, while a player already faster is not slowed.
  if (dir < 0 ? pl.vx > -limit : pl.vx < limit) pl.vx += dir * push;
}

void fire(int p) {
  TPlayer& pl = world.players[p];
  // Tested before the cool-down, so firing an unusable weapon marks the event even while the last
  // shot is still cooling down.
  if (!weapon_usable(p, pl.weapon)) {
    mark_player_event(p, EV_NO_AMMO);
    return;
  }
  if (pl.cooldown != 0) return;
  fire_weapon(p);
  // The chaingun and the hyperblaster play their own spin sounds.
  if (pl.weapon != W_CHAINGUN && pl.weapon != W_HYPERBLASTER) pl.shot_sound = true;
}

bool weapon_change_allowed(const TPlayer& pl) { return pl.spin == 0 && pl.cooldown == 0; }

void next_weapon(int p) {
  TPlayer& pl = world.players[p];
  if (!weapon_change_allowed(pl)) return;
  world.outbox.weapon_bar = true;
  // At most the nine other weapons: the search ends even when the blaster
  // has been taken away; with nothing usable the weapon stays.
  const int held = std::clamp(pl.weapon, 0, NUM_WEAPONS - 1);
  for (int k = 1; k < NUM_WEAPONS; ++k) {
    const int w = (held + k) % NUM_WEAPONS;
    if (pl.has_weapon[w] && weapon_usable(p, w)) {
      pl.weapon = w;
      break;
    }
  }
  // Reached only when a change was allowed, so a request made during cool-down or spin is left set
  // and can be tried again on a later call.
  world.player_inputs[p][IN_NEXT_WEAPON] = false;
}

void select_weapon(int p, int w) {
  TPlayer& pl = world.players[p];
  if (weapon_change_allowed(pl) && pl.has_weapon[w] && weapon_usable(p, w)) pl.weapon = w;
}

}  // namespace

void player_action(int p, int code) {
  TPlayer& pl = world.players[p];
  if (p != 0 && !pl.alive) return;
  const bool sheep = world.sheep_mode;
  const double step = sheep ? sheep_walk_step[hero_speed_level()] : nav_cell_width;

  switch (code) {
    case ACT_JUMP: start_jump(pl, 0, JUMP_SPEED); break;
    case ACT_JUMP_RIGHT: start_jump(pl, SIDE_JUMP_VX, SIDE_JUMP_VY); break;
    case ACT_JUMP_LEFT: start_jump(pl, -SIDE_JUMP_VX, SIDE_JUMP_VY); break;
    case ACT_WALK_RIGHT: walk(pl, step); break;
    case ACT_WALK_LEFT: walk(pl, -step); break;
    case ACT_STEER_LEFT: steer(pl, -1); break;
    case ACT_STEER_RIGHT: steer(pl, 1); break;
    case ACT_FIRE: fire(p); break;
    case ACT_NEXT_WEAPON: next_weapon(p); break;
    case ACT_STEP_RIGHT: walk(pl, nav_cell_width); break;
    case ACT_STEP_LEFT: walk(pl, -nav_cell_width); break;
    default:
      if (code >= ACT_SELECT_WEAPON && code < ACT_SELECT_WEAPON + NUM_WEAPONS)
        select_weapon(p, code - ACT_SELECT_WEAPON);
      break;
  }

  // The aliases run after the table, each as an action of its own.
  if (code >= 21 && code <= 25) {
    // 21 to 25 become 1 to 5, the jumps and walks. Below, 26 becomes 2 or 7 (right) and 27 becomes
    // 3 or 6 (left). No result is an alias itself, so the recursion ends after one level.
    player_action(p, code - ACT_BOT_MOVE);
  } else if (code == 26 || code == 27) {
    // The bots' held moves: jump when standing, then keep steering.
    if (pl.vy == 0 && pl.state != ST_TAKING_OFF)
      player_action(p, code - 24);
    else
      player_action(p, 33 - code);
  } else if (code == 34 || code == 35) {
    // Kept: the select keys of weapons 4 and 5 also step right and left.
    player_action(p, code - 20);
  }
}

void apply_aim_input(int p) {
  TPlayer& pl = world.players[p];
  pl.aim = world.player_inputs[p].aim;
  pl.facing = world.player_inputs[p].facing;
}

void inputs_to_actions(int p) {
  const TPlayerInput& in = world.player_inputs[p];
  const bool right = in[IN_RIGHT], left = in[IN_LEFT], jump = in[IN_JUMP];
  if (right && !jump) player_action(p, ACT_WALK_RIGHT);
  if (left && !jump) player_action(p, ACT_WALK_LEFT);
  // The side jumps must come before the plain jump: the first to succeed takes the player off the
  // ground, and the later one is refused. Steering needs ST_AIRBORNE, so it does nothing in the
  // call that starts the jump.
  if (right && jump) player_action(p, ACT_JUMP_RIGHT);
  if (left && jump) player_action(p, ACT_JUMP_LEFT);
  if (jump) player_action(p, ACT_JUMP);
  if (left) player_action(p, ACT_STEER_LEFT);
  if (right) player_action(p, ACT_STEER_RIGHT);
  for (int w = 0; w < NUM_WEAPONS; ++w)
    if (world.player_inputs[p][IN_WEAPON0 + w]) player_action(p, ACT_SELECT_WEAPON + w);
}

void fire_inputs_and_respawn() {
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    TPlayer& pl = world.players[p];
    TPlayerInput& in = world.player_inputs[p];
    // Changing comes before firing, so a shot in the same pass already uses the new weapon.
    if (pl.alive && in[IN_NEXT_WEAPON]) player_action(p, ACT_NEXT_WEAPON);
    if (pl.alive && in[IN_FIRE]) player_action(p, ACT_FIRE);
    if (!pl.alive && in[IN_RESPAWN] && world.local_player == 1) {
      in[IN_RESPAWN] = false;
      // Back where respawn_player put him when the request was made.
      reset_player_dead(p);
      pl.health = 100;
      pl.alive = true;
      mark_player_event(p, EV_RESPAWN);
    }
  }
}
