// Each duel copy of a world step against its single-game twin on the same
// seeded situation: the same shot, flight and damage where they must agree,
// and the duel's own rules (who is tested, what is reported) where they differ.
#include <gtest/gtest.h>

#include "duel_fixture.h"
#include "level/state.h"
#include "world/deaths.h"
#include "world/doors.h"
#include "world/duel_fire.h"
#include "world/duel_rules.h"
#include "world/explosions.h"
#include "world/fire.h"
#include "world/projectiles.h"
#include "world/weapons.h"

namespace {

using DuelTwinsTest = DuelTest;

// A copy by value of what one shot can change, so it outlives the next SetUp and the two twins can
// be compared afterwards. `pools` counts the live objects in this order: bolts, blaster shots, BFG
// balls, rockets, grenades.
struct ShotResult {
  int ammo[7], cooldown, victim_health, third_health, spin;
  int pools[5];
};

// Player 1 at (100, 200) facing player 2 at 200 px (and 3 at 260 px) on one
// line, weapon w loaded; `fire` shoots once.
ShotResult shoot(int w, void (*fire)(int)) {
  // Reseeding before every shot gives both twins the same random draws; without it the pellet
  // weapons could not be compared hit for hit.
  random_seed(77);
  TPlayer& me = DuelTest::put(1, 100, 200);
  me.weapon = w;
  // Every slot from 1 to 6 is filled, so a twin that takes ammunition from the wrong slot shows up
  // in the slot-by-slot comparison.
  for (int k = 1; k <= 6; ++k) me.ammo[k] = 60;
  if (w == W_CHAINGUN) me.spin = 30;
  if (w == W_HYPERBLASTER) me.spin = 5;
  // 300 is the baseline from which the tests work out the damage: a rail hit of 115 leaves 185.
  DuelTest::put(2, 200, 200).health = 300;
  DuelTest::put(3, 260, 200).health = 300;
  fire(1);
  ShotResult r{};
  for (int k = 0; k <= 6; ++k) r.ammo[k] = me.ammo[k];
  r.cooldown = me.cooldown;
  r.victim_health = world.players[2].health;
  r.third_health = world.players[3].health;
  r.spin = me.spin;
  r.pools[0] = DuelTest::count(world.bolts, MAX_BOLTS);
  r.pools[1] = DuelTest::count(world.blaster_shots, MAX_BLASTER_SHOTS);
  r.pools[2] = DuelTest::count(world.bfg_balls, MAX_BFG_BALLS);
  r.pools[3] = DuelTest::count(world.rockets, MAX_ROCKETS);
  r.pools[4] = DuelTest::count(world.grenades, MAX_GRENADES);
  return r;
}

// Runs each weapon twice from the same start, once per twin, and compares the snapshots. The rail
// is not in the table because its twins differ on purpose; it has its own test below.
TEST_F(DuelTwinsTest, LoggedShotIsTheSingleShotPlusItsEvent) {
  struct Case {
    int weapon;
    Event event;  // a: -1 for "pellets that hit", checked against the damage
  };
  // An event reads code, index, a, b. Weapons that launch an object carry its slot, 1 in a fresh
  // world, as the index. Weapons that hit at once have index 0 and put the number of hits in `a`.
  const Case cases[] = {
      {W_BFG, {10, 1, 0, 0}},          {W_BLASTER, {11, 1, 0, 0}},
      {W_SHOTGUN, {12, 0, -1, 0}},     {W_SUPER_SHOTGUN, {13, 0, -1, 0}},
      {W_MACHINE_GUN, {14, 0, 1, 0}},  {W_CHAINGUN, {15, 0, 1, 0}},
      {W_GRENADES, {16, 1, 0, 0}},     {W_ROCKETS, {17, 1, 0, 0}},
      {W_HYPERBLASTER, {18, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    // Called by hand to start each run from a fresh world and an empty queue; otherwise the second
    // shot would add to the first one's pools, and the queue check would see older events.
    SetUp();
    const ShotResult single = shoot(c.weapon, fire_weapon);
    // Read now because the snapshot does not hold it and the next SetUp starts the world over.
    const int single_bolt_top = world.bolt_top;
    SetUp();
    const ShotResult logged = shoot(c.weapon, fire_weapon_logged);
    for (int k = 0; k <= 6; ++k) EXPECT_EQ(logged.ammo[k], single.ammo[k]) << "slot " << k;
    EXPECT_EQ(logged.cooldown, single.cooldown);
    EXPECT_EQ(logged.victim_health, single.victim_health);
    EXPECT_EQ(logged.spin, single.spin);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(logged.pools[k], single.pools[k]);
    Event e = c.event;
    // Turns the damage back into pellets, at 12 health each for the shotgun and 14 for the super
    // shotgun: a victim left at 264 lost 36, so the event must say 3.
    if (e.a < 0) e.a = (300 - logged.victim_health) / (c.weapon == W_SHOTGUN ? 12 : 14);
    // Compares the whole queue, so a second event for the same shot fails as well as a wrong one.
    ASSERT_EQ(queued(), std::vector<Event>{e});
    if (c.weapon == W_HYPERBLASTER) {
      EXPECT_EQ(single_bolt_top, 1);
      EXPECT_EQ(world.bolt_top, 0) << "the logged bolt leaves bolt_top alone";
    }
  }
}

// Players 2 and 3 stand on one line, so their health tells how far the rail went: 185 means hit,
// 300 means the beam never got there.
TEST_F(DuelTwinsTest, LoggedRailStopsAtTheFirstPlayer) {
  const ShotResult single = shoot(W_RAIL, fire_weapon);
  EXPECT_EQ(single.victim_health, 185);
  EXPECT_EQ(single.third_health, 185) << "the single rail goes through";
  SetUp();
  const ShotResult logged = shoot(W_RAIL, fire_weapon_logged);
  EXPECT_EQ(logged.victim_health, 185);
  EXPECT_EQ(logged.third_health, 300);
  EXPECT_EQ(logged.cooldown, 80);
  EXPECT_EQ(logged.ammo[5], single.ammo[5]);
  EXPECT_EQ(queued(), std::vector<Event>({{19, 0, 1, 0}}));
  EXPECT_NEAR(world.players[1].rail_x1, 195, 3) << "the beam ends in the first player";

  // With player 2 dead the beam must pass him. The shot is still reported, with `a` at 0, so the
  // other machine can repeat a miss too.
  SetUp();
  world.players[2].alive = false;
  put(1, 100, 200).weapon = W_RAIL;
  world.players[1].ammo[5] = 3;
  fire_weapon_logged(1);
  EXPECT_EQ(queued(), std::vector<Event>({{19, 0, 0, 0}})) << "a miss";
  EXPECT_NEAR(world.players[1].rail_x1, 600, 3) << "stopped by the room's wall";
}

// One set of checks covers both entry points: neither the logged nor the remote shot may spend a
// rocket, launch one or queue an event for a dead shooter.
TEST_F(DuelTwinsTest, DeadShooterFiresNothing) {
  put(1, 100, 200).weapon = W_ROCKETS;
  world.players[1].ammo[4] = 5;
  world.players[1].alive = false;
  fire_weapon_logged(1);
  fire_weapon_remote(1, 96, W_ROCKETS, 0, 0);
  EXPECT_EQ(world.players[1].ammo[4], 5);
  EXPECT_EQ(count(world.rockets, MAX_ROCKETS), 0);
  EXPECT_TRUE(queued().empty());
}

// This machine plays 1; the opponent 2 fired, and his machine decided the hits.
TEST_F(DuelTwinsTest, RemoteShotRepeatsTheDecidedHits) {
  // `a` is the hit count the sender reports, and the loss is that count times the damage of one
  // hit: 3 shotgun pellets cost 3 * 12 = 36, 10 super shotgun pellets 10 * 14 = 140.
  struct Case {
    int weapon, a, health_lost, cooldown;
  };
  const Case cases[] = {
      {W_RAIL, 1, 115, 80},  {W_RAIL, 0, 0, 80},    {W_MACHINE_GUN, 1, 7, 6},      {W_MACHINE_GUN, 0, 0, 6},
      {W_CHAINGUN, 1, 7, 3}, {W_SHOTGUN, 3, 36, 0}, {W_SUPER_SHOTGUN, 10, 140, 0}, {W_SUPER_SHOTGUN, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.weapon << " a=" << c.a);
    SetUp();
    put(1, 200, 200, -1).health = 300;
    TPlayer& o = put(2, 100, 200);  // facing player 1, who stands in his line
    o.weapon = W_BLASTER;           // the state may still show another weapon
    fire_weapon_remote(2, 100, c.weapon, c.a, 0);
    EXPECT_EQ(world.players[1].health, 300 - c.health_lost);
    EXPECT_EQ(o.cooldown, c.cooldown);
    // The shooter was given no ammunition here, yet his hits count: the remote shot neither asks
    // for ammunition nor takes it below zero.
    EXPECT_EQ(o.ammo[weapon_ammo_type[c.weapon]], 0);
    EXPECT_TRUE(queued().empty()) << "the remote copy never queues";
  }
}

TEST_F(DuelTwinsTest, RemoteProjectilesGoIntoTheCopySlot) {
  put(1, 300, 200);
  put(2, 100, 200);
  struct Case {
    int weapon;
    bool* active;
    int* owner;
  };
  // The pointers aim straight at slot 97 of each global pool. There is no SetUp inside the loop,
  // so all five objects are still there when the checks after it run.
  const Case cases[] = {{W_BFG, &world.bfg_balls[97].active, &world.bfg_balls[97].owner},
                        {W_BLASTER, &world.blaster_shots[97].active, &world.blaster_shots[97].owner},
                        {W_GRENADES, &world.grenades[97].active, &world.grenades[97].owner},
                        {W_ROCKETS, &world.rockets[97].active, &world.rockets[97].owner},
                        {W_HYPERBLASTER, &world.bolts[97].active, &world.bolts[97].owner}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    // The sender's object 3 is the copy in slot 100 - 3.
    apply_duel_event(2, DUEL_FIRE + c.weapon, 3, 0, 0);
    EXPECT_TRUE(*c.active);
    EXPECT_EQ(*c.owner, 2);
  }
  EXPECT_EQ(world.players[2].cooldown, 5) << "only the bolt sets a cooldown";
  EXPECT_EQ(count(world.rockets, MAX_ROCKETS), 1);
  EXPECT_TRUE(world.players[2].shot_sound);
}

// A projectile of `owner` launched at the other player 60 px away, run `ticks` ticks.
void fly(int weapon, int owner, void (*step)(), int ticks = 20) {
  // Swaps the two player numbers: 3 - 1 = 2 and 3 - 2 = 1. The target then stands on the side the
  // owner faces, at 260 or at 140.
  const int other = 3 - owner;
  DuelTest::put(owner, 200, 200, owner == 1 ? 1 : -1);
  DuelTest::put(other, owner == 1 ? 260 : 140, 200).health = 500;
  if (weapon == W_ROCKETS) launch_rocket(owner, 0);
  if (weapon == W_BLASTER) launch_blaster_shot(owner, 0);
  if (weapon == W_HYPERBLASTER) launch_bolt(owner, 0, true);
  if (weapon == W_BFG) launch_bfg_ball(owner, 0);
  for (int t = 0; t < ticks; ++t) step();
}

TEST_F(DuelTwinsTest, OnlyOwnProjectilesHitAndEachHitIsReported) {
  struct Case {
    int weapon, damage, code, ticks;
  };
  // The BFG ball gets 70 ticks instead of 20, enough for both its lightning and its direct hit to
  // be reported.
  const Case cases[] = {{W_ROCKETS, 38, DUEL_ROCKET_HIT, 20},
                        {W_BLASTER, 20, DUEL_BLASTER_HIT, 20},
                        {W_HYPERBLASTER, 18, DUEL_BOLT_HIT, 20},
                        {W_BFG, 200, DUEL_BFG_HIT, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    SetUp();
    fly(c.weapon, 1, update_projectiles, c.ticks);
    const int single_health = world.players[2].health;
    SetUp();
    fly(c.weapon, 1, update_projectiles_duel, c.ticks);
    EXPECT_EQ(world.players[2].health, single_health) << "the same flight and damage";
    // Only an upper bound, since lightning can add to the BFG's 200; the exact figure is held by
    // the comparison with the single flight.
    EXPECT_LE(world.players[2].health, 500 - c.damage);
    ASSERT_FALSE(queued().empty());
    EXPECT_EQ(queued()[0].code, c.code);
    EXPECT_EQ(queued()[0].index, 1);
    if (c.weapon == W_BFG) {
      EXPECT_EQ(queued().back().a, 1) << "the direct hit";
      EXPECT_EQ(queued()[0].b, 1) << "lightning on the way in";
    }

    // The opponent's copy flies on this machine but hurts nobody here.
    SetUp();
    fly(c.weapon, 2, update_projectiles_duel, c.ticks);
    EXPECT_EQ(world.players[1].health, 500);
    EXPECT_TRUE(queued().empty());
  }
}

// The grenade belongs to player 2 and lies midway between both, 5 px to each side, with one tick
// left. So in the duel it is the victim, not the owner, that decides who is hurt here.
TEST_F(DuelTwinsTest, GrenadeBlastHurtsOnlyTheOwnPlayer) {
  for (bool duel : {false, true}) {
    SCOPED_TRACE(duel);
    SetUp();
    put(1, 200, 290).health = 300;
    put(2, 210, 290).health = 300;
    TGrenade& g = world.grenades[1];
    g.active = true;
    g.owner = 2;
    g.x = 205;
    g.y = 285;
    g.timer = 1;
    if (duel)
      update_projectiles_duel();
    else
      update_projectiles();
    EXPECT_LT(world.players[1].health, 300);
    EXPECT_EQ(world.players[2].health < 300, !duel) << "each machine hurts only its own player";
  }
}

// Nothing calls a fire function here: the projectile step itself shoots a spinning chaingun while
// fire is held. Both players are set up alike, so only the local player's one round may go.
TEST_F(DuelTwinsTest, OwnChaingunFiresThroughTheLoggedShot) {
  TPlayer& me = put(1, 100, 200);
  me.weapon = W_CHAINGUN;
  me.ammo[2] = 50;
  me.spin = 25;
  world.player_inputs[1][IN_FIRE] = true;
  TPlayer& o = put(2, 200, 200);
  o.weapon = W_CHAINGUN;
  o.ammo[2] = 50;
  o.spin = 25;
  world.player_inputs[2][IN_FIRE] = true;
  update_projectiles_duel();
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0].code, 15);
  EXPECT_EQ(me.ammo[2], 49);
  EXPECT_EQ(o.spin, 25) << "the opponent's spin is his machine's";
  EXPECT_EQ(o.ammo[2], 50);
}

TEST_F(DuelTwinsTest, DoorsAndButtonsAreReportedInsteadOfWorked) {
  // Door and button are assigned afresh each time, which clears the direction and press timer left
  // by the part before.
  auto setup = [] {
    level.door_count = 1;
    TDoor& d = level.doors[1];
    d = TDoor{};
    d.x = 20;
    d.y = 15;
    d.length = 3;
    d.auto_open = true;
    level.button_count = 1;
    level.buttons[1] = TButton{};
    level.buttons[1].x = 40;
    level.buttons[1].y = 28;
    level.buttons[1].mount = 4;
    level.buttons[1].door = 1;
    level.buttons[1].opens = true;
    put(1, 215, 185);  // at the door, on the ground
    put(2, 405, 285);  // on the floor button
  };
  setup();
  update_doors_and_buttons();
  EXPECT_EQ(level.doors[1].direction, 1);
  EXPECT_EQ(level.buttons[1].press_timer, 30);
  // With both players alive the button could have opened the door, so player 2 is taken out to
  // show that player 1's nearness is enough.
  SetUp();
  setup();
  world.players[2].alive = false;
  update_doors_and_buttons();
  EXPECT_EQ(level.doors[1].direction, 1) << "the single game opens for a player nearby";

  // Three steps must leave door and button untouched and queue one event for each, not three.
  SetUp();
  setup();
  for (int t = 0; t < 3; ++t) update_doors_duel();
  EXPECT_EQ(level.doors[1].direction, 0);
  EXPECT_EQ(level.buttons[1].press_timer, 0);
  EXPECT_EQ(queued(), std::vector<Event>({{30, 1, 0, 0}, {31, 1, 0, 0}})) << "once per period";

  // The opponent at the door opens nothing from here.
  SetUp();
  // Player 1 still stands at the door but is now the opponent. Player 2 is moved off the button so
  // that it gives no event of its own.
  setup();
  world.local_player = 2;
  world.players[2].x = 500;
  update_doors_duel();
  EXPECT_TRUE(queued().empty());
}

// The same suicide in both games: the single game takes a frag from the victim (-1), while the
// duel leaves him at 0 and gives the opponent 1. The duel also keeps the dead player's BFG ball
// flying and queues one event with code 5.
TEST_F(DuelTwinsTest, DuelDeathGivesTheOpponentTheFragAndDropsNothing) {
  for (bool duel : {false, true}) {
    SCOPED_TRACE(duel);
    SetUp();
    TPlayer& me = put(1, 200, 200);
    me.weapon = W_ROCKETS;
    me.health = -5;
    me.last_attacker = 1;  // a suicide
    world.bfg_balls[1].active = true;
    world.bfg_balls[1].owner = 1;
    put(2, 300, 200);
    if (duel)
      check_player_death_duel(1);
    else
      check_player_death(1);
    EXPECT_FALSE(me.alive);
    EXPECT_EQ(me.weapon, 1);
    EXPECT_TRUE(world.player_event_flags[1][1][EV_DEATH]);
    EXPECT_EQ(me.frags, duel ? 0 : -1);
    EXPECT_EQ(world.players[2].frags, duel ? 1 : 0);
    EXPECT_EQ(world.dropped_weapons[1].present, !duel);
    EXPECT_EQ(world.bfg_balls[1].active, duel);
    EXPECT_EQ(queued(), duel ? std::vector<Event>({{5, 0, 0, 0}}) : std::vector<Event>{});
  }
}

TEST_F(DuelTwinsTest, DuelSplashDamagesOnlyThisMachinesPlayerOnEveryMachine) {
  struct Case {
    int local;
    ExplosionSplash splash;
    bool hurt1, hurt2;
  };
  // The single splash works only where player 1 is local, and there it hurts both. The duel splash
  // runs on either machine and hurts just the local player, so across two machines each player is
  // hurt once.
  const Case cases[] = {{1, explosion_splash, true, true},
                        {2, explosion_splash, false, false},
                        {1, explosion_splash_duel, true, false},
                        {2, explosion_splash_duel, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "local " << c.local << (c.splash == explosion_splash ? "" : " duel"));
    SetUp();
    world.local_player = c.local;
    // Both stand equally far from the blast at x 205, so distance cannot explain why one is hurt
    // and the other is not.
    put(1, 200, 215);
    put(2, 210, 215);
    c.splash(add_explosion(2, 2, 205, 200));
    EXPECT_EQ(world.players[1].health < 100, c.hurt1);
    EXPECT_EQ(world.players[2].health < 100, c.hurt2);
  }
}

}  // namespace
