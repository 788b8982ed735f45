/*
 * Follows projectiles from launch to their end by calling update_projectiles once per tick. They
 * are launched by the launch functions, by fire_weapon, or written straight into a grenade slot,
 * and then checked by position, victims' health and queued effects. Since only projectiles are
 * updated, players stay where they were put, which makes distances and tick numbers exact. The
 * same update also drives the spin of the chaingun and hyperblaster, so these are tested here as
 * well.
 */
#include <cmath>

#include "fixture.h"
#include "world/fire.h"
#include "world/projectiles.h"

namespace {

class ProjectileTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    put(1, 100, 201);  // muzzle at (100, 184), aiming right
  }
  static void ticks(int n) {
    for (int i = 0; i < n; ++i) update_projectiles();
  }
  // Counts what was announced to listener 1, both in the air and on a floor, not the entries of
  // the explosion pool.
  static int explosions_queued() { return count_effects(FX_EXPLOSION) + count_effects(FX_EXPLOSION_FLOOR); }
  // Writes a grenade straight into slot 1, replacing whatever was there, so a test can choose
  // speed and timer freely but has one such grenade at a time.
  static TGrenade& grenade(double x, double y, double dx, double dy, int timer) {
    TGrenade& g = world.grenades[1];
    g = TGrenade{};
    g.active = true;
    g.owner = 1;
    g.x = x;
    g.y = y;
    g.dx = dx;
    g.dy = dy;
    g.timer = timer;
    return g;
  }
};

TEST_F(ProjectileTest, BoltJumpsFromTheGunThenFliesTenPixelsATickUntilAWall) {
  const int s = launch_bolt(1, 0, true);
  const TBolt& b = world.bolts[s];
  ticks(1);
  EXPECT_DOUBLE_EQ(b.x, 116);
  EXPECT_FALSE(b.fresh);
  ticks(1);
  EXPECT_DOUBLE_EQ(b.x, 126);
  // More than enough: 100 ticks cover 1000 px and the wall is less than 500 away.
  ticks(100);
  EXPECT_FALSE(b.active);
  EXPECT_EQ(count_effects(24), 1);  // big sparks at the wall on the right
}

TEST_F(ProjectileTest, BoltLaunchedIntoAWallIsStuckAndHurtsNobody) {
  // Cells are 10 px, so column 11 spans x 110 to 119 and the first jump to 116 ends inside it. The
  // bolt then lasts one more tick as stuck, without touching the player standing at that very
  // point.
  level.map_cells.set(11, 18, CELL_WALL);
  TPlayer& v = put(2, 116, 201);
  const TBolt& b = world.bolts[launch_bolt(1, 0, true)];
  ticks(1);
  EXPECT_EQ(b.stuck, 1);
  EXPECT_TRUE(b.active);
  ticks(1);
  EXPECT_FALSE(b.active);
  EXPECT_EQ(v.health, 100);
}

TEST_F(ProjectileTest, BoltHitsEveryPlayerInItsBox) {
  TPlayer& a = put(2, 136, 201);
  TPlayer& c = put(9, 137, 201);  // the bolt tests all ten slots
  launch_bolt(1, 0, true);
  // The bolt is at 116, 126 and then 136, where both players are in reach. Finding the first must
  // not end the search for others.
  ticks(3);
  EXPECT_EQ(a.health, 82);
  EXPECT_EQ(c.health, 82);
}

TEST_F(ProjectileTest, BlasterShotEndingInAWallStillHitsAPlayerAtThatPoint) {
  level.map_cells.set(12, 18, CELL_WALL);
  TPlayer& v = put(2, 125, 201);
  const TBlasterShot& s = world.blaster_shots[launch_blaster_shot(1, 0)];
  // Column 12 starts at x 120, so the sub-steps up to 116 are clear and the last move of 5 enters
  // the wall. Players are still tested at that end point.
  ticks(1);
  EXPECT_DOUBLE_EQ(s.x, 121);  // 4 sub-steps of 4, then 5
  EXPECT_FALSE(s.active);
  EXPECT_EQ(v.health, 80);
  EXPECT_TRUE(world.player_event_flags[1][2][EV_PAIN]);
}

