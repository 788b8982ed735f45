// The sheep and their bonus drops, on a room built in code.
#include <cmath>
#include <vector>

#include "platform/input.h"
#include "sheep_fixture.h"
#include "world/events.h"
#include "world/fire.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

// Counts the effects of one kind queued for listener 1. The list is 1-based with count as its last
// used index, and each match adds the bool as 0 or 1.
int effects_of(int kind) {
  int n = 0;
  const TEffectList& l = world.effect_lists[1];
  for (int i = 1; i <= l.count; ++i) n += l.kind[i] == kind;
  return n;
}

// Each refusal has its own reason: the same number twice, number 0, and number 256. None of them
// may take a slot.
TEST_F(SheepTest, ReleaseNeedsTwoWayPointsOfTheTableAndAFreeSlot) {
  spawn_sheep(1, 1);
  spawn_sheep(0, 2);
  spawn_sheep(1, 256);
  EXPECT_EQ(active_sheep(), 0);
  // 101 releases end with exactly MAX_SHEEP active, so a release that finds no free slot must
  // change nothing.
  for (int i = 0; i < 101; ++i) spawn_sheep(1, 2);
  EXPECT_EQ(active_sheep(), MAX_SHEEP);
  // Way points 1 and 3 lie on one spot: a different number is enough.
  clear_sheep();
  spawn_sheep(3, 1);
  EXPECT_EQ(active_sheep(), 1);
}

TEST_F(SheepTest, ReleasedSheepStartsAtItsWayPointFacingItsTarget) {
  // Slots fill from 1 upwards, so the two releases land in slots 1 and 2. They fly between x 100
  // and x 900 in opposite directions, hence the opposite facings.
  spawn_sheep(1, 2);
  spawn_sheep(2, 1);
  const TSheep &a = world.sheep[1], &b = world.sheep[2];
  EXPECT_EQ(a.x, 100);
  EXPECT_EQ(a.y, 100);
  EXPECT_EQ(a.target_x, 900);
  EXPECT_EQ(a.facing, 1);
  EXPECT_EQ(b.facing, -1);
  // The phase is drawn at random, so only its range, 0 up to but not including 360, can be pinned.
  EXPECT_GE(a.phase, 0);
  EXPECT_LT(a.phase, 360);
}

// The waits fit 500 minus a tenth of the score with a floor of 5: score 1000 gives 500 - 100 =
// 400, 4950 gives exactly 5, and 5000 would give 0 and is held at 5.
TEST_F(SheepTest, FirstAttackWaitsLessAsTheScoreGrows) {
  struct Case {
    int score, wait;
  } cases[] = {{0, 500}, {1000, 400}, {4950, 5}, {5000, 5}, {9999, 5}};
  for (const Case& c : cases) {
    // Emptying the pool makes the next release land in slot 1 again, the slot whose timer is read
    // below.
    clear_sheep();
    world.players[1].frags = c.score;
    spawn_sheep(1, 2);
    EXPECT_EQ(world.sheep[1].attack_timer, c.wait) << c.score;
  }
}

TEST_F(SheepTest, KindsComeInTheirShares) {
  int n[4] = {};
  const int total = 4000;
  // The fixture seeds the generator, so these draws repeat from run to run. The widest expected
  // spread is about 0.008 for the 0.45 share, so a tolerance of 0.025 is roughly three of those.
  for (int i = 0; i < total; ++i) {
    clear_sheep();
    spawn_sheep(1, 2);
    ++n[world.sheep[1].kind];
  }
  // r <= 8 bonus carrier, < 35 bomber, < 55 biter, else shooter.
  const double share[4] = {0.45, 0.09, 0.20, 0.26};
  // The array index is the kind number. The shares follow from r running over a hundred values: 0
  // to 8 are 9 of them, 9 to 34 are 26, 35 to 54 are 20 and the remaining 45 make shooters.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(n[k] / double(total), share[k], 0.025) << "kind " << k;
}

