/*
 * Puts players back to a known starting state at three moments: a new round, a respawn and the
 * wait while dead. The last two share reset_kit, which leaves health, armour, speed, position and
 * the alive flag to its callers. The round reset writes its own player values from slot 1 up, and
 * also empties the world and level state that one round would hand to the next.
 */
#include "world/lifecycle.h"

#include "level/state.h"
#include "world/debris.h"
#include "world/events.h"
#include "world/explosions.h"
#include "world/projectiles.h"
#include "world/sheep.h"
#include "world/state.h"

namespace {
constexpr int AIM_AFTER_RESET = 45;
constexpr int AIM_AFTER_RESPAWN = 65;

// Steps shared by respawn_player and reset_player_dead.
void reset_kit(TPlayer& pl) {
  // Counts up at a respawn and at a reset while dead alike; reset_round leaves it alone.
  ++pl.life;
  pl.airborne = true;
  for (bool& w : pl.has_weapon) w = false;
  // Given back after the wipe, since weapon 1 is also the one selected below.
  pl.has_weapon[1] = true;
  for (int& a : pl.ammo) a = 0;
  pl.spin = 0;
  pl.facing = 1;
  pl.anim = 1;
  pl.aim = AIM_AFTER_RESPAWN;
  pl.cooldown = 1;
  pl.state = ST_STANDING;
  pl.weapon = 1;
}

// Slot 0 is accepted here, as the movement code uses player 0 for the navigation build.
bool valid_slot(int p) { return p >= 0 && p <= MAX_PLAYER_SLOTS; }
}  // namespace

void reset_round() {
  clear_sheep();
  for (int t = 1; t <= NUM_TEAMS; ++t) world.team_scores[t] = 0;
  // A default power-up is not present, so its tick returns early until present is set again.
  world.quad = TPowerUp{};
  world.god = TPowerUp{};
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) {
    TPlayer& pl = world.players[p];
    pl.x = pl.y = pl.vx = pl.vy = pl.jump_vx = pl.jump_vy = 0;
    for (int& a : pl.ammo) a = 0;
    for (bool& w : pl.has_weapon) w = false;
    pl.has_weapon[1] = true;
    pl.shot_sound = pl.airborne = pl.alive = false;
    pl.armour = pl.frags = pl.last_attacker = pl.spin = pl.health = 0;
    pl.rail_x1 = pl.rail_y1 = pl.rail_x2 = pl.rail_y2 = 0;
    pl.cooldown = 0;
    pl.state = ST_STANDING;
    pl.weapon = 1;
    pl.facing = 1;
    pl.anim = 1;
    pl.aim = AIM_AFTER_RESET;
  }
  for (int k = 1; k <= NUM_TEAMS; ++k) {
    // The home cells and stand positions stay as they are.
    world.team_flags[k].present = false;
    world.team_flags[k].carrier = 0;
  }
  // Health decay is timed from this count, so its rhythm restarts with the round.
  world.frame_count = 0;
  for (TDoor& d : level.doors) d = TDoor{};
  for (TButton& b : level.buttons) b = TButton{};
  // Emptied as well, so nothing of one match leaks into the next: dropped
  // weapons, explosions, blood, and the event channels (the game starts
  // empty the drawing's particles).
  for (TDroppedWeapon& d : world.dropped_weapons) d = TDroppedWeapon{};
  clear_debris();
  clear_projectile_pools();
  clear_explosions();
  clear_event_lists();
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p)
    for (int i = 1; i <= 5; ++i) world.player_inputs[p][i] = false;
}

void respawn_player(int p, int spawn) {
  if (!valid_slot(p)) return;
  // Bounded: a map without spawn points passes spawn 1, whose record is read as it stands.
  if (spawn < 1 || spawn > MAX_SPAWN_POINTS) spawn = 1;
  TPlayer& pl = world.players[p];
  reset_kit(pl);
  pl.alive = true;
  pl.health = 100;
  pl.armour = 0;
  pl.x = level.spawn_points[spawn].x;
  // y grows downwards, so he starts 16 px above the record's point.
  pl.y = level.spawn_points[spawn].y - 16;
  pl.vx = pl.vy = 0;
}

void reset_player_dead(int p) {
  if (!valid_slot(p)) return;
  TPlayer& pl = world.players[p];
  reset_kit(pl);
  pl.vx = pl.vy = 0;
  pl.alive = false;
  pl.health = 0;
  pl.armour = 0;
}