TEST_F(ProjectileTest, RocketFliesTwentyEightPixelsThenSeven) {
  const TRocket& r = world.rockets[launch_rocket(1, 0)];
  ticks(1);
  EXPECT_DOUBLE_EQ(r.x, 128);
  ticks(1);
  EXPECT_DOUBLE_EQ(r.x, 135);
}

// Hits of one tick that strike more than one thing, with the health left and
// the explosions queued as the rules give them. Player 1 fires from (100, 184)
// to the right.
TEST_F(ProjectileTest, OneProjectileStrikingSeveralThingsInOneTick) {
  struct Case {
    const char* what;
    void (*setup)();
    int victim_health[2];  // players 2 and 3 (100: untouched)
    int explosions;
    int blaster_wall_effects;
  } cases[] = {
      {"rocket with two players in its box: both hit, two explosions",
       [] {
         // One pixel apart, so one sub-step finds both, and each hit takes 38 and queues its own
         // explosion.
         put(2, 160, 201);
         put(3, 161, 201);
         launch_rocket(1, 0);
       },
       {62, 62},
       2,
       0},
      {"rocket striking a player and a wall in one sub-step: one explosion each",
       [] {
         level.map_cells.set(14, 18, CELL_WALL);
         put(2, 148, 201);
         launch_rocket(1, 0);
       },
       {62, 100},
       2,
       0},
      {"grenade on contact in the tick its timer runs out: 38, then the blast",
       [] {
         put(2, 300, 201);
         // The contact takes 38 and the blast (400 - 33) / 4 = 91 in whole numbers, which leaves
         // -29.
         grenade(294, 195, 6, 0, 1);  // the blast point is (300, 195.25): d2 = 33
       },
       {100 - 38 - (400 - 33) / 4, 100},
       2,
       0},
      {"bolt with two players in its box: both hit",
       [] {
         put(2, 136, 201);
         put(3, 137, 201);
         launch_bolt(1, 0, true);
       },
       {82, 82},
       0,
       0},
      {"blaster shot ended by its first sub-steps still makes its 5 px move",
       [] {
         // The wall is noticed once by the sub-steps and again after the final move, hence two
         // wall effects for one shot.
         level.map_cells.set(11, 18, CELL_WALL);  // met at x 112, then on to 117
         put(2, 121, 201);
         launch_blaster_shot(1, 0);
       },
       {80, 100},
       0,
       2},
  };
  for (const Case& c : cases) {
    SetUp();
    put(3, 500, 101);  // out of every path unless a case puts him in one
    c.setup();
    // Six ticks bring a rocket to 128 + 5 * 7 = 163 and a bolt to 166, far enough for the victims
    // placed above.
    ticks(6);
    EXPECT_EQ(world.players[2].health, c.victim_health[0]) << c.what;
    EXPECT_EQ(world.players[3].health, c.victim_health[1]) << c.what;
    EXPECT_EQ(explosions_queued(), c.explosions) << c.what;
    EXPECT_EQ(count_effects(FX_BLASTER_WALL), c.blaster_wall_effects) << c.what;
  }
}

TEST_F(ProjectileTest, RocketOnAFloorExplodesAsAFloorExplosion) {
  struct {
    // Aim 127 is one step short of straight down and meets the floor; 64 is level and meets the
    // right wall.
    int aim, effect;
  } rows[] = {{127, FX_EXPLOSION_FLOOR}, {64, FX_EXPLOSION}};
  for (const auto& r : rows) {
    SetUp();
    world.players[1].aim = r.aim;
    launch_rocket(1, 0);
    ticks(100);
    EXPECT_EQ(count_effects(r.effect), 1) << r.aim;
    EXPECT_EQ(explosions_queued(), 1) << r.aim;
  }
}