// The cases fit base * (1 + score / 85) / (1 + slower / 2). A shooter at score 170 flies 0.5 * 3 =
// 1.5, at two slower levels 0.5 / 2 = 0.25, and a biter at 85 with one level 1.0 * 2 / 1.5 = 4/3.
TEST_F(SheepTest, SpeedByKindScoreAndSlowerSheep) {
  struct Case {
    int kind, score, slower;
    double v;
  } cases[] = {
      {SHEEP_SHOOTER, 0, 0, 0.5},    {SHEEP_BOMBER, 0, 0, 0.6},    {SHEEP_BITER, 0, 0, 1.0},
      {SHEEP_BONUS, 0, 0, 0.4},      {SHEEP_SHOOTER, 170, 0, 1.5}, {SHEEP_SHOOTER, 0, 2, 0.25},
      {SHEEP_BITER, 85, 1, 4.0 / 3},
  };
  for (const Case& c : cases) {
    world.players[1].frags = c.score;
    world.upgrade_levels[UP_SLOWER_SHEEP] = c.slower;
    TSheep& s = put_sheep(1, c.kind, 100, 100);
    s.target_x = 900;  // the bonus carrier's line
    update_sheep();
    // The length of the velocity is compared because the direction differs by kind: homing sheep
    // fly down towards the hero, the carrier flies level along its line.
    EXPECT_NEAR(std::hypot(s.vx, s.vy), c.v, 1e-9) << "kind " << c.kind << " score " << c.score;
    // No wobble at phase 0 in frame 0: 0.8 of a step each way.
    EXPECT_NEAR(s.x, 100 + 0.8 * s.vx, 1e-9);
  }
}

TEST_F(SheepTest, HomingSheepFlyAtTheHeroAndTheBonusCarrierFliesOnPastItsTarget) {
  TSheep& homing = put_sheep(1, SHEEP_BITER, 100, 100);
  // The carrier already stands beyond its target. Its heading comes from origin to target, 100 to
  // 900, and not from where it is now, so it keeps going right instead of turning back.
  TSheep& carrier = put_sheep(2, SHEEP_BONUS, 1000, 100);
  carrier.origin_x = 100;
  carrier.target_x = 900;
  update_sheep();
  // The hero's body centre: (500, 400 - 17).
  EXPECT_NEAR(homing.vx / homing.vy, 400.0 / 283.0, 1e-9);
  EXPECT_GT(carrier.vx, 0);
  EXPECT_EQ(carrier.vy, 0);
  EXPECT_GT(carrier.x, 1000);
}

TEST_F(SheepTest, SheepOnItsOwnTargetStandsStill) {
  // A zero-length heading gives no speed rather than a position lost to NaN.
  TSheep& biter = put_sheep(1, SHEEP_BITER, 500, 383);
  TSheep& carrier = put_sheep(2, SHEEP_BONUS, 300, 100);  // origin = target
  update_sheep();
  EXPECT_EQ(biter.x, 500);
  EXPECT_EQ(biter.y, 383);
  EXPECT_EQ(carrier.x, 300);
  // NaN compares unequal to everything, so the equality checks above would fail on it too; y needs
  // the explicit test.
  EXPECT_FALSE(std::isnan(carrier.y));
}

TEST_F(SheepTest, SheepLeavingTheFieldVanishesWithoutScore) {
  // A carrier at score 0 moves 0.8 * 0.4 = 0.32 px in this update, from 1999.9 to 2000.22, which
  // takes it over the right edge.
  TSheep& s = put_sheep(1, SHEEP_BONUS, 1999.9, 100);
  s.origin_x = 100;
  s.target_x = 900;
  update_sheep();
  EXPECT_FALSE(s.active);
  EXPECT_EQ(world.players[1].frags, 0);
  EXPECT_EQ(active_gibs(), 0);
  // Killing a carrier at this score would open the choice, so the flag staying down shows that
  // leaving the field does not count as a kill.
  EXPECT_FALSE(world.bonus_pending);
}

