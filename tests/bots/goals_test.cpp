// Goal scoring and goal choice on a corridor laid by hand, where the path
// cost between two columns is the number of columns between them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "bots_fixture.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// Each test lays items and players into the global world, calls bot_choose_goal for this one bot,
// then reads two results: the scored candidates in bots.goals, and the goal, target and path in
// the bot's own record. Nothing is passed between them directly, so a test must start from fresh()
// state. The slot number itself counts in the scores: an enemy's expected score ends in -10 * BOT,
// here -20.
constexpr int BOT = 2;
constexpr int BOT_COL = 10;
// Longer than the farthest reachable item, at column 10 + 250 = 260. The path test also relies on
// columns past 300 having no node.
constexpr int CORRIDOR = 300;

class GoalsTest : public BotsTest {
 protected:
  void SetUp() override {
    BotsTest::SetUp();
    fresh();
  }
  // Also run before every row of the score table, so nothing laid for one row is a candidate in
  // the next. The reset comes first because it would wipe what the other lines set up.
  void fresh() {
    reset_game_state();
    session.game_mode = MODE_SINGLE;
    corridor(CORRIDOR);
    put_bot(BOT, BOT_COL);
  }

  // Finds a candidate in the list the last choice left behind, or null if that object was not
  // listed. Candidates count from 0, unlike the items, which the tests number from 1. Scores below
  // zero are listed too, so a null result does not mean a poor score.
  static const TBotGoal* candidate(int kind, int index) {
    for (int i = 0; i < bots.goal_count; ++i)
      if (bots.goals[i].kind == kind && bots.goals[i].index == index) return &bots.goals[i];
    return nullptr;
  }
  static TWeaponItem& weapon_item(int i, int weapon, int col) {
    TWeaponItem& it = lay(world.weapon_items, world.weapon_item_count, i, col);
    it.weapon = weapon;
    return it;
  }
  static TAmmoItem& ammo_item(int i, int col) {
    TAmmoItem& it = lay(world.ammo_items, world.ammo_item_count, i, col);
    it.slot = 1;
    return it;
  }
  static THealthItem& health_item(int i, int col) {
    THealthItem& it = lay(world.health_items, world.health_item_count, i, col);
    it.value = 10;
    return it;
  }
  static TArmorItem& armour_item(int i, int armour_class, int col) {
    TArmorItem& it = lay(world.armor_items, world.armor_item_count, i, col);
    it.armor_class = armour_class;
    return it;
  }
  // Places the player the way a bot is placed, then clears bot_auto, the field the script test
  // clears to stop a bot choosing goals of its own.
  static TPlayer& enemy(int q, int col) {
    TPlayer& e = put_bot(q, col);
    bot_record(q).bot_auto = 0;
    return e;
  }
  // cx counts map cells 10 wide, not graph columns 3.125 wide. The flag at cell 20 is taken at x
  // 10 * 20 - 1 = 199, which rounds to column 64. No carrier is set here; a test does that itself.
  static void flag_base(int f, int cx) {
    world.team_flags[f].present = true;
    world.team_flags[f].home_x = cx;
    world.team_flags[f].home_y = FLOOR_ROW - 1;
  }
};

// One row of the table: lay changes the fresh world, and kind with index names the candidate whose
// score is compared.
struct ScoreCase {
  std::string name;
  std::function<void(TPlayer& me)> lay;
  int kind, index;
  std::function<int()> score;  // run with the generator seeded as for the choice
};

// Marks an expected score without a random part, in contrast to the rows that call random_int.
int fixed(int v) { return v; }