TEST_F(ProjectileTest, GrenadeFallsBouncesComesToRestAndExplodesBelowItsCentre) {
  TGrenade& g = grenade(300, 250, 0, 0, 120);
  int rest_tick = 0;
  // Stops after 119 ticks, one before the timer of 120 runs out, so the grenade is still whole for
  // the checks at rest.
  for (int t = 1; t < 120; ++t) {
    ticks(1);
    if (rest_tick == 0 && g.dx == 0 && g.dy == 0) rest_tick = t;
  }
  ASSERT_GT(rest_tick, 0);
  // At rest it stays on the floor of row 30, bouncing back silently each tick.
  EXPECT_EQ(g.dy, 0);
  EXPECT_NEAR(g.y, 294.5, 0.2);
  EXPECT_TRUE(g.active);
  EXPECT_EQ(explosions_queued(), 0);
  const double rest_y = g.y;
  ticks(1);
  EXPECT_FALSE(g.active);
  EXPECT_TRUE(g.spent);
  EXPECT_EQ(count_effects(FX_EXPLOSION_FLOOR), 1);
  EXPECT_NEAR(effects().y[1], rest_y + 10, 1);
}

TEST_F(ProjectileTest, GrenadeBounceLosesAThirdOfItsSpeed) {
  TGrenade& g = grenade(560, 150, 4, -1, 120);  // 40 px before the right wall
  // Ends at the first reversal, so that exactly one bounce is measured: 4 / 1.5 is about 2.67.
  for (int i = 0; i < 20 && g.dx > 0; ++i) ticks(1);
  EXPECT_NEAR(g.dx, -4 / 1.5, 1e-9);
}

struct BlastRow {
  double d2;
  int damage;
  bool pain;
};

TEST_F(ProjectileTest, GrenadeBlastHurtsEveryoneWithinTwentyPixelsItsThrowerToo) {
  // Damage is (400 - d2) / 4 in whole numbers. At 398 that is 0, yet the pain event is still
  // raised; at 400 the player is out of reach and gets neither.
  const BlastRow rows[] = {{0, 100, true}, {100, 75, true}, {394, 1, true},
                           {398, 0, true}, {400, 0, false}, {900, 0, false}};
  for (const BlastRow& r : rows) {
    SetUp();
    grenade(300, 150, 0, 0, 1);
    // The grenade falls 0.25 px before it explodes.
    TPlayer& v = put(1, 300 + std::sqrt(r.d2), 150.25);
    ticks(1);
    EXPECT_EQ(v.health, 100 - r.damage) << r.d2;
    EXPECT_EQ(world.player_event_flags[1][1][EV_PAIN], r.pain) << r.d2;
  }
}

TEST_F(ProjectileTest, FastGrenadeHitsOnContactSlowOneDoesNot) {
  TPlayer& v = put(2, 300, 201);
  grenade(300, 190, 6, 0, 50);
  ticks(1);
  // 100 - 38: a contact before the timer runs out queues an explosion but adds no blast damage.
  EXPECT_EQ(v.health, 62);
  EXPECT_EQ(v.last_weapon, W_GRENADES);
  EXPECT_EQ(explosions_queued(), 1);
  EXPECT_FALSE(world.grenades[1].active);

  SetUp();
  TPlayer& w = put(2, 300, 201);
  grenade(300, 190, 1, 0, 50);
  ticks(1);
  EXPECT_EQ(w.health, 100);
}

TEST_F(ProjectileTest, BfgChargesThenFliesWithLightningAndHitsHard) {
  TPlayer& owner = world.players[1];
  owner.weapon = W_BFG;
  owner.ammo[6] = 50;
  fire_weapon(1);
  const TBfgBall& b = world.bfg_balls[1];
  TPlayer& v = put(2, 180, 201);
  // Enough health to outlast both the lightning and the direct hit.
  v.health = 1000;
  owner.aim = 64;
  // The ball charges for 30 ticks. Until then it neither moves nor sends lightning, although the
  // victim is only 80 px away.
  ticks(29);
  EXPECT_EQ(b.age, 29);
  EXPECT_EQ(v.health, 1000);
  ticks(1);  // leaves the muzzle now
  EXPECT_DOUBLE_EQ(b.x, 100);
  EXPECT_DOUBLE_EQ(b.y, 184);
  ticks(1);
  EXPECT_DOUBLE_EQ(b.x, 102);
  EXPECT_TRUE(b.lightning[2]);
  EXPECT_EQ(v.health, 998);

  // No lightning through a wall.
  level.map_cells.set(14, 18, CELL_WALL);
  ticks(1);
  EXPECT_FALSE(b.lightning[2]);
  EXPECT_EQ(v.health, 998);
  level.map_cells.set(14, 18, CELL_EMPTY);

  ticks(100);
  EXPECT_FALSE(b.active);
  // Lightning takes 2 a tick, at most 200 in these 100 ticks, so falling below 798 proves that the
  // ball itself struck as well.
  EXPECT_LT(v.health, 998 - 200);
}