// The waits fit 800 minus a tenth of the score with a floor of 20: 2000 gives 600, and 9000 would
// give -100 and is held at 20. The rocket replaces the blaster shot at 10001 but not yet at 9000.
TEST_F(SheepTest, ShooterFiresThroughPlayerTwoWhereverTheHeroIs) {
  struct Case {
    int score, wait;
    bool rocket;
  } cases[] = {{0, 800, false}, {2000, 600, false}, {9000, 20, false}, {10001, 20, true}};
  for (const Case& c : cases) {
    world.players[1].frags = c.score;
    // Shots of the previous case would still be counted, so both pools are emptied first.
    for (auto& b : world.blaster_shots) b.active = false;
    for (auto& r : world.rockets) r.active = false;
    TSheep& s = put_sheep(1, SHEEP_SHOOTER, 300, 100);
    // One tick left: the coming update runs the timer out, fires and sets the next wait.
    s.attack_timer = 1;
    update_sheep();
    EXPECT_EQ(s.attack_timer, c.wait) << c.score;
    EXPECT_EQ(count(world.blaster_shots, MAX_BLASTER_SHOTS), c.rocket ? 0 : 1) << c.score;
    EXPECT_EQ(count(world.rockets, MAX_ROCKETS), c.rocket ? 1 : 0) << c.score;
    const TPlayer& gun = world.players[2];
    EXPECT_EQ(gun.x, s.x);
    // The accepted range runs from 64, which is level as in the rail gun test, up to but not
    // including 128, the aim of the bomber's drop.
    EXPECT_GE(gun.aim, 64);
    EXPECT_LT(gun.aim, 128);
    // Slot 2 only lends its position, aim and weapon to the shot; firing must not bring that
    // player to life.
    EXPECT_FALSE(gun.alive);
  }
}

TEST_F(SheepTest, BomberDropsAGrenadeOnlyRightAboveTheHero) {
  // The hero stands at (500, 400). A sheep at y 350 is 50 above him and drops from its own height;
  // at 299 it is 101 above and the gun sits 6 px lower, at 305. At 300 the distance is exactly 100
  // and neither side of the limit applies. At x 511 it is 11 px aside, which is too far.
  struct Case {
    double x, y;
    bool fires;
    double gun_y;
  } cases[] = {
      {500, 350, true, 350},  // within 100 above
      {500, 299, true, 305},  // from high up: a little lower
      {500, 300, false, 0},   // exactly 100: holds fire
      {511, 350, false, 0},   // beside him
  };
  for (const Case& c : cases) {
    for (auto& g : world.grenades) g.active = false;
    TSheep& s = put_sheep(1, SHEEP_BOMBER, c.x, c.y);
    s.attack_timer = 1;
    // Wandering to its own point keeps it where it is for this tick.
    s.wander_timer = 5;
    s.wander_x = static_cast<int>(c.x);
    s.wander_y = static_cast<int>(c.y);
    update_sheep();
    EXPECT_EQ(count(world.grenades, MAX_GRENADES), c.fires ? 1 : 0) << c.x << "," << c.y;
    // Without a shot, player 2 still holds the values of an earlier case, so there is nothing to
    // compare.
    if (!c.fires) continue;
    EXPECT_EQ(s.attack_timer, 1000);
    EXPECT_EQ(world.players[2].y, c.gun_y);
    EXPECT_EQ(world.players[2].aim, 128);
    EXPECT_EQ(world.players[2].weapon, W_GRENADES);
  }
}

TEST_F(SheepTest, BiterDrainsAndSlowsTheHeroUnlessUndead) {
  for (int undead : {0, 30}) {
    TPlayer& p1 = hero(500, 400);
    p1.vx = 2.1;
    p1.vy = 1.05;
    world.undead_timer = undead;
    put_sheep(1, SHEEP_BITER, 500, 383);
    update_sheep();
    EXPECT_EQ(p1.health, undead ? 100 : 99);
    EXPECT_DOUBLE_EQ(p1.vx, undead ? 2.1 : 2.0);
    EXPECT_DOUBLE_EQ(p1.vy, undead ? 1.05 : 1.0);
  }
}

