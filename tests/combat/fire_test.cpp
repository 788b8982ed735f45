/*
 * Calls fire_weapon for player 1 and checks what it changes at once: ammunition, cooldown, spin,
 * projectile pools, trace effects and victims. Weapons with projectiles only fill a pool slot
 * here, while bullets, pellets and the rail are traced to their end within the call. Traces are
 * judged by the effect list of listener 1 or by the rail end points stored in the player. Pools,
 * players and effects are counted from 1.
 */
#include <algorithm>
#include <cmath>

#include "fixture.h"
#include "world/fire.h"
#include "world/session.h"
#include "world/state.h"

namespace {

class FireTest : public CombatTest {
 protected:
  // Places player 1 with 100 in each ammunition slot, facing right with level aim. The muzzle is
  // 17 px above his feet, so y = 101 fires from 84 and y = 201 from 184. Cooldown is not reset by
  // this.
  TPlayer& shooter(int weapon, int spin = 0, double y = 101) {
    TPlayer& pl = put(1, 100, y);
    pl.weapon = weapon;
    pl.spin = spin;
    for (int s = 0; s < NUM_AMMO; ++s) pl.ammo[s] = 100;
    return pl;
  }
};

// What one call must leave behind: the ammunition slot drawn from, the amount spent, and the
// active entries in each pool. Rows with no projectile at all are traced weapons or a barrel still
// spinning up.
struct ShotRow {
  int weapon, spin;
  int slot, spent, cooldown;
  int bolts, shots, balls, rockets, grenades;
  int spin_after;
};

TEST_F(FireTest, EachWeaponSpendsAmmunitionSetsCooldownAndLaunches) {
  const ShotRow rows[] = {
      {W_BFG, 0, 6, 50, 130, 0, 0, 1, 0, 0, 0},
      {W_BLASTER, 0, 0, 0, 55, 0, 1, 0, 0, 0, 0},
      {W_SHOTGUN, 0, 1, 1, 38, 0, 0, 0, 0, 0, 0},
      {W_SUPER_SHOTGUN, 0, 1, 2, 60, 0, 0, 0, 0, 0, 0},
      {W_MACHINE_GUN, 0, 2, 1, 6, 0, 0, 0, 0, 0, 0},
      {W_CHAINGUN, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1},  // the first press only spins up
      {W_CHAINGUN, 20, 2, 0, 0, 0, 0, 0, 0, 0, 20},
      {W_CHAINGUN, 21, 2, 1, 3, 0, 0, 0, 0, 0, 21},
      {W_CHAINGUN, 41, 2, 1, 2, 0, 0, 0, 0, 0, 41},
      {W_GRENADES, 0, 3, 1, 55, 0, 0, 0, 0, 1, 0},
      {W_ROCKETS, 0, 4, 1, 45, 0, 0, 0, 1, 0, 0},
      {W_HYPERBLASTER, 0, 6, 0, 0, 0, 0, 0, 0, 0, 1},
      {W_HYPERBLASTER, 1, 6, 1, 5, 1, 0, 0, 0, 0, 1},
      {W_RAIL, 0, 5, 1, 80, 0, 0, 0, 0, 0, 0},
  };
  for (const ShotRow& r : rows) {
    SetUp();
    TPlayer& pl = shooter(r.weapon, r.spin);
    fire_weapon(1);
    SCOPED_TRACE(testing::Message() << "weapon " << r.weapon << " spin " << r.spin);
    // Looks at all slots, so that ammunition taken from the wrong one is noticed.
    for (int s = 0; s < NUM_AMMO; ++s) EXPECT_EQ(pl.ammo[s], s == r.slot ? 100 - r.spent : 100);
    EXPECT_EQ(pl.cooldown, r.cooldown);
    EXPECT_EQ(pl.spin, r.spin_after);
    EXPECT_EQ(count(world.bolts, MAX_BOLTS), r.bolts);
    EXPECT_EQ(count(world.blaster_shots, MAX_BLASTER_SHOTS), r.shots);
    EXPECT_EQ(count(world.bfg_balls, MAX_BFG_BALLS), r.balls);
    EXPECT_EQ(count(world.rockets, MAX_ROCKETS), r.rockets);
    EXPECT_EQ(count(world.grenades, MAX_GRENADES), r.grenades);
  }
}

TEST_F(FireTest, NewProjectilesStartAtTheMuzzleAlongTheAim) {
  TPlayer& pl = shooter(W_ROCKETS);
  pl.aim = 32;  // up and to the right
  fire_weapon(1);
  const TRocket& r = world.rockets[1];
  EXPECT_TRUE(r.fresh);
  EXPECT_EQ(r.owner, 1);
  EXPECT_DOUBLE_EQ(r.x, 100);
  EXPECT_DOUBLE_EQ(r.y, 84);
  // Aim 0 is straight up and 64 is level, so aim 32 gives 32 - 64 = -32, which wraps to 224 of 256
  // steps, or -45 degrees.
  EXPECT_EQ(angle256(r.angle), 224);
  EXPECT_NEAR(r.dx, std::cos(-M_PI / 4), 1e-12);
  EXPECT_NEAR(r.dy, std::sin(-M_PI / 4), 1e-12);

  // The grenade leaves one step above the others facing right; level facing left is 128.
  struct {
    int facing, angle;
  } throws[] = {{1, 255}, {-1, 128}};
  for (const auto& t : throws) {
    SetUp();
    TPlayer& g = shooter(W_GRENADES);
    g.facing = t.facing;
    fire_weapon(1);
    EXPECT_EQ(angle256(world.grenades[1].angle), t.angle);
    EXPECT_EQ(world.grenades[1].timer, 120);
    // The grenade's step already includes its speed of 6, whereas the rocket above keeps a
    // direction of length 1.
    EXPECT_NEAR(std::hypot(world.grenades[1].dx, world.grenades[1].dy), 6, 1e-12);
  }
}

TEST_F(FireTest, FullPoolsReplaceTheLastSlot) {
  shooter(W_BLASTER);
  for (int i = 1; i <= MAX_BLASTER_SHOTS; ++i) world.blaster_shots[i].active = true;
  world.blaster_shots[MAX_BLASTER_SHOTS].owner = 7;
  fire_weapon(1);
  EXPECT_EQ(world.blaster_shots[MAX_BLASTER_SHOTS].owner, 1);

  // The world is not reset in between, so the blaster's cooldown is still running. fire_weapon
  // fires regardless; holding fire until the cooldown ends is left to its callers.
  shooter(W_HYPERBLASTER, 1);
  world.bolts[1].active = true;
  fire_weapon(1);
  EXPECT_TRUE(world.bolts[2].active);
  EXPECT_EQ(world.bolt_top, 2);
}

TEST_F(FireTest, ExplodedGrenadeSlotsAreTakenAgain) {
  shooter(W_GRENADES);
  // An exploded grenade is inactive but marked spent. Such a slot must count as free, otherwise
  // the throw would land in the last slot, and the mark must be cleared for the new grenade.
  for (int i = 1; i <= MAX_GRENADES; ++i) world.grenades[i].spent = true;  // all exploded
  fire_weapon(1);
  EXPECT_TRUE(world.grenades[1].active);
  EXPECT_FALSE(world.grenades[1].spent);
  EXPECT_FALSE(world.grenades[MAX_GRENADES].active);
}

// The spread offset of each pellet, read back from where it struck the far
// wall: the angle of the end point seen from the muzzle, in 1/256 turns.
struct SpreadRow {
  int weapon, lo, hi;
};

TEST_F(FireTest, SpreadStaysWithinEachWeaponsBounds) {
  const SpreadRow rows[] = {{W_SHOTGUN, -4, 2}, {W_SUPER_SHOTGUN, -6, 4}, {W_MACHINE_GUN, -1, 1}, {W_CHAINGUN, -6, 6}};
  for (const SpreadRow& r : rows) {
    SetUp();
    // Both start beyond any real offset, so the first pellet sets them.
    int lo = 100, hi = -100;
    // Both extremes have to turn up, not merely stay unexceeded, which is why many shots are
    // needed. SetUp reseeds the random numbers, so each weapon gets a repeatable series.
    for (int shot = 0; shot < 60; ++shot) {
      shooter(r.weapon, 21, 201);  // mid-height, so no pellet reaches floor or ceiling
      // Without this the list would fill up over the shots, and pellets of earlier shots would be
      // read again.
      world.effect_lists[1].count = 0;
      fire_weapon(1);
      const TEffectList& l = effects();
      ASSERT_GT(l.count, 0);
      for (int i = 1; i <= l.count; ++i) {
        EXPECT_EQ(l.kind[i], 4);  // every trace ends at the wall on the right
        // Radians times 128 / pi gives 1/256 turns. At the wall, 500 px away, one step is about 12
        // px, so rounding to whole pixels and the length of a trace step stay within the 0.2
        // allowed below.
        const double a = std::atan2(l.y[i] - 184.0, l.x[i] - 100.0) * 128 / M_PI;
        const int s = static_cast<int>(std::lround(a));
        EXPECT_NEAR(a, s, 0.2);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
      }
    }
    EXPECT_EQ(lo, r.lo) << "weapon " << r.weapon;
    EXPECT_EQ(hi, r.hi) << "weapon " << r.weapon;
  }
}

struct RangeRow {
  int weapon;
  double distance;
  bool hit;
};

TEST_F(FireTest, PlayersWithinFifteenStepsOfTheMuzzleAreNeverHit) {
  // The blind stretch is not the same in pixels for each weapon: 20 px is still too near for the
  // machine gun, while 25 px is enough for the shotgun and the rail.
  const RangeRow rows[] = {{W_MACHINE_GUN, 20, false}, {W_MACHINE_GUN, 40, true}, {W_SHOTGUN, 10, false},
                           {W_SHOTGUN, 25, true},      {W_RAIL, 10, false},       {W_RAIL, 25, true}};
  for (const RangeRow& r : rows) {
    SetUp();
    shooter(r.weapon);
    put(2, 100 + r.distance, 101);
    fire_weapon(1);
    EXPECT_EQ(world.players[2].health < 100, r.hit) << r.weapon << " at " << r.distance;
  }
}

TEST_F(FireTest, RailPassesThroughEveryPlayerInItsWay) {
  TPlayer& pl = shooter(W_RAIL);
  for (int i = 2; i <= 4; ++i) put(i, 100 + 50 * (i - 1), 101);
  fire_weapon(1);
  for (int i = 2; i <= 4; ++i) {
    // 115 damage for each of the three: the beam neither stops nor weakens at a victim.
    EXPECT_EQ(world.players[i].health, -15) << i;
    EXPECT_EQ(world.players[i].last_weapon, W_RAIL);
  }
  EXPECT_TRUE(pl.rail_fresh);
  EXPECT_EQ(pl.rail_x2, 115);  // 15 steps out of the gun
  EXPECT_EQ(pl.rail_y2, 84);
  EXPECT_GE(pl.rail_x1, 598);  // stopped in the wall at column 60
  EXPECT_LE(pl.rail_x1, 603);
}

TEST_F(FireTest, SheepModeRailCooldownFollowsTheReloadUpgrade) {
  struct {
    int level, jango, cooldown;
  } rows[] = {{0, 0, 95}, {1, 0, 80}, {4, 0, 35}, {5, 0, 31}, {10, 0, 11}, {0, 7, 5}};
  // The first four levels take 15 ticks each (95 to 35), later ones 4 each, so level 10 gives 35 -
  // 6 * 4 = 11. A running jango_timer gives 5 instead.
  for (const auto& r : rows) {
    SetUp();
    world.sheep_mode = true;
    world.upgrade_levels[UP_RELOAD] = r.level;
    world.jango_timer = r.jango;
    shooter(W_RAIL);
    fire_weapon(1);
    EXPECT_EQ(world.players[1].cooldown, r.cooldown) << r.level;
  }
}

TEST_F(FireTest, BulletReachingAPlayerAndAWallInOneStepHitsAndShowsTheWall) {
  shooter(W_MACHINE_GUN);
  put(2, 144, 101);
  // Column 14 starts at x 140 and row 8 holds the muzzle height of 84, so the wall and the player
  // at 144 are met together.
  level.map_cells.set(14, 8, CELL_WALL);
  fire_weapon(1);
  EXPECT_EQ(world.players[2].health, 93);
  ASSERT_EQ(effects().count, 1);
  EXPECT_EQ(effects().kind[1], 4);
  EXPECT_EQ(effects().param[1], 1);
}

TEST_F(FireTest, SuperShotgunWithOneShellFiresAllPellets) {
  TPlayer& pl = shooter(W_SUPER_SHOTGUN);
  // The shot normally costs 2 shells. With one left the count must stop at 0 instead of going to
  // -1, and the number of pellets stays at 10.
  pl.ammo[1] = 1;
  fire_weapon(1);
  EXPECT_EQ(pl.ammo[1], 0);
  EXPECT_EQ(effects().count, 10);
}

TEST_F(FireTest, TracesLeavingTheGridEndAtItsEdge) {
  open_grid();
  TPlayer& pl = shooter(W_MACHINE_GUN);
  pl.aim = 0;  // straight up, nothing in the way
  fire_weapon(1);
  ASSERT_EQ(effects().count, 1);
  EXPECT_GE(effects().kind[1], 1);  // a wall code: beyond the grid every probe finds wall
  EXPECT_LE(effects().kind[1], 4);
  EXPECT_LE(effects().y[1], -100);
  EXPECT_GE(effects().y[1], -115);

  shooter(W_RAIL).aim = 64;
  fire_weapon(1);
  EXPECT_GE(world.players[1].rail_x1, 2000);
  EXPECT_LE(world.players[1].rail_x1, 2013);
}

TEST_F(FireTest, HitVictimGetsThePainEvent) {
  shooter(W_SHOTGUN);
  put(2, 150, 101);
  fire_weapon(1);
  // At 50 px the widest pellet strays only about 5 px, so all 12 strike for 5 each.
  EXPECT_EQ(world.players[2].health, 100 - 5 * 12);
  EXPECT_TRUE(world.player_event_flags[1][2][EV_PAIN]);
}

TEST_F(FireTest, DeadShooterFiresOnlyInSheepMode) {
  for (bool sheep : {false, true}) {
    SetUp();
    world.sheep_mode = sheep;
    TPlayer& pl = shooter(W_ROCKETS);
    // Has to follow shooter(), which brings the player back to life.
    pl.alive = false;
    fire_weapon(1);
    EXPECT_EQ(world.rockets[1].active, sheep);
    EXPECT_EQ(pl.ammo[4], sheep ? 99 : 100);
  }
}

TEST_F(FireTest, QuadHolderRaisesTheQuadShotSound) {
  shooter(W_ROCKETS);
  world.quad.held = true;
  world.quad.holder = 1;
  fire_weapon(1);
  EXPECT_TRUE(world.player_event_flags[3][1][EV_QUAD_SHOT]);

  SetUp();
  shooter(W_ROCKETS);
  world.quad.holder = 1;  // ran out: no longer held
  fire_weapon(1);
  EXPECT_FALSE(world.player_event_flags[1][1][EV_QUAD_SHOT]);
}

}  // namespace
