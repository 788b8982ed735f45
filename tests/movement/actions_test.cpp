// Action codes, inputs to actions, and the fire and respawn step.
#include "world/actions.h"
#include "fixture.h"
#include "modes/frame_steps.h"
#include "world/physics.h"

namespace {

// The tests fill in player records by hand, call player_action, inputs_to_actions or
// fire_inputs_and_respawn, and check the fields left behind. move_player does not run here, so a
// jump shows only as a stored launch speed, while a walking step shows at once as a change of x.
class ActionsTest : public MovementTest {};

// Where the player is when the action runs.
enum Pose { GROUND, WALKING, AIR, TAKING_OFF, FALLING_FROM_WALK };

// Rebuilds player 1 in the chosen pose and returns a reference to the live record, so checks made
// after the action see its effect. Unlike place, it hands out no weapon.
TPlayer& pose(Pose s, double vx = 0, double vy = 0) {
  TPlayer& pl = world.players[1];
  // Starting from a fresh record drops what the previous row stored. Otherwise the -5.5 of a jump
  // row would still be in jump_vy when a walking row expects 0.
  pl = TPlayer{};
  pl.alive = true;
  pl.health = 100;
  pl.x = 100;
  pl.y = 101;
  pl.vx = vx;
  pl.vy = vy;
  switch (s) {
    case GROUND: break;
    case WALKING:
      pl.state = ST_WALKING;
      // Starting at 5 tells a walk under way from a new one: "walk left" continues to 6, while
      // walks begun from standing expect 1.
      pl.anim = 5;
      break;
    case AIR:
      pl.state = ST_AIRBORNE;
      pl.airborne = true;
      pl.anim = 1;
      break;
    case TAKING_OFF:
      pl.state = ST_TAKING_OFF;
      pl.airborne = true;
      pl.anim = 1;
      break;
    case FALLING_FROM_WALK:
      // The state still says walking while the airborne flag is set. Walking and steering are both
      // refused here, so looking at the state alone is not enough: a walk would then move x to
      // 103.125.
      pl.state = ST_WALKING;
      pl.airborne = true;
      break;
  }
  return pl;
}

// Runs one action code per row on a newly built pose. Codes 21 to 25 give the same results as 1 to
// 5. Codes 26 and 27 pick by situation: a jump when standing, steering in flight while the
// vertical speed is not zero, and for 26 nothing at zero vertical speed or during take-off.
TEST_F(ActionsTest, MovementCodes) {
  struct Case {
    const char* what;
    Pose pose;
    double vx0, vy0;
    bool sheep;
    // In sheep mode the level sets the walking step, 3.9 at level 3 and 5.3 at level 10, and the
    // steering gain, 0.05 at level 0 and 0.22 at level 10. Level 99 walks the same 5.3 as level
    // 10. Code 14 keeps the plain step of 3.125 even in sheep mode.
    int hero_level;
    int code;
    // expected
    int state, anim;
    // A jump leaves vx alone and stores its speed in jump_vx and jump_vy, which move_player
    // applies on the second take-off frame. Steering changes vx directly. Its limit is tested
    // before the gain is added, so -3.95 still goes to -4.05, while -4 stays where it is.
    double x, vx, jump_vx, jump_vy;
  } cases[] = {
      {"jump", GROUND, 0, 0, false, 0, 1, ST_TAKING_OFF, 1, 100, 0, 0, -5.5},
      {"jump right", GROUND, 0, 0, false, 0, 2, ST_TAKING_OFF, 1, 100, 0, 2.2, -5},
      {"jump left", GROUND, 0, 0, false, 0, 3, ST_TAKING_OFF, 1, 100, 0, -2.2, -5},
      {"jump from walking", WALKING, 0, 0, false, 0, 1, ST_TAKING_OFF, 1, 100, 0, 0, -5.5},
      {"jump in the air", AIR, 0, 2, false, 0, 1, ST_AIRBORNE, 1, 100, 0, 0, 0},
      {"jump while taking off", TAKING_OFF, 0, 0, false, 0, 2, ST_TAKING_OFF, 1, 100, 0, 0, 0},
      {"walk right", GROUND, 0, 0, false, 0, 4, ST_WALKING, 1, 103.125, 0, 0, 0},
      {"walk left", WALKING, 0, 0, false, 0, 5, ST_WALKING, 6, 96.875, 0, 0, 0},
      {"walk in the air", AIR, 0, 0, false, 0, 4, ST_AIRBORNE, 1, 100, 0, 0, 0},
      {"walk after leaving the floor", FALLING_FROM_WALK, 0, 0, false, 0, 4, ST_WALKING, 0, 100, 0, 0, 0},
      {"sheep walk right, hero level 3", GROUND, 0, 0, true, 3, 4, ST_WALKING, 1, 103.9, 0, 0, 0},
      {"sheep walk left, hero level 10", GROUND, 0, 0, true, 10, 5, ST_WALKING, 1, 94.7, 0, 0, 0},
      {"sheep hero level beyond the table", GROUND, 0, 0, true, 99, 4, ST_WALKING, 1, 105.3, 0, 0, 0},
      {"step right in sheep mode", GROUND, 0, 0, true, 3, 14, ST_WALKING, 1, 103.125, 0, 0, 0},
      {"step left", GROUND, 0, 0, false, 0, 15, ST_WALKING, 1, 96.875, 0, 0, 0},
      {"steer left", AIR, 0, 2, false, 0, 6, ST_AIRBORNE, 1, 100, -0.1, 0, 0},
      {"steer right", AIR, 0, 2, false, 0, 7, ST_AIRBORNE, 1, 100, 0.1, 0, 0},
      {"steer left at the limit", AIR, -4, 2, false, 0, 6, ST_AIRBORNE, 1, 100, -4, 0, 0},
      {"steer left just inside", AIR, -3.95, 2, false, 0, 6, ST_AIRBORNE, 1, 100, -4.05, 0, 0},
      {"steer right at the limit", AIR, 4, 2, false, 0, 7, ST_AIRBORNE, 1, 100, 4, 0, 0},
      {"sheep steer right, level 10", AIR, 4.5, 2, true, 10, 7, ST_AIRBORNE, 1, 100, 4.72, 0, 0},
      {"sheep steer right at the limit", AIR, 5, 2, true, 10, 7, ST_AIRBORNE, 1, 100, 5, 0, 0},
      {"sheep steer left, level 0", AIR, 0, 2, true, 0, 6, ST_AIRBORNE, 1, 100, -0.05, 0, 0},
      {"steer on the ground", GROUND, 0, 0, false, 0, 7, ST_STANDING, 0, 100, 0, 0, 0},
      {"steer while taking off", TAKING_OFF, 0, 0, false, 0, 7, ST_TAKING_OFF, 1, 100, 0, 0, 0},
      {"steer falling from a walk", FALLING_FROM_WALK, 0, 2, false, 0, 7, ST_WALKING, 0, 100, 0, 0, 0},
      // The bots' moves.
      {"bot jump", GROUND, 0, 0, false, 0, 21, ST_TAKING_OFF, 1, 100, 0, 0, -5.5},
      {"bot jump right", GROUND, 0, 0, false, 0, 22, ST_TAKING_OFF, 1, 100, 0, 2.2, -5},
      {"bot jump left", GROUND, 0, 0, false, 0, 23, ST_TAKING_OFF, 1, 100, 0, -2.2, -5},
      {"bot walk right", GROUND, 0, 0, false, 0, 24, ST_WALKING, 1, 103.125, 0, 0, 0},
      {"bot walk left", GROUND, 0, 0, false, 0, 25, ST_WALKING, 1, 96.875, 0, 0, 0},
      {"bot held right, standing: jumps", GROUND, 0, 0, false, 0, 26, ST_TAKING_OFF, 1, 100, 0, 2.2, -5},
      {"bot held left, standing: jumps", GROUND, 0, 0, false, 0, 27, ST_TAKING_OFF, 1, 100, 0, -2.2, -5},
      {"bot held right, in the air: steers", AIR, 0, -3, false, 0, 26, ST_AIRBORNE, 1, 100, 0.1, 0, 0},
      {"bot held left, in the air: steers", AIR, 0, 2, false, 0, 27, ST_AIRBORNE, 1, 100, -0.1, 0, 0},
      {"bot held right at the top of a jump: no double jump", AIR, 0, 0, false, 0, 26, ST_AIRBORNE, 1, 100, 0, 0, 0},
      {"bot held right while taking off", TAKING_OFF, 0, 0, false, 0, 26, ST_TAKING_OFF, 1, 100, 0, 0, 0},
      {"unused code", GROUND, 0, 0, false, 0, 12, ST_STANDING, 0, 100, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The world is not reset between rows and pose rebuilds only the player, so the mode and the
    // level must be written for every row or a sheep row would affect the ones after it.
    world.sheep_mode = c.sheep;
    world.upgrade_levels[UP_HERO_SPEED] = c.hero_level;
    TPlayer& pl = pose(c.pose, c.vx0, c.vy0);
    player_action(1, c.code);
    EXPECT_EQ(pl.state, c.state);
    EXPECT_EQ(pl.anim, c.anim);
    EXPECT_DOUBLE_EQ(pl.x, c.x);
    EXPECT_DOUBLE_EQ(pl.vx, c.vx);
    EXPECT_DOUBLE_EQ(pl.jump_vx, c.jump_vx);
    EXPECT_DOUBLE_EQ(pl.jump_vy, c.jump_vy);
    // The airborne flag goes up with the action itself, before any physics frame has moved the
    // player.
    if (c.state == ST_TAKING_OFF) {
      EXPECT_TRUE(pl.airborne);
    }
  }
}

// A dead player's jump and walk are ignored, so both state and x stay put. Slot 0 is exempt from
// the check and takes its step of 3.125 even when not alive.
TEST_F(ActionsTest, OnlyTheLivingAndTheScratchPlayerAct) {
  TPlayer& dead = place(2, 100, 101);
  dead.alive = false;
  player_action(2, ACT_JUMP);
  player_action(2, ACT_WALK_RIGHT);
  EXPECT_EQ(dead.state, ST_STANDING);
  EXPECT_DOUBLE_EQ(dead.x, 100);

  TPlayer& scratch = place(0, 100, 101);
  scratch.alive = false;
  player_action(0, ACT_WALK_RIGHT);
  EXPECT_DOUBLE_EQ(scratch.x, 103.125);
}

// Weapon sets are written as masks with weapon w at bit w, so bit(1) | bit(7) owns weapons 1 and
// 7.
constexpr unsigned bit(int w) { return 1u << w; }

// Player 1 owning the weapons of the mask, each with enough ammunition.
TPlayer& armed(unsigned weapons, int held) {
  TPlayer& pl = world.players[1];
  for (int w = 0; w < NUM_WEAPONS; ++w) {
    // Weapons outside the mask are skipped, not taken away. The one that place hands out therefore
    // stays owned unless the test clears it.
    if (!(weapons & bit(w))) continue;
    pl.has_weapon[w] = true;
    pl.ammo[weapon_ammo_type[w]] = 100;
  }
  pl.weapon = held;
  return pl;
}

// The BFG needs 50 rounds: 49 raises the no-ammunition event and 50 fires. The event comes even
// with 30 frames of cooldown left, so ammunition is looked at before the cooldown. With enough
// ammunition, a running cooldown refuses the shot silently.
TEST_F(ActionsTest, FireNeedsAmmunitionAndAFreeGun) {
  struct Case {
    const char* what;
    int weapon, ammo, cooldown;
    bool no_ammo_event, shot_sound;
  } cases[] = {
      {"BFG one round short", W_BFG, 49, 0, true, false},
      {"BFG short while reloading", W_BFG, 49, 30, true, false},
      {"BFG", W_BFG, 50, 0, false, true},
      {"shotgun", W_SHOTGUN, 10, 0, false, true},
      {"shotgun reloading", W_SHOTGUN, 10, 5, false, false},
      {"blaster with nothing", W_BLASTER, 0, 0, false, true},
      {"chaingun plays its own sound", W_CHAINGUN, 50, 0, false, false},
      {"hyperblaster plays its own sound", W_HYPERBLASTER, 50, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the event flags and cooldown of the row before; the first row raises EV_NO_AMMO,
    // which would otherwise still be set for the BFG with 50 rounds. The player must be placed
    // after this, since it wipes the players too.
    world = WorldState{};
    TPlayer& pl = place(1, 100, 101);
    pl.has_weapon[c.weapon] = true;
    pl.weapon = c.weapon;
    pl.ammo[weapon_ammo_type[c.weapon]] = c.ammo;
    pl.cooldown = c.cooldown;
    player_action(1, ACT_FIRE);
    EXPECT_EQ(world.player_event_flags[1][1][EV_NO_AMMO], c.no_ammo_event);
    EXPECT_EQ(pl.shot_sound, c.shot_sound);
  }
}

// The search starts one past the held weapon and goes round from 9 to 0. Holding 7 and owning 1
// and 7, it passes 8, 9 and 0 and stops at 1. If nothing else qualifies, the held weapon stays.
TEST_F(ActionsTest, NextWeaponSearchesOnwardAndWraps) {
  struct Case {
    const char* what;
    unsigned owned;
    int held, spin, cooldown;
    int expected;
    // Tells whether the request was accepted, not whether the weapon differs afterwards. With only
    // the blaster owned the weapon stays 1, yet the request counts as handled.
    bool changed_allowed;
  } cases[] = {
      {"only the blaster", bit(1), 1, 0, 0, 1, true},
      {"onward", bit(1) | bit(4) | bit(7), 4, 0, 0, 7, true},
      {"wraps from 9 to 0", bit(0) | bit(1) | bit(9), 9, 0, 0, 0, true},
      {"wraps past 0", bit(1) | bit(7), 7, 0, 0, 1, true},
      {"the chaingun still spinning", bit(1) | bit(4) | bit(7), 4, 3, 0, 4, false},
      {"reloading", bit(1) | bit(4) | bit(7), 4, 0, 2, 4, false},
      {"blaster taken away, nothing else", 0, 1, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = WorldState{};
    // The timer belongs to render, so resetting the world does not clear it, and a 125 from an
    // earlier row would spoil the rows that expect 0.
    render.weapon_bar_timer = 0;
    place(1, 100, 101);
    // place always gives weapon 1. Taking it back lets the mask alone decide what is owned, which
    // the last row needs for an empty set.
    world.players[1].has_weapon[1] = false;
    TPlayer& pl = armed(c.owned, c.held);
    pl.spin = c.spin;
    pl.cooldown = c.cooldown;
    world.player_inputs[1][IN_NEXT_WEAPON] = true;
    player_action(1, ACT_NEXT_WEAPON);
    drain_world_outbox();
    EXPECT_EQ(pl.weapon, c.expected);
    EXPECT_EQ(render.weapon_bar_timer, c.changed_allowed ? 125 : 0);
    // A request refused because of spin or cooldown stays set, so it can still be served on a
    // later frame; an accepted one is cleared.
    EXPECT_EQ(world.player_inputs[1][IN_NEXT_WEAPON], !c.changed_allowed);
  }
}

TEST_F(ActionsTest, NextWeaponSkipsWeaponsWithoutAmmunition) {
  TPlayer& pl = place(1, 100, 101);
  armed(bit(4) | bit(7), 1);
  // This must follow armed, which fills the slot with 100. From weapon 1 the search then passes 2
  // and 3 as not owned and 4 as empty, and reaches 7.
  pl.ammo[weapon_ammo_type[4]] = 0;
  player_action(1, ACT_NEXT_WEAPON);
  EXPECT_EQ(pl.weapon, 7);
}

// Codes from 30 up select weapon code - 30, so 37 asks for weapon 7 and 32 for weapon 2. Any spin
// other than zero blocks the change, in either direction: here -5, in the next-weapon test 3.
TEST_F(ActionsTest, SelectWeapon) {
  struct Case {
    const char* what;
    int code, ammo_of_4, cooldown, spin;
    int expected_weapon;
    double expected_x;
  } cases[] = {
      {"owned with ammunition", 37, 10, 0, 0, 7, 100},
      {"not owned", 32, 10, 0, 0, 1, 100},
      {"reloading", 37, 10, 3, 0, 1, 100},
      {"spinning", 37, 10, 0, -5, 1, 100},
      // Kept: the keys of weapons 4 and 5 are also the walking steps.
      {"weapon 4 also steps right", 34, 10, 0, 0, 4, 103.125},
      {"weapon 4 without ammunition still steps", 34, 0, 0, 0, 1, 103.125},
      {"weapon 5 also steps left", 35, 10, 0, 0, 5, 96.875},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = WorldState{};
    TPlayer& pl = place(1, 100, 101);
    armed(bit(4) | bit(5) | bit(7), 1);
    pl.ammo[weapon_ammo_type[4]] = c.ammo_of_4;  // 4 and 5 share a slot
    pl.cooldown = c.cooldown;
    pl.spin = c.spin;
    player_action(1, c.code);
    EXPECT_EQ(pl.weapon, c.expected_weapon);
    EXPECT_DOUBLE_EQ(pl.x, c.expected_x);
  }
}

// Right and left together are two separate steps, 100 + 3.125 - 3.125, so x is back at 100 but the
// state is walking. Right with jump on the ground becomes one sideways jump without a step; in the
// air it steers once and the jump is dropped.
TEST_F(ActionsTest, InputsToActions) {
  struct Case {
    const char* what;
    Pose pose;
    bool right, jump, left;
    int state;
    double x, vx, jump_vx;
  } cases[] = {
      {"right", GROUND, true, false, false, ST_WALKING, 103.125, 0, 0},
      {"left", GROUND, false, false, true, ST_WALKING, 96.875, 0, 0},
      {"right and left", GROUND, true, false, true, ST_WALKING, 100, 0, 0},
      {"jump", GROUND, false, true, false, ST_TAKING_OFF, 100, 0, 0},
      {"right with jump", GROUND, true, true, false, ST_TAKING_OFF, 100, 0, 2.2},
      {"left with jump", GROUND, false, true, true, ST_TAKING_OFF, 100, 0, -2.2},
      {"right in the air", AIR, true, false, false, ST_AIRBORNE, 100, 0.1, 0},
      {"left in the air", AIR, false, false, true, ST_AIRBORNE, 100, -0.1, 0},
      {"right with jump in the air", AIR, true, true, false, ST_AIRBORNE, 100, 0.1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Airborne rows get a falling speed of 2, like the plain steering rows of MovementCodes, so
    // that they count as flight and not as the top of a jump.
    TPlayer& pl = pose(c.pose, 0, c.pose == AIR ? 2 : 0);
    TPlayerInput& in = world.player_inputs[1];
    in = TPlayerInput{};
    in[IN_RIGHT] = c.right;
    in[IN_JUMP] = c.jump;
    in[IN_LEFT] = c.left;
    inputs_to_actions(1);
    EXPECT_EQ(pl.state, c.state);
    EXPECT_DOUBLE_EQ(pl.x, c.x);
    EXPECT_DOUBLE_EQ(pl.vx, c.vx);
    EXPECT_DOUBLE_EQ(pl.jump_vx, c.jump_vx);
  }
}

TEST_F(ActionsTest, WeaponSelectInputsAndTheHeldWeapon4Key) {
  TPlayer& pl = place(1, 100, 101);
  armed(bit(4) | bit(7), 1);
  TPlayerInput& in = world.player_inputs[1];
  in[IN_WEAPON0 + 7] = true;
  inputs_to_actions(1);
  EXPECT_EQ(pl.weapon, 7);
  // Inputs stay set until someone clears them, so weapon 7 has to be released before 4 is tried.
  in[IN_WEAPON0 + 7] = false;
  in[IN_WEAPON0 + 4] = true;
  for (int frame = 0; frame < 3; ++frame) inputs_to_actions(1);
  EXPECT_EQ(pl.weapon, 4);
  EXPECT_DOUBLE_EQ(pl.x, 100 + 3 * 3.125);  // one walking step per frame held
}

// Serves both inputs in one call: from weapon 1 the search finds weapon 2, which then fires. The
// next-weapon request is used up by this.
TEST_F(ActionsTest, FireAndNextWeaponInputs) {
  TPlayer& pl = place(1, 100, 101);
  armed(bit(2), 1);
  TPlayerInput& in = world.player_inputs[1];
  in[IN_NEXT_WEAPON] = true;
  in[IN_FIRE] = true;
  fire_inputs_and_respawn();
  EXPECT_EQ(pl.weapon, 2);  // the change comes before the shot
  EXPECT_FALSE(in[IN_NEXT_WEAPON]);
  EXPECT_TRUE(pl.shot_sound);

  TPlayer& dead = place(3, 100, 101);
  // Player 3 holds the blaster, which fires without ammunition, and also owns weapon 2. Being dead
  // is thus what keeps him from changing and shooting.
  dead.alive = false;
  dead.has_weapon[2] = true;
  dead.ammo[1] = 10;
  world.player_inputs[3][IN_NEXT_WEAPON] = true;
  world.player_inputs[3][IN_FIRE] = true;
  fire_inputs_and_respawn();
  EXPECT_EQ(dead.weapon, 1);
  EXPECT_FALSE(dead.shot_sound);
}

// A request is served only when the local player is 1, the host, and the requesting player is dead
// and within the served slots. Otherwise it stays set and the player keeps his weapon.
TEST_F(ActionsTest, RespawnRequest) {
  struct Case {
    const char* what;
    int p, local_player;
    bool alive, served;
  } cases[] = {
      {"dead player on the host", 4, 1, false, true},
      {"dead player on a client", 4, 2, false, false},
      {"living player", 4, 1, true, false},
      {"slot 9 is beyond the players served", 9, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = WorldState{};
    world.local_player = c.local_player;
    TPlayer& pl = place(c.p, 205, 179);
    // place always makes a living player, so the dead rows must override alive and health after
    // it.
    pl.alive = c.alive;
    pl.health = c.alive ? 40 : 0;
    pl.weapon = 7;
    pl.has_weapon[7] = true;
    pl.vx = 2;
    world.player_inputs[c.p][IN_RESPAWN] = true;
    fire_inputs_and_respawn();
    EXPECT_EQ(world.player_inputs[c.p][IN_RESPAWN], !c.served);
    // Respawning puts health back to 100, takes the collected weapon 7 away, returns to weapon 1
    // and stops the player, but does not choose a new position.
    if (c.served) {
      EXPECT_TRUE(pl.alive);
      EXPECT_EQ(pl.health, 100);
      EXPECT_EQ(pl.weapon, 1);
      EXPECT_FALSE(pl.has_weapon[7]);
      EXPECT_DOUBLE_EQ(pl.vx, 0);
      EXPECT_DOUBLE_EQ(pl.x, 205);  // where the request left him
      EXPECT_DOUBLE_EQ(pl.y, 179);
      EXPECT_TRUE(world.player_event_flags[1][c.p][EV_RESPAWN]);
    } else {
      EXPECT_EQ(pl.alive, c.alive);
      EXPECT_EQ(pl.weapon, 7);
    }
  }
}

}  // namespace