TEST_F(SheepTest, ShooterTouchBitesNowAndThen) {
  TPlayer& p1 = hero(500, 400);
  put_sheep(1, SHEEP_SHOOTER, 500, 383);
  // At one bite in three, 90 updates cost about 30 health, and the bounds allow 11 to 59. The
  // sheep's attack timer starts at 500, so it does not run out in this time and the loss comes
  // from touch alone.
  for (int i = 0; i < 90; ++i) update_sheep();
  EXPECT_GT(p1.health, 100 - 60);  // about one tick in three
  EXPECT_LT(p1.health, 100 - 10);
}

TEST_F(SheepTest, BomberTouchingTheHeroExplodesWithoutScore) {
  TSheep& s = put_sheep(1, SHEEP_BOMBER, 500, 383);
  update_sheep();
  EXPECT_FALSE(s.active);
  EXPECT_EQ(effects_of(FX_EXPLOSION), 1);
  EXPECT_EQ(world.players[1].frags, 0);
  EXPECT_EQ(world.players[1].health, 100);  // the explosion hurts when it is played
}

TEST_F(SheepTest, BonusCarrierOpensTheChoiceOrLeavesADrop) {
  // Score up to 99: always the choice, and the held button cannot click it.
  for (int i = 0; i < 20; ++i) {
    // The flag must be lowered each round, or the check below would pass on the choice opened by
    // the round before.
    world.bonus_pending = false;
    input.mouse_left = true;
    put_sheep(1, SHEEP_BONUS, 300, 200);
    // The score is set again before every kill, so each round is judged at 99, the last value that
    // always gives the choice.
    world.players[1].frags = 99;
    kill_sheep(1, true);
    EXPECT_TRUE(world.bonus_pending);
    EXPECT_FALSE(input.mouse_left);
  }
  EXPECT_EQ(count(world.bonuses, MAX_BONUSES), 0);
  // Above 99: half the time a drop 4 px below the sheep instead.
  int choices = 0;
  for (int i = 0; i < 60; ++i) {
    world.bonus_pending = false;
    put_sheep(1, SHEEP_BONUS, 300, 200);
    world.players[1].frags = 100;
    kill_sheep(1, true);
    choices += world.bonus_pending;
  }
  // An even chance over 60 kills gives about 30 choices with a spread near 4, so 16 to 44 leaves
  // wide room.
  EXPECT_GT(choices, 15);
  EXPECT_LT(choices, 45);
  // Each kill gives either a choice or a drop, so the two counts must add up to 60.
  EXPECT_EQ(count(world.bonuses, MAX_BONUSES), 60 - choices);
  EXPECT_EQ(world.bonuses[1].y, 204);
}

// The counts fit 8 minus the whole hundreds of the score, with at least 1: score 150 gives 8 - 1 =
// 7, 700 gives 1, and 800 would give 0 and is held at 1.
TEST_F(SheepTest, KilledSheepLeavesFewerGibsAsTheScoreGrows) {
  struct Case {
    int score, gibs;
  } cases[] = {{0, 8}, {150, 7}, {700, 1}, {800, 1}, {5000, 1}};
  for (const Case& c : cases) {
    for (auto& g : world.gibs) g.active = false;
    world.players[1].frags = c.score;
    put_sheep(1, SHEEP_SHOOTER, 300, 200);
    kill_sheep(1, true);
    EXPECT_EQ(active_gibs(), c.gibs) << c.score;
  }
  // The pool is emptied before each case, so this sees the gibs of the last one. Since y grows
  // downward, a speed of 0 or less means upward.
  for (int g = 1; g <= MAX_GIBS; ++g) {
    if (world.gibs[g].active) {
      EXPECT_LE(world.gibs[g].vy, 0);  // always upward
    }
  }
}

TEST_F(SheepTest, GibBurstIntoAFullPoolTakesTheLastSlotAndStops) {
  // Image 9 marks the old gibs, so an overwritten slot can be told from an untouched one.
  for (int g = 1; g <= MAX_GIBS; ++g) world.gibs[g] = TGib{0, 0, 0, 0, 0, 9, true};
  put_sheep(1, SHEEP_SHOOTER, 300, 200);
  kill_sheep(1, true);
  // At score 0 a burst wants 8 gibs. With no free slot only the last one is given up, and its
  // neighbour keeps the mark.
  EXPECT_EQ(world.gibs[MAX_GIBS - 1].image, 9);
  EXPECT_NE(world.gibs[MAX_GIBS].image, 9);
  EXPECT_NEAR(world.gibs[MAX_GIBS].x, 300, 2);
}