TEST_F(GoalsTest, CandidatesAreScoredByTheTable) {
  using G = GoalsTest;
  const ScoreCase cases[] = {
      {"health near, hurt",
       [](TPlayer& me) {
         G::health_item(1, BOT_COL + 20);
         me.health = 60;
       },
       GOAL_HEALTH, 1, [] { return fixed(250 + 140 + 30 + 50 + 50); }},
      {"health far, badly hurt, armoured",
       [](TPlayer& me) {
         G::health_item(1, BOT_COL + 120);
         me.health = 20;
         me.armour = 160;
       },
       GOAL_HEALTH, 1, [] { return fixed(30 + 4 * 50 - 10 - 10 - 40); }},
      {"health at full health", [](TPlayer&) { G::health_item(1, BOT_COL + 5); }, GOAL_HEALTH, 1,
       [] { return fixed(-3000); }},
      {"armour class 2, some worn",
       [](TPlayer& me) {
         G::armour_item(1, 2, BOT_COL + 80);
         me.armour = 60;
       },
       GOAL_ARMOUR, 1, [] { return fixed(140 + 30 + 10 + 10 + 85); }},
      {"armour class 3, none worn", [](TPlayer&) { G::armour_item(2, 3, BOT_COL - 5); }, GOAL_ARMOUR, 2,
       [] { return fixed(250 + 140 + 30 + 30 + 139); }},
      {"armour no better than worn",
       [](TPlayer& me) {
         G::armour_item(1, 1, BOT_COL + 3);
         me.armour = 100;
       },
       GOAL_ARMOUR, 1, [] { return fixed(-1000); }},
      {"rail gun at 50 frames, holding the blaster", [](TPlayer&) { G::weapon_item(1, W_RAIL, BOT_COL + 50); },
       GOAL_WEAPON, 1, [] { return fixed(100 + 30 + 120 + 135); }},
      {"rocket launcher near, holding a shotgun",
       [](TPlayer& me) {
         G::weapon_item(3, W_ROCKETS, BOT_COL + 10);
         me.has_weapon[2] = true;
         me.weapon = 2;
       },
       GOAL_WEAPON, 3, [] { return fixed(250 + 100 + 30 + 90); }},
      {"dropped rocket launcher near, holding the blaster",
       [](TPlayer&) {
         world.dropped_weapons[4] =
             TDroppedWeapon{W_ROCKETS, 300, col_x(BOT_COL + 10), double(ITEM_Y), 0, 0, false, true};
       },
       GOAL_DROPPED_WEAPON, 4, [] { return fixed(550 + 520 + 90); }},
      {"dropped BFG far, holding a shotgun",
       [](TPlayer& me) {
         // Comes to -960, yet the row still expects the candidate in the list: a score below zero
         // only keeps it from becoming the goal.
         world.dropped_weapons[1] = TDroppedWeapon{W_BFG, 300, col_x(BOT_COL + 250), double(ITEM_Y), 0, 0, false, true};
         me.weapon = 2;
       },
       GOAL_DROPPED_WEAPON, 1, [] { return fixed(-1000 + 40); }},
      {"ammunition very near", [](TPlayer&) { G::ammo_item(1, BOT_COL + 10); }, GOAL_AMMO, 1,
       [] { return fixed(100 + 250 + 100 + 30); }},
      {"ammunition near", [](TPlayer&) { G::ammo_item(1, BOT_COL + 20); }, GOAL_AMMO, 1,
       [] { return fixed(250 + 100 + 30); }},
      {"the quad",
       [](TPlayer&) {
         world.quad.present = true;
         world.quad.x = item_x(BOT_COL + 50);
         world.quad.y = ITEM_Y;
       },
       GOAL_QUAD, 1, [] { return fixed(150 + 150 + 120); }},
      {"an enemy within reach",
       [](TPlayer& me) {
         G::enemy(1, BOT_COL + 30);
         me.has_weapon[9] = true;
         me.weapon = 9;
         me.armour = 100;
       },
       GOAL_ENEMY, 1, [] { return fixed(20 + 130 + 60 + 30 + 80 + 150 - 10 * BOT); }},
      {"an enemy right next to the bot, both with blasters", [](TPlayer&) { G::enemy(1, BOT_COL + 10); }, GOAL_ENEMY, 1,
       [] { return fixed(20 + 130 + 60 + 30 - 250 + 150 - 760 - 10 * BOT); }},
      {"an enemy with the bot's flag",
       [](TPlayer& me) {
         me.team = 1;
         G::flag_base(1, 60);
         // The carrier is a player slot, so it has to match the enemy laid in slot 3 on the next
         // line.
         world.team_flags[1].carrier = 3;
         TPlayer& e = G::enemy(3, BOT_COL + 200);
         e.team = 2;
         e.health = 40;
         e.armour = 50;
         e.weapon = 7;
       },
       GOAL_ENEMY, 3, [] { return fixed(20 + 200 + 30 + 30 - 400 - 250 - 10 * BOT); }},
      {"a take point, on a team map without team scoring",
       [](TPlayer& me) {
         me.team = 1;
         level.team_game = true;
         world.take_points[1] = TTakePoint{0, 10, FLOOR_ROW - 1, 2, 0};  // (105, 200): column 34
         world.take_point_count = 1;
       },
       GOAL_TAKE_POINT, 1, [] { return random_int(300) - 200 + 150 + 180 + 120 + 100; }},
      {"an enemy flag at its base",
       [](TPlayer& me) {
         me.team = 1;
         G::flag_base(2, 20);  // (199, 200): column 64
       },
       GOAL_ENEMY_FLAG, 2, [] { return random_int(250) + 150 + 120; }},
      {"the own base, carrying an enemy flag",
       [](TPlayer& me) {
         me.team = 1;
         G::flag_base(1, 5);  // (55, 200): column 18
         G::flag_base(2, 25);
         world.team_flags[2].carrier = BOT;
       },
       GOAL_OWN_BASE, 2, [] { return random_int(250) + 200 + 400 + 150 + 120; }},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    c.lay(world.players[BOT]);
    // Seeded twice with the same number, so that the expected score and the choice draw the same
    // random values. Without the second call the choice would go on from where score() stopped.
    random_seed(99);
    const int expected = c.score();
    random_seed(99);
    bot_choose_goal(BOT);
    const TBotGoal* g = candidate(c.kind, c.index);
    // A missing candidate ends the whole test, leaving the later rows unrun, because the next line
    // reads through the pointer; a wrong score only fails its own row.
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->score, expected);
  }
}

