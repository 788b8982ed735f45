// Aiming and firing with the skill, and the choice of weapon.
#include <cmath>
#include <vector>

#include "bots_fixture.h"

namespace {

constexpr int BOT = 2, TARGET = 1;

class AimTest : public BotsTest {
 public:
  // The bot at (100, 201) aiming at a target dx, dy away.
  TPlayer& aim_at(double dx, double dy, int skill, int weapon = W_MACHINE_GUN) {
    // put_bot replaces the whole player and bot record, so the settings must follow it. It puts
    // the feet at y = 201; x is then moved off the column to 100.
    TPlayer& me = put_bot(BOT, 32, skill);
    me.x = 100;
    me.has_weapon[weapon] = true;
    me.weapon = weapon;
    bot_record(BOT).bot_target = TARGET;
    bot_record(BOT).bot_in_range = 0;  // bot_think clears it before aiming
    bot_record(BOT).bot_fire = false;
    TPlayer& t = put_bot(TARGET, 0);
    t.x = me.x + dx;
    t.y = me.y + dy;
    return me;
  }
};

// Aim runs from 0 (straight up) over 64 (level) towards 128 (straight down), the same on both
// sides, with facing holding the side. A target 50 across and 50 down is 45 degrees below level:
// 64 + 32 = 96. One 400 across and 1 up is only a tenth of a unit off level and reads 64.
TEST_F(AimTest, ASkillFiveBotFacesAndAimsExactlyAndAlwaysFires) {
  struct Case {
    double dx, dy;
    int facing, aim;
  } cases[] = {
      {80, 0, 1, 64},   {-80, 0, -1, 64},   {50, 50, 1, 96},  {-50, 50, -1, 96},
      {50, -50, 1, 32}, {-50, -50, -1, 32}, {400, -1, 1, 64}, {1, -400, 1, 0},
  };
  for (const Case& c : cases) {
    TPlayer& me = aim_at(c.dx, c.dy, 5, W_RAIL);
    bot_aim(BOT);
    EXPECT_EQ(me.facing, c.facing) << c.dx << ", " << c.dy;
    EXPECT_EQ(me.aim, c.aim) << c.dx << ", " << c.dy;
    EXPECT_TRUE(bot_record(BOT).bot_fire);
    EXPECT_EQ(bot_record(BOT).bot_in_range, 1);
  }
}

// With dx = 0 there is no side to face, so the bot keeps its facing and aim and does not fire.
TEST_F(AimTest, ATargetStraightAboveOrBelowChangesNothing) {
  TPlayer& me = aim_at(0, -60, 5);
  me.facing = -1;
  me.aim = 40;
  bot_aim(BOT);
  EXPECT_EQ(me.facing, -1);
  EXPECT_EQ(me.aim, 40);
  EXPECT_FALSE(bot_record(BOT).bot_fire);
}

TEST_F(AimTest, ASkillOneBotHesitatesWithTheRailAndNeverFiresBeyondItsRange) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    aim_at(150, 0, 1, W_RAIL);
    random_seed(seed);
    // Draws the number the bot is about to draw: 0..10 of 2000 lets it fire. Seeding again below
    // replays it, which holds only while this is the first draw bot_aim makes.
    const bool sure = random_int(2000) <= 10;
    random_seed(seed);
    bot_aim(BOT);
    ASSERT_EQ(bot_record(BOT).bot_fire, sure) << "seed " << seed;
    EXPECT_EQ(bot_record(BOT).bot_in_range, 1);

    // The range at skill 1 ends between 150 and 166, so the same seed must now give no shot,
    // whatever it draws.
    aim_at(166, 0, 1, W_RAIL);
    random_seed(seed);
    bot_aim(BOT);
    ASSERT_FALSE(bot_record(BOT).bot_fire) << "seed " << seed;
    EXPECT_EQ(bot_record(BOT).bot_in_range, 0);
  }
  // A weapon that is not slow does not make him hesitate.
  TPlayer& me = aim_at(150, 0, 1, W_MACHINE_GUN);
  me.cooldown = 3;  // no aim error either
  bot_aim(BOT);
  // bot_fire is set even while the weapon cools down; only the aim error is left out.
  EXPECT_TRUE(bot_record(BOT).bot_fire);
  EXPECT_EQ(me.aim, 64);
}