TEST_F(SheepTest, BiterKillHealsTheHeroUpToFull) {
  world.players[1].health = 97;
  put_sheep(1, SHEEP_BITER, 300, 200);
  kill_sheep(1, true);
  EXPECT_EQ(world.players[1].health, 100);
  // A free slot is no sheep to kill.
  kill_sheep(1, true);
  // Slots are numbered from 1 to MAX_SHEEP, so both of these numbers lie just outside the pool and
  // must be ignored.
  kill_sheep(0, true);
  kill_sheep(MAX_SHEEP + 1, true);
  EXPECT_EQ(world.players[1].health, 100);
}

TEST_F(SheepTest, PositionOnlyOfSheepInUse) {
  put_sheep(7, SHEEP_BITER, 300, 200);
  double x = 0, y = 0;
  int kind = -1;
  EXPECT_TRUE(sheep_position(7, &x, &y, &kind));
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(kind, SHEEP_BITER);
  // 6 is a valid but unused slot; 0 and MAX_SHEEP + 1 are out of range. All three must report no
  // sheep.
  for (int s : {0, 6, MAX_SHEEP + 1}) EXPECT_FALSE(sheep_position(s, &x, &y, &kind)) << s;
}

TEST_F(SheepTest, RailGunKillsTheSheepInItsLineAndScores) {
  // The muzzle is 17 px above the hero's y, at 383, and the fixture aims him level to the right,
  // so the shot passes through the first sheep and 133 px below the second.
  TPlayer& p1 = hero(200, 400);
  p1.weapon = W_RAIL;
  p1.has_weapon[W_RAIL] = true;
  p1.ammo[5] = 10;
  put_sheep(1, SHEEP_SHOOTER, 400, 383);  // on the muzzle line
  put_sheep(2, SHEEP_SHOOTER, 400, 250);  // well above it
  fire_weapon(1);
  EXPECT_FALSE(world.sheep[1].active);
  EXPECT_TRUE(world.sheep[2].active);
  EXPECT_GE(p1.frags, 1);
}

TEST_F(SheepTest, DropFallsBouncesWithLessSpeedAndComesToRest) {
  spawn_bonus(300, 480);  // the floor row 50 starts at y 500
  TBonus& b = world.bonuses[1];
  ASSERT_TRUE(b.active);
  EXPECT_EQ(b.life, 400);
  bool bounced = false;
  // One update short of the drop's life of 400, so it must still be there after the loop; the
  // single update that follows ends it.
  for (int t = 0; t < 399; ++t) {
    const double before = b.vy;
    update_bonuses();
    if (!bounced && b.vy < 0) {
      bounced = true;
      // The tick of the bounce first adds the gravity of 0.05, then turns the speed round and
      // divides it by 1.225. A fall that reaches 1.4 goes back up at about 1.14.
      EXPECT_NEAR(b.vy, -(before + 0.05) / 1.225, 1e-12);
    }
    EXPECT_LT(b.y, 500);
    EXPECT_EQ(b.x, 300);  // no sideways motion
  }
  EXPECT_TRUE(bounced);
  EXPECT_TRUE(b.active);
  EXPECT_LT(std::fabs(b.vy), 0.1);  // at rest on the floor
  update_bonuses();
  EXPECT_FALSE(b.active);  // 400 ticks
}