TEST_F(GoalsTest, ABotWithoutATeamHasNoFlagToWinBackOrBringHome) {
  flag_base(1, 40);
  flag_base(2, 60);
  world.team_flags[1].carrier = 1;    // the enemy has flag 1
  world.team_flags[2].carrier = BOT;  // and the bot flag 2
  TPlayer& e = enemy(1, BOT_COL + 200);
  e.team = 2;
  bot_choose_goal(BOT);
  const TBotGoal* g = candidate(GOAL_ENEMY, 1);
  ASSERT_NE(g, nullptr);
  // Adds up to -70, with no part for the flag this enemy carries.
  EXPECT_EQ(g->score, 20 + 30 - 250 + 150 - 10 * BOT);
  for (int f = 1; f <= 3; ++f) EXPECT_EQ(candidate(GOAL_OWN_BASE, f), nullptr);
}

TEST_F(GoalsTest, TheEnemyWithAClearShotAndTheBestScoreIsTheTarget) {
  TPlayer& right = enemy(1, BOT_COL + 20);
  right.health = 20;  // the better score
  // Column 1 is on the bot's other side, at about x 3 against his 31, so the wall laid later at x
  // 60..69 hides only enemy 1, at about x 94.
  enemy(3, 1);
  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_target, 1);

  // A wall between them hides the better one.
  column(6, FLOOR_ROW - 5, FLOOR_ROW, CELL_WALL);  // x 60..69
  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_target, 3);

  // Team mates are neither targets nor goals; enemies in the air are targets only.
  world.players[BOT].team = 1;
  world.players[3].team = 1;
  world.players[1].airborne = true;
  // The wall has to go again, or enemy 1 would be hidden and could not show that an airborne enemy
  // is still a target.
  column(6, FLOOR_ROW - 5, FLOOR_ROW, CELL_EMPTY);
  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_target, 1);
  EXPECT_EQ(candidate(GOAL_ENEMY, 1), nullptr);
  EXPECT_EQ(candidate(GOAL_ENEMY, 3), nullptr);
}