TEST_F(AimTest, AimErrorShrinksWithSkillAndOnlyComesWithAShot) {
  for (int skill = 1; skill <= 4; ++skill) {
    // Skill 1 gives 20 and aims of 44..83, skill 4 gives 5 and aims of 59..68; the error reaches
    // -spread but only spread - 1 upwards.
    const int spread = 5 * (5 - skill);
    int low = 64, high = 64;
    // Enough seeds to meet both ends of the widest range, 40 values at skill 1.
    for (uint32_t seed = 1; seed <= 400; ++seed) {
      TPlayer& me = aim_at(60, 0, skill);
      random_seed(seed);
      bot_aim(BOT);
      ASSERT_TRUE(bot_record(BOT).bot_fire);
      low = std::min(low, me.aim);
      high = std::max(high, me.aim);
    }
    EXPECT_EQ(low, 64 - spread) << "skill " << skill;
    EXPECT_EQ(high, 64 + spread - 1) << "skill " << skill;

    TPlayer& reloading = aim_at(60, 0, skill);
    reloading.cooldown = 1;
    bot_aim(BOT);
    EXPECT_EQ(reloading.aim, 64);
  }
}

// From aim 1 an error of -5 gives -4, past straight up. The bot must then face the other way with
// its aim still inside 0..127.
TEST_F(AimTest, AnErrorPastStraightUpOrDownTurnsTheBotRound) {
  int turned_up = 0, turned_down = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    for (double dy : {-300.0, 300.0}) {
      TPlayer& me = aim_at(10, dy, 4);  // aim 1 or 127 before an error of -5..4
      random_seed(seed);
      bot_aim(BOT);
      ASSERT_GE(me.aim, 0);
      ASSERT_LE(me.aim, 127);
      // The target lies to the right, so facing -1 can only come from such a turn.
      if (me.facing == -1) ++(dy < 0 ? turned_up : turned_down);
    }
  }
  EXPECT_GT(turned_up, 0);
  EXPECT_GT(turned_down, 0);
}

TEST_F(AimTest, UnderScriptControlTheBotAimsAtTheScriptsTargetOnly) {
  TPlayer& me = aim_at(-80, 0, 5);
  bot_record(BOT).bot_auto = 0;
  bot_record(BOT).bot_target = TARGET;
  // The bot's own target stands 80 to the left and the script's 80 to the right, so the facing
  // tells which one was used.
  bot_record(BOT).bot_script_target = 3;
  TPlayer& scripted = put_bot(3, 0);
  scripted.x = me.x + 80;
  bot_aim(BOT);
  EXPECT_EQ(me.facing, 1);
  EXPECT_TRUE(bot_record(BOT).bot_fire);

  // None of these numbers names a player to aim at, so facing and the fire flag must stay as set.
  for (int t : {0, -1, 11, 1000}) {
    bot_record(BOT).bot_script_target = t;
    bot_record(BOT).bot_fire = false;
    me.facing = -1;
    bot_aim(BOT);
    EXPECT_FALSE(bot_record(BOT).bot_fire) << t;
    EXPECT_EQ(me.facing, -1) << t;
  }
}

// Usable means the slot holds the cost of a shot: 50 cells allow the BFG, 49 leave the blaster,
// which costs nothing. With 60 cells both cell weapons are usable and the hyperblaster ranks
// higher. When no owned weapon is usable, the held one stays.
TEST_F(AimTest, BestWeaponIsTheOwnedUsableOneOfHighestPriority) {
  struct Case {
    const char* name;
    std::vector<int> owned;
    int ammo_slot, ammo;
    int held;
    int best;
  } cases[] = {
      {"blaster only", {1}, 0, 0, 1, 1},
      {"rail gun with slugs", {1, 9}, 5, 1, 1, 9},
      {"rail gun without slugs", {1, 9}, 0, 0, 1, 1},
      {"grenade launcher ranks below the blaster", {1, 6}, 3, 10, 1, 1},
      {"BFG with 50 cells", {1, 0}, 6, 50, 1, 0},
      {"BFG with 49 cells", {1, 0}, 6, 49, 1, 1},
      {"chaingun over machine gun", {1, 4, 5}, 2, 50, 1, 5},
      {"hyperblaster shares the BFG's cells", {1, 0, 8}, 6, 60, 1, 8},
      {"nothing owned keeps the held weapon", {}, 0, 0, 4, 4},
      {"no blaster, only an empty shotgun", {2}, 0, 0, 2, 2},
  };
  for (const Case& c : cases) {
    TPlayer& me = put_bot(BOT, 10);
    // put_bot hands out the blaster, which would hide the cases without one.
    for (bool& w : me.has_weapon) w = false;
    for (int w : c.owned) me.has_weapon[w] = true;
    me.ammo[c.ammo_slot] = c.ammo;
    me.weapon = c.held;
    EXPECT_EQ(best_weapon(BOT), c.best) << c.name;
  }
}

}  // namespace