TEST_F(SheepTest, DropPickedUpByTheHeroAloneAliveOrNot) {
  // The timers are capped at 450, so 300 plus the 220 of a jango drop gives 450 and not 520.
  // Health goes to 100 and rail ammo to 50 whatever they were.
  struct Case {
    int kind, jango, undead, health, ammo;
    int want_jango, want_undead, want_health, want_ammo;
  } cases[] = {
      {BONUS_JANGO, 0, 0, 50, 3, 220, 0, 50, 3},
      {BONUS_JANGO, 300, 0, 50, 3, 450, 0, 50, 3},  // two in a row: at most 450
      {BONUS_UNDEAD, 0, 400, 50, 3, 0, 450, 50, 3},
      {BONUS_HEALTH, 0, 0, 20, 3, 0, 0, 100, 3},
      {BONUS_RAIL_AMMO, 0, 0, 50, 3, 0, 0, 50, 50},
  };
  for (const Case& c : cases) {
    TPlayer& p1 = hero(300, 400);
    p1.alive = c.kind != BONUS_HEALTH;  // dead or alive, he takes it
    p1.health = c.health;
    p1.ammo[5] = c.ammo;
    world.jango_timer = c.jango;
    world.undead_timer = c.undead;
    TBonus& b = world.bonuses[1];
    b = TBonus{true, 305, 390, 0, 0, 100, c.kind};
    world.players[2].x = 300;  // player 2 standing there takes nothing
    update_bonuses();
    EXPECT_FALSE(b.active) << c.kind;
    EXPECT_EQ(world.jango_timer, c.want_jango) << c.kind;
    EXPECT_EQ(world.undead_timer, c.want_undead) << c.kind;
    EXPECT_EQ(p1.health, c.want_health) << c.kind;
    EXPECT_EQ(p1.ammo[5], c.want_ammo) << c.kind;
  }
  // The hero still stands at (300, 400) from the last case, and slot 1 is free again after the
  // pick-up.
  TBonus& far = world.bonuses[1];
  far = TBonus{true, 312, 400, 0, 0, 100, BONUS_HEALTH};  // 12 px aside: out of reach
  update_bonuses();
  EXPECT_TRUE(far.active);
}

TEST_F(SheepTest, NewGameClearsDropsAndAnOpenChoice) {
  spawn_bonus(300, 300);
  world.bonus_pending = true;
  clear_bonuses();
  EXPECT_EQ(count(world.bonuses, MAX_BONUSES), 0);
  EXPECT_FALSE(world.bonus_pending);
}

TEST_F(SheepTest, SheepAndDropsAreDrawnOnlyOnScreen) {
  display_initialize();
  // Recording has to be on, and older calls cleared, before anything is drawn, since the counts
  // below cover the whole record.
  draw_recording(true);
  clear_draw_calls();
  TSheep& s = put_sheep(1, SHEEP_BITER, 300, 200);
  s.facing = 1;
  put_sheep(2, SHEEP_BITER, 1500, 200);  // off screen
  world.bonuses[1] = TBonus{true, 100, 100, 0, 0, 100, BONUS_JANGO};
  world.bonuses[2] = TBonus{true, 1500, 100, 0, 0, 100, BONUS_RAIL_AMMO};
  draw_sheep();
  draw_bonuses();
  int legs = 0, heads = 0, bodies = 0, quads = 0, ammo = 0;
  for (const DrawCall& c : draw_calls()) {
    if (c.name == "yvl1") {
      ++legs;
      EXPECT_EQ(c.kind, DrawCall::rotated);
      EXPECT_EQ(c.pattern, SHEEP_BITER);
    }
    if (c.name == "sg1") {
      ++heads;
      EXPECT_EQ(c.pattern, 11 + 12 + 24 * SHEEP_BITER);  // frame 0, phase 0, facing right
    }
    if (c.name == "sheep1") {
      ++bodies;
      EXPECT_EQ(c.x, 283);
      EXPECT_EQ(c.y, 196);
    }
    if (c.name == "quad") {
      ++quads;
      EXPECT_EQ(c.pattern, 8);
      EXPECT_EQ(c.x, 93);
    }
    ammo += c.name == "ammo5";
  }
  // These are the parts of one sheep. Had the one at x 1500 been drawn as well, there would be 8
  // legs, 4 heads and 2 bodies.
  EXPECT_EQ(legs, 4);
  EXPECT_EQ(heads, 2);
  EXPECT_EQ(bodies, 1);
  EXPECT_EQ(quads, 1);
  EXPECT_EQ(ammo, 0);
}

}  // namespace