TEST_F(GoalsTest, TheBestReachableCandidateBecomesTheGoalWithItsPath) {
  ammo_item(1, BOT_COL + 20);             // 380
  weapon_item(1, W_RAIL, BOT_COL + 50);   // 385
  weapon_item(2, W_RAIL, CORRIDOR + 20);  // no node under it
  // Node 301 has no links, and the grid entry lets the lookup find it. Weapon 3 thus stands on a
  // real node and is dropped for want of a path, while weapon 2 has no node at all.
  bots.nav_node_count = CORRIDOR + 1;     // an island node nobody reaches
  bots.nav_nodes[CORRIDOR + 1] = TNavNode{};
  bots.nav_nodes[CORRIDOR + 1].col = CORRIDOR + 5;
  bots.nav_nodes[CORRIDOR + 1].row = FLOOR_ROW;
  bots.nav_grid.set(CORRIDOR + 5, FLOOR_ROW, CORRIDOR + 1);
  weapon_item(3, W_BFG, CORRIDOR + 5);
  bot_choose_goal(BOT);

  EXPECT_EQ(candidate(GOAL_WEAPON, 2), nullptr);
  EXPECT_EQ(candidate(GOAL_WEAPON, 3), nullptr);
  const TBot& me = bot_record(BOT);
  EXPECT_EQ(me.bot_goal_kind, GOAL_WEAPON);
  EXPECT_EQ(me.bot_goal_index, 1);
  EXPECT_EQ(me.bot_goal_score, 385);
  // 50 moves and the start make 51 steps. They run from the goal at step 1 back to the start at
  // step 51, where the cursor begins.
  ASSERT_EQ(me.bot_path.count, 51);
  EXPECT_EQ(me.bot_path.cursor, 51);
  EXPECT_EQ(me.bot_path.steps[1].node, node(BOT_COL + 50));
  EXPECT_EQ(me.bot_path.steps[51].node, node(BOT_COL));
  // Moves are stored with 20 added: 24 is move 4, one column to the right, and leads from the
  // start to step 50.
  EXPECT_EQ(me.bot_path.steps[50].move, 24);
  EXPECT_EQ(me.bot_path.steps[0].move, 0);
}

TEST_F(GoalsTest, OfEqualScoresTheFirstWinsAndALowerScoreNeverReplacesTheGoal) {
  // Moved to column 40 so that the ammunition at 60 and at 20 is 20 columns away on either side
  // and both score 380. From column 10 there is no room for that on the left.
  TPlayer& me = put_bot(BOT, 40);
  ammo_item(1, 60);
  ammo_item(2, 20);
  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_goal_index, 1);
  EXPECT_EQ(bot_record(BOT).bot_goal_score, 380);

  weapon_item(1, W_SHOTGUN, 100);  // 100 + 30 + 120 + 60 = 310
  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_goal_kind, GOAL_AMMO);

  health_item(1, 41);
  me.health = 30;  // 420 + 150
  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_goal_kind, GOAL_HEALTH);
  EXPECT_EQ(bot_record(BOT).bot_goal_score, 570);
}

// The item is listed as a candidate, but a score must be above zero to become the goal, so score
// and path stay empty.
TEST_F(GoalsTest, NothingScoringAboveZeroLeavesTheBotWithoutAGoal) {
  health_item(1, BOT_COL + 5);  // full health: -3000
  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_goal_score, 0);
  EXPECT_EQ(bot_record(BOT).bot_path.count, 0);
}

TEST_F(GoalsTest, UnderScriptControlTheBotWalksOnlyToTheScriptsWayPoint) {
  TPlayer& me = world.players[BOT];
  bot_record(BOT).bot_auto = 0;
  // Two columns away, this would score well for a bot that chooses for himself, so the 0 below
  // shows that the choice was really withheld.
  ammo_item(1, BOT_COL + 2);
  level.way_points[1] = TWayPoint{item_x(BOT_COL + 80), ITEM_Y};
  level.way_point_count = 1;

  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_goal_score, 0);  // no goal of its own

  bot_record(BOT).bot_script_point = 1;
  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_goal_kind, GOAL_WAY_POINT);
  EXPECT_EQ(bot_record(BOT).bot_goal_score, 10000);
  EXPECT_EQ(bot_record(BOT).bot_path.steps[1].node, node(BOT_COL + 80));

  // Renewed in every turn, from where the bot is now.
  me.x = col_x(BOT_COL + 30);
  bot_choose_goal(BOT);
  EXPECT_EQ(bot_record(BOT).bot_path.count, 51);

  // A way point the map does not have is no goal.
  for (int w : {2, 255, 256, 100000, -1}) {
    // Cleared in every round, since the goal from the valid way point would otherwise still stand
    // and hide whether the bad number was refused. The first one, 2, is just past way_point_count.
    bot_record(BOT).bot_goal_score = 0;
    bot_record(BOT).bot_path.count = 0;
    bot_record(BOT).bot_script_point = w;
    bot_choose_goal(BOT);
    EXPECT_EQ(bot_record(BOT).bot_goal_score, 0) << w;
    EXPECT_EQ(bot_record(BOT).bot_path.count, 0) << w;
  }
}

}  // namespace
