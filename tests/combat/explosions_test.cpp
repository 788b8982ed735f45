/*
 * Checks what an explosion does to nearby players and how its slot is taken, stepped and freed.
 * Tests place players around a blast at (300, 200), then hand the index from add_explosion either
 * straight to a splash function or to explosion_step, which calls the splash itself. Splash damage
 * and the throw are separate effects with separate rules about who receives them.
 */
#include <cmath>

#include "fixture.h"
#include "world/explosions.h"

namespace {

class ExplosionTest : public CombatTest {
 protected:
  // An explosion of player 1's at (300, 200).
  int blast() { return add_explosion(2, 1, 300, 200); }
};

struct SplashRow {
  double distance;  // from the point to the player's point 15 px above his feet
  int damage;
};

TEST_F(ExplosionTest, SplashDamageFallsOffWithDistance) {
  // The rows fit Round(50 - distance) scaled by 1.5 and rounded again: at 49.4 the first rounding
  // gives 1, then 1.5 becomes 2. From 50 px on there is nothing.
  const SplashRow rows[] = {{0, 75}, {10, 60}, {49.4, 2}, {50, 0}, {60, 0}};
  for (const SplashRow& r : rows) {
    // Each row needs a fresh world, or the pain flag raised at 49.4 px would still be set for the
    // rows that expect none.
    SetUp();
    TPlayer& v = put(3, 300 + r.distance, 215);  // level with the point
    explosion_splash(blast());
    EXPECT_EQ(v.health, 100 - r.damage) << r.distance;
    EXPECT_EQ(world.player_event_flags[1][3][EV_PAIN], r.damage > 0) << r.distance;
    if (r.damage > 0) {
      EXPECT_EQ(v.last_weapon, 7);
    }
  }
}

TEST_F(ExplosionTest, OnlyTheMachineOwningTheWorldDamages) {
  TPlayer& v = put(3, 300, 215);
  world.local_player = 2;  // a network client
  explosion_splash(blast());
  EXPECT_EQ(v.health, 100);
}

struct ThrowRow {
  const char* what;
  double dx, dy;  // player's point relative to the explosion
  int state;
  double vx, vy;  // expected speed after the splash
  int state_after;
};

TEST_F(ExplosionTest, KnockBackThrowsOnlyThisMachinesPlayer) {
  // 30 px above or below the point: a vertical push of (50 - 30) / 6; within
  // 12.5 px horizontally a sideways push of (50 - |dx|) / 75, away from dx > 0
  // (and to the left when exactly above).
  const double up = (50 - 30) / 6.0, side = 50 / 75.0;
  const ThrowRow rows[] = {
      {"standing above: launched, pushed twice", 0, -30, 0, -2 * side, -2 * up, 3},
      {"in the air above: pushed once", 0, -30, 3, -side, -up, 3},
      {"standing below: not pushed", 0, 30, 0, 0, 0, 0},
      {"in the air below: pushed down", 0, 30, 3, -side, up, 3},
      {"beside, close: pushed away", 10, -30, 3, 40 / 75.0, -up, 3},
      {"beside, farther: no sideways push", 20, -30, 3, 0, -up, 3},
  };
  for (const ThrowRow& r : rows) {
    SetUp();
    TPlayer& pl = put(1, 300 + r.dx, 215 + r.dy);
    pl.state = r.state;
    // Far more health than the splash can take, so that dying cannot alter the state or speed
    // under test.
    pl.health = 10000;
    explosion_splash(add_explosion(2, 2, 300, 200));
    EXPECT_NEAR(pl.vx, r.vx, 1e-9) << r.what;
    EXPECT_NEAR(pl.vy, r.vy, 1e-9) << r.what;
    EXPECT_EQ(pl.state, r.state_after) << r.what;
  }
}

TEST_F(ExplosionTest, TakeOffSpeedIsAppliedBeforeTheThrow) {
  TPlayer& pl = put(1, 300, 185);
  pl.state = 1;
  // The pending jump speed is added to, not replaced: vx becomes 2.2 - 1.33 = 0.87 and vy -5 -
  // 6.67 = -11.67.
  pl.jump_vx = 2.2;
  pl.jump_vy = -5;
  explosion_splash(blast());
  EXPECT_NEAR(pl.vx, 2.2 - 2 * 50 / 75.0, 1e-9);
  EXPECT_NEAR(pl.vy, -5 - 2 * (50 - 30) / 6.0, 1e-9);
}

TEST_F(ExplosionTest, BotsAreNotThrown) {
  TPlayer& bot = put(2, 300, 185);
  bot.state = 3;
  explosion_splash(blast());
  EXPECT_EQ(bot.vy, 0);
  EXPECT_LT(bot.health, 100);
}

TEST_F(ExplosionTest, SheepCopyHitsPlayerOneOnlyWithASofterFalloff) {
  TPlayer& hero = put(1, 300, 175);  // 40 px straight above, in the air
  hero.state = 3;
  TPlayer& other = put(2, 300, 215);
  explosion_splash_sheep(blast());
  // The distance counts only a quarter here, so the push is (50 - 10) / 6, about 6.67 upward.
  EXPECT_NEAR(hero.vy, -(50 - 40 / 4.0) / 6, 1e-9);
  EXPECT_EQ(hero.health, 100 - 10);  // Round(50 - 40), not scaled
  EXPECT_EQ(other.health, 100);
}

TEST_F(ExplosionTest, StepRunsTheSplashOnceAndFreesAfterTheLastFrame) {
  struct {
    int kind, last;
  } rows[] = {{1, 19}, {2, 17}};
  for (const auto& r : rows) {
    SetUp();
    TPlayer& v = put(3, 300, 215);
    const int e = add_explosion(r.kind, 1, 300, 200);
    int frames = 0, last = 0;
    // A new explosion is at frame 1 and the first step returns 2, so reaching frame 19 takes 18
    // steps. The step after the last frame returns 0 and leaves the slot free.
    for (int f; (f = explosion_step(e, explosion_splash)) != 0; ++frames) last = f;
    EXPECT_EQ(frames, r.last - 1) << r.kind;
    EXPECT_EQ(last, r.last) << r.kind;
    EXPECT_EQ(world.explosions[e].frame, 0);
    // One splash at distance 0 takes 75; a second one would leave -50.
    EXPECT_EQ(v.health, 25) << "the splash ran once";
  }
}

TEST_F(ExplosionTest, ANewExplosionTakesTheLowestFreeSlotOrTheLast) {
  EXPECT_EQ(blast(), 1);
  EXPECT_EQ(blast(), 2);
  world.explosions[1].frame = 0;
  EXPECT_EQ(blast(), 1);
  // Any frame other than 0 marks a slot as taken, so this fills the pool.
  for (int i = 1; i <= MAX_EXPLOSIONS; ++i) world.explosions[i].frame = 5;
  EXPECT_EQ(add_explosion(1, 4, 10, 20), MAX_EXPLOSIONS);
  EXPECT_EQ(world.explosions[MAX_EXPLOSIONS].owner, 4);
  EXPECT_EQ(world.explosions[MAX_EXPLOSIONS].frame, 1);
}

}  // namespace