TEST_F(ProjectileTest, ChaingunSpinsUpFiresAndRunsDown) {
  TPlayer& pl = world.players[1];
  pl.weapon = W_CHAINGUN;
  pl.ammo[2] = 50;
  // The button must stay down, because the update reads it each tick to keep the barrel turning.
  world.player_inputs[1][IN_FIRE] = true;
  fire_weapon(1);  // the first press starts the spin
  EXPECT_EQ(pl.spin, 1);
  ticks(1);
  EXPECT_TRUE(world.player_event_flags[1][1][EV_SPIN_UP]);
  ticks(18);
  EXPECT_EQ(pl.spin, 20);
  EXPECT_EQ(pl.ammo[2], 50);
  // Spin passes 20 here; as in the table of fire_weapon, shots start at 21.
  ticks(1);
  EXPECT_EQ(pl.ammo[2], 49);
  EXPECT_TRUE(pl.shot_sound);
  EXPECT_EQ(pl.cooldown, 3);

  world.player_inputs[1][IN_FIRE] = false;
  ticks(1);
  // Running down is counted as a negative spin rising to 0. It starts at -20, so 1 + 19 further
  // ticks bring it to rest.
  EXPECT_EQ(pl.spin, -20);
  ticks(1);
  EXPECT_TRUE(world.player_event_flags[1][1][EV_SPIN_DOWN]);
  ticks(19);
  EXPECT_EQ(pl.spin, 0);
}

TEST_F(ProjectileTest, HyperblasterFiresWhileSpinningAndStopsWhenEmpty) {
  TPlayer& pl = world.players[1];
  pl.weapon = W_HYPERBLASTER;
  pl.ammo[6] = 2;
  world.player_inputs[1][IN_FIRE] = true;
  fire_weapon(1);
  EXPECT_EQ(count(world.bolts, MAX_BOLTS), 0);
  ticks(1);
  EXPECT_EQ(count(world.bolts, MAX_BOLTS), 1);
  EXPECT_EQ(pl.ammo[6], 1);
  // Clearing the cooldown by hand lets the very next tick fire, instead of waiting for the 5 set
  // by the last shot.
  pl.cooldown = 0;
  ticks(1);
  EXPECT_EQ(pl.ammo[6], 0);
  pl.cooldown = 0;
  ticks(1);  // empty: runs down
  EXPECT_EQ(pl.spin, -14);
  EXPECT_TRUE(world.player_event_flags[1][1][EV_SPIN_UP]);  // the run-down sound
}

TEST_F(ProjectileTest, ProjectilesLeavingTheGridEnd) {
  open_grid();
  launch_bolt(1, 0, true);
  launch_blaster_shot(1, 0);
  launch_rocket(1, 0);
  launch_bfg_ball(1, 0);
  // The BFG ball is the slowest: after 30 ticks of charging it needs about 950 more, at 2 px each,
  // to get from x 100 to the edge near 2000.
  ticks(1200);
  EXPECT_EQ(count(world.bolts, MAX_BOLTS), 0);
  EXPECT_EQ(count(world.blaster_shots, MAX_BLASTER_SHOTS), 0);
  EXPECT_EQ(count(world.rockets, MAX_ROCKETS), 0);
  EXPECT_EQ(count(world.bfg_balls, MAX_BFG_BALLS), 0);
}

}  // namespace
