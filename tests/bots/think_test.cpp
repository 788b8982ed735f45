// The bot's frame: turns of goal choice, dropping goals, following the path
// with the moves, the fire wish, and a bot that walks to an item for real.
#include <set>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bots_fixture.h"
#include "level/map_file.h"
#include "modes/prepare.h"
#include "world/events.h"
#include "world/items.h"
#include "world/lifecycle.h"
#include "world/map_entry.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// Every test in this fixture starts on a laid corridor of 100 columns with one bot counted. With a
// count of one, each frame is that bot's turn to choose a goal, so tests that must keep goal
// choice out raise num_bots.
class ThinkTest : public BotsTest {
 public:
  void SetUp() override {
    BotsTest::SetUp();
    corridor(100);
    bots.num_bots = 1;
  }
  static TAmmoItem& ammo_at(int col) {
    TAmmoItem& it = lay(world.ammo_items, world.ammo_item_count, world.ammo_item_count + 1, col);
    it.slot = 1;
    return it;
  }
  // A path laid from the bot's node to `goal`, as the goal choice stores it.
  static void give_path(int p, int goal_col) {
    TPlayer& pl = world.players[p];
    // The distances are measured from the bot's own node and must be computed before the
    // extraction, which follows them to the goal. Both calls work on the shared navigation state,
    // so the path in bots.path is stored in the bot's record before another search can replace it.
    nav_compute_distances(nav_node_at(pl.x, pl.y));
    nav_extract_path(bots.path, node(goal_col), nav_node_at(pl.x, pl.y));
    bot_store_path(p, bots.path);
    TBot& bot = bot_record(p);
    bot.bot_goal_score = 100;
    bot.bot_goal_kind = GOAL_WAY_POINT;  // a goal that is never gone
    bot.bot_goal_index = 1;
  }
};

// With three bots a slot chooses on the frames where frame % 3 equals its offset from the first
// bot, not its slot number. Slot 3 is offset 1 when the bots start at 2, so it chooses on frames
// 1, 4 and 7, but offset 0 when they start at 3, which gives frames 0, 3 and 6.
TEST_F(ThinkTest, BotsChooseGoalsInTurn) {
  struct Schedule {
    int first_bot;
    std::vector<int> slots;
  } schedules[] = {{2, {2, 3, 4}}, {3, {3, 4, 5}}};
  ammo_at(50);
  for (const Schedule& s : schedules) {
    bots.num_bots = 3;
    for (int f = 0; f < 9; ++f)
      for (size_t k = 0; k < s.slots.size(); ++k) {
        const int p = s.slots[k];
        put_bot(p, 20 + 20 * static_cast<int>(k));
        TBot& bot = bot_record(p);
        // Score and path are emptied before each step, so a positive score afterwards can only
        // come from a choice made in this very step and not from an earlier frame.
        bot.bot_goal_score = 0;
        bot.bot_path.cursor = bot.bot_path.count = 0;
        world.frame_count = f;
        bot_step(p, s.first_bot, s.first_bot + 2);
        const bool chose = bot.bot_goal_score > 0;
        EXPECT_EQ(chose, f % 3 == static_cast<int>(k))
            << "first bot " << s.first_bot << ", slot " << p << ", frame " << f;
      }
  }
}

TEST_F(ThinkTest, ABotOnNoNodeSkipsGoalChoice) {
  ammo_at(50);
  for (int col : {40, 150}) {  // on the corridor, past its end
    put_bot(2, col);
    // No choice of goals leaves a count of -1, so the value still being there shows that the
    // choice was skipped, not merely that it found nothing.
    bots.goal_count = -1;
    bot_think(2);
    EXPECT_EQ(bots.goal_count != -1, col == 40) << col;
    EXPECT_EQ(bot_record(2).bot_goal_score > 0, col == 40) << col;
  }
}

// A goal is checked against the world on each thought. When its item, flag or take point is no
// longer worth going to, the cursor and score go to zero and the last cursor takes the marker
// BOT_PATH_DROPPED. An index beyond the table's count or size counts as gone too.
TEST_F(ThinkTest, GoalsThatAreGoneAreDropped) {
  struct Case {
    std::string name;
    int kind, index;
    void (*lay)();
    bool dropped;
  } cases[] = {
      {"health item taken", GOAL_HEALTH, 1, [] { world.health_item_count = 1; }, true},
      {"health item there", GOAL_HEALTH, 1,
       [] {
         world.health_item_count = 1;
         world.health_items[1].present = true;
       },
       false},
      {"ammunition taken", GOAL_AMMO, 2,
       [] {
         world.ammo_item_count = 2;
         world.ammo_items[1].present = true;
       },
       true},
      {"armour taken", GOAL_ARMOUR, 1, [] { world.armor_item_count = 1; }, true},
      {"weapon taken", GOAL_WEAPON, 1, [] { world.weapon_item_count = 1; }, true},
      {"weapon beyond the table's count", GOAL_WEAPON, 7,
       [] {
         // The record itself says present, but index 7 lies past the count of 3, so the count has
         // to decide.
         world.weapon_items[7].present = true;
         world.weapon_item_count = 3;
       },
       true},
      {"dropped weapon gone", GOAL_DROPPED_WEAPON, 3, [] {}, true},
      {"dropped weapon there", GOAL_DROPPED_WEAPON, 3, [] { world.dropped_weapons[3].present = true; }, false},
      {"quad held", GOAL_QUAD, 1, [] { world.quad.held = true; }, true},
      {"quad free", GOAL_QUAD, 1, [] { world.quad.present = true; }, false},
      {"take point now the team's", GOAL_TAKE_POINT, 1, [] { world.take_points[1].team = 2; }, true},
      {"take point still the enemy's", GOAL_TAKE_POINT, 1, [] { world.take_points[1].team = 1; }, false},
      {"take point out of the table", GOAL_TAKE_POINT, 200, [] {}, true},
      {"enemy flag carried", GOAL_ENEMY_FLAG, 1, [] { world.team_flags[1].carrier = 4; }, true},
      {"enemy flag at home", GOAL_ENEMY_FLAG, 1, [] {}, false},
      {"way point", GOAL_WAY_POINT, 1, [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The world is cleared before the case lays its items and before the bot is placed, since
    // clearing it later would wipe out both.
    world = WorldState{};
    c.lay();
    TPlayer& pl = put_bot(2, 30);
    TBot& bot = bot_record(2);
    // The bot's team settles the take point cases: a point of team 2 is already his own and is
    // dropped, while one of team 1 is still worth taking.
    pl.team = 2;
    pl.state = ST_AIRBORNE;  // in the air: nothing but the drop is at work
    pl.airborne = true;
    bot.bot_path.count = 9;
    bot.bot_path.cursor = 5;
    bot.bot_goal_score = 300;
    bot.bot_goal_kind = static_cast<uint8_t>(c.kind);
    bot.bot_goal_index = static_cast<uint8_t>(c.index);
    bot_think(2);
    EXPECT_EQ(bot.bot_path.cursor, c.dropped ? 0 : 5);
    EXPECT_EQ(bot.bot_goal_score, c.dropped ? 0 : 300);
    EXPECT_EQ(bot.bot_last_cursor, c.dropped ? BOT_PATH_DROPPED : 0);
  }
}

// The cursor being equal to the one remembered from the last thought means the bot made no
// progress. Off the step's node as well, he gives up the path and its score instead of waiting
// there for good.
TEST_F(ThinkTest, ABotStandingTwiceOnTheSameStepDropsItsPath) {
  put_bot(2, 30);
  TBot& bot = bot_record(2);
  give_path(2, 40);
  bot.bot_path.cursor = 6;  // a step that is not where he stands
  bot.bot_last_cursor = 6;
  world.frame_count = 1;
  // With two bots, slot 2 chooses on even frames. On frame 1 no new goal can be chosen in the same
  // call and hide the drop.
  bots.num_bots = 2;  // not his turn
  bot_think(2);
  EXPECT_EQ(bot.bot_path.cursor, 0);
  EXPECT_EQ(bot.bot_goal_score, 0);
}

// The walk to an enemy ends once he is less than 40 pixels away sideways, on either side. Offsets
// of 30 and -39 clear the cursor and the goal kind, while 41 leaves the cursor at 4 and the goal
// in place.
TEST_F(ThinkTest, AnEnemyWithinReachEndsTheWalkToHim) {
  for (double dx : {30.0, -39.0, 41.0}) {
    TPlayer& pl = put_bot(2, 30);
    TBot& bot = bot_record(2);
    pl.state = ST_AIRBORNE;
    pl.airborne = true;
    bot.bot_path.cursor = 4;
    bot.bot_goal_kind = GOAL_ENEMY;
    bot.bot_goal_index = 5;
    TPlayer& e = put_bot(5, 0);
    e.x = pl.x + dx;
    e.y = pl.y + 5;
    bot_think(2);
    const bool close = std::abs(dx) < 40;
    EXPECT_EQ(bot.bot_path.cursor, close ? 0 : 4) << dx;
    EXPECT_EQ(bot.bot_goal_kind, close ? 0 : GOAL_ENEMY) << dx;
  }
}

// The path from column 10 to 13 holds four nodes, the start included. Each call of bot_step
// carries the bot one node further, so columns 11, 12 and 13 come up in three steps, and the five
// steps after that leave him standing on the goal.
TEST_F(ThinkTest, TheBotWalksItsPathStepByStepAndStopsAtTheGoal) {
  bots.num_bots = 2;  // bot 2 chooses on even frames only
  TPlayer& pl = put_bot(2, 10);
  TBot& bot = bot_record(2);
  give_path(2, 13);
  ASSERT_EQ(bot.bot_path.count, 4);
  std::vector<int> cols;
  // Stepping over odd frames alone keeps the bot out of its turn, so a new goal cannot start it
  // walking again after it arrives.
  for (int f = 1; f <= 15; f += 2) {
    world.frame_count = f;
    bot_step(2, 2, 2);
    cols.push_back(round_half_even(pl.x / nav_cell_width));
  }
  EXPECT_EQ(cols, (std::vector<int>{11, 12, 13, 13, 13, 13, 13, 13}));
  EXPECT_EQ(bot.bot_move, 0);
  EXPECT_EQ(bot.bot_path.cursor, 0);
  EXPECT_EQ(bot.bot_goal_score, 0);  // free to choose again in its next turn

  // Pushed off the path, the bot gives it up.
  give_path(2, 20);
  // Column 50 is on no step of the path from 13 to 20, so the next step finds the bot off its path
  // and clears the cursor.
  pl.x = col_x(50);
  world.frame_count = 1;
  bot_step(2, 2, 2);
  EXPECT_EQ(bot.bot_path.cursor, 0);
}

// The moves 2, 4 and 5 are finished after they act, and bot_move is back at 0. The jumps 6 and 7
// remain in bot_move as the move plus 20, that is 26 and 27, and so carry on while the bot is in
// the air.
TEST_F(ThinkTest, WalkingMovesActOnceAndTheHeldJumpsGoOn) {
  struct Case {
    int move, held_after;
  } cases[] = {{4, 0}, {5, 0}, {2, 0}, {6, 26}, {7, 27}};
  for (const Case& c : cases) {
    corridor(100);
    // The corridor is laid afresh for each case because its links are changed here. Slot 4 is
    // emptied before the join, so that the path to column 31 has to use the move under test.
    bots.nav_nodes[node(30)].links[4] = TNavLink{};
    join(node(30), c.move, node(31), 1);
    put_bot(2, 30);
    TBot& bot = bot_record(2);
    give_path(2, 31);
    world.frame_count = 0;
    for (int f = 0; f < 3; ++f) bot_step(2, 2, 2);  // the take-off keeps the bot off the ground
    EXPECT_EQ(bot.bot_move, c.held_after) << "move " << c.move;
  }
}

TEST_F(ThinkTest, ARespawnOrAResetStartsTheBotOffItsPath) {
  level.spawn_count = 1;
  level.spawn_points[1] = TSpawnPoint{95, 195};
  for (bool respawn : {true, false}) {
    put_bot(2, 30);
    give_path(2, 40);
    TBot& bot = bot_record(2);
    // Cursor and move get values other than zero, so the zeros expected below must come from the
    // respawn or the reset. The score of 100 set by give_path shows that the goal fields are not
    // touched.
    bot.bot_path.cursor = 12;
    bot.bot_move = 26;
    if (respawn)
      respawn_player(2, 1);
    else
      reset_player_dead(2);
    EXPECT_EQ(bot_record(2).bot_path.cursor, 0) << respawn;
    EXPECT_EQ(bot_record(2).bot_move, 0) << respawn;
    EXPECT_EQ(bot_record(2).bot_goal_score, 100) << respawn;  // the rest is kept
  }
}

TEST_F(ThinkTest, TheFireWishOfDeadBotsAndTheAutomaticWeapons) {
  struct Case {
    int weapon;
    int release_chance;  // 1 in n per frame; 0: one shot per decision
  } cases[] = {{W_SHOTGUN, 0}, {W_CHAINGUN, 45}, {W_HYPERBLASTER, 35}};
  for (const Case& c : cases)
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      TPlayer& pl = put_bot(2, 30);
      TBot& bot = bot_record(2);
      pl.alive = false;
      pl.health = 0;
      pl.weapon = c.weapon;
      bot.bot_fire = true;
      random_seed(seed);
      // This repeats the draws of bot_step in the same order. The short circuit matters: the
      // shotgun has no release chance and takes one draw, while the chaingun takes two, first 1 in
      // 45 to let go and then 1 in 30 to fire. An added or swapped draw in the bot's code breaks
      // the comparison.
      const bool keeps = c.release_chance != 0 && random_int(c.release_chance) != 0;
      const bool wants = random_int(30) == 1;
      // The seed is set again so that bot_step sees the same numbers the expectation was worked
      // out from.
      random_seed(seed);
      world.player_inputs[2][IN_FIRE] = false;
      bot_step(2, 2, 2);
      ASSERT_EQ(bot.bot_fire, keeps || wants) << "weapon " << c.weapon << ", seed " << seed;
      ASSERT_TRUE(world.player_inputs[2][IN_FIRE]);  // a dead bot's respawn request
    }
}

TEST_F(ThinkTest, TwoBotsOnOneSpotThinkAboutHalfOfTheFrames) {
  for (int stacked : {0, 1}) {
    for (int p = 2; p <= 3; ++p) {
      // Unstacked, the bots stand at columns 30 and 50; stacked, the factor is zero and both stand
      // at 30.
      TPlayer& pl = put_bot(p, 30 + 20 * (1 - stacked) * (p - 2));
      pl.team = 1;
      pl.aim = 0;  // each thought without a target turns the aim one step towards level
    }
    for (int f = 0; f < 40; ++f) {
      world.frame_count = f;
      for (int p = 2; p <= 3; ++p) bot_step(p, 2, 3);
    }
    for (int p = 2; p <= 3; ++p) {
      const int thoughts = world.players[p].aim;
      if (stacked) {
        // The skipping is random, so the count is only held within a wide band around half of 40,
        // from 9 to 31. Bots standing apart must think on all 40 frames.
        EXPECT_GT(thoughts, 8) << p;
        EXPECT_LT(thoughts, 32) << p;
      } else {
        EXPECT_EQ(thoughts, 40) << p;
      }
    }
  }
}

#ifdef ALLOC_COUNTER
TEST_F(ThinkTest, SevenBotsDecideWithoutAllocating) {
  for (int i = 0; i < 10; ++i) ammo_at(5 + 9 * i);
  for (int p = 2; p <= 8; ++p) put_bot(p, 10 * p);
  bots.num_bots = 7;
  auto frame = [] {
    ++world.frame_count;
    for (int p = 2; p <= 8; ++p) bot_step(p, 2, 8);
  };
  // One frame runs before counting starts, so that allocations made on first use are not held
  // against the bots. The 20 counted frames then give each of the seven bots at least two turns of
  // goal choice.
  frame();
  alloc_counter::allocations = 0;
  alloc_counter::counting = true;
  for (int f = 0; f < 20; ++f) frame();
  alloc_counter::counting = false;
  EXPECT_EQ(alloc_counter::allocations, 0);
}
#endif

// The real thing: the graph built from the physics, and a bot stepped with
// the world until it holds the rail gun lying further along.
class WalkToItemTest : public BotsTest {};

TEST_F(WalkToItemTest, ABotWalksAndJumpsToAnItem) {
  struct MapCase {
    const char* name;
    void (*lay)();
    int item_row;  // the cell the item lies in, above its floor
  } maps[] = {
      {"flat floor", [] { row(FLOOR_ROW, 0, 60, CELL_WALL); }, FLOOR_ROW - 1},
      {"a step up to a higher floor",
       [] {
         row(FLOOR_ROW, 0, 30, CELL_WALL);
         column(31, FLOOR_ROW - 3, FLOOR_ROW, CELL_WALL);
         row(FLOOR_ROW - 3, 31, 60, CELL_WALL);
       },
       FLOOR_ROW - 4},
  };
  for (const MapCase& m : maps) {
    SCOPED_TRACE(m.name);
    reset_game_state();
    session.game_mode = MODE_SINGLE;
    level.map_w = 60;
    level.map_h = 25;
    m.lay();
    // The graph is derived from the map, so the size and the cells must be in place before it is
    // built.
    build_nav_graph();
    TWeaponItem& rail = world.weapon_items[1];
    rail.weapon = W_RAIL;
    rail.present = true;
    rail.x = 10 * 45 + 5;
    rail.y = 10 * m.item_row + 1;
    world.weapon_item_count = 1;
    bots.num_bots = 1;
    TPlayer& bot = put_bot(2, 10);

    int frames = 0;
    // The limit of 1000 frames ends the loop if the bot never arrives. It lies well above the 300
    // demanded below, so a slow walk still reports how long it took.
    while (!bot.has_weapon[W_RAIL] && frames < 1000) {
      world.frame_count = ++frames;
      // The order follows a frame: the bot decides, the physics moves him, and then the items look
      // for someone touching them. The cooldown is counted down by hand because this loop runs
      // none of the other frame steps.
      bot_step(2, 2, 2);
      if (bot.alive) move_player(2);
      update_items();
      if (bot.cooldown > 0) --bot.cooldown;
    }
    EXPECT_TRUE(bot.has_weapon[W_RAIL]) << "after " << frames << " frames at x " << bot.x << ", y " << bot.y;
    EXPECT_LT(frames, 300);
    EXPECT_EQ(bot.weapon, W_RAIL);
  }
}

}  // namespace

namespace {

// Three bots on a shipped map, stepped with the world as the frame does:
// they roam the level and pick up what lies on it.
TEST_F(WalkToItemTest, BotsRoamAShippedMapAndTakeWhatLiesOnIt) {
  reset_game_state();
  session.game_mode = MODE_SINGLE;
  ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/arena.yvm")) << last_map_error();
  prepare_level_tables();
  build_nav_graph();
  ASSERT_GT(bots.nav_node_count, 100);
  // A fixed seed makes the spawn points and the bots' random choices the same on each run, so the
  // limits at the end can be exact numbers.
  random_seed(7);
  bots.num_bots = 3;
  for (int p = 2; p <= 4; ++p) {
    world.players[p].skill = 3;
    bot_record(p).bot_auto = 1;
    respawn_player(p, random_int(level.spawn_count) + 1);
  }
  std::set<int> visited[5];
  int pickups = 0;
  for (int f = 1; f <= 3000; ++f) {
    world.frame_count = f;
    for (int p = 2; p <= 4; ++p) bot_step(p, 2, 4);
    for (int p = 2; p <= 4; ++p) {
      TPlayer& pl = world.players[p];
      if (!pl.alive && world.player_inputs[p][IN_FIRE]) respawn_player(p, random_int(level.spawn_count) + 1);
      if (pl.alive) move_player(p);
      if (pl.cooldown > 0) --pl.cooldown;
      // Only nodes reached on the ground count as visited, so flying over a place does not add to
      // the set.
      if (!pl.airborne) visited[p].insert(nav_node_at(pl.x, pl.y));
    }
    for (int p = 2; p <= 4; ++p)
      pickups += world.player_event_flags[p][p][EV_WEAPON_PICKUP] || world.player_event_flags[p][p][EV_AMMO_PICKUP] ||
                 world.player_event_flags[p][p][EV_ARMOUR_PICKUP];
    // Events are cleared after they are counted and before update_items runs. A pickup made there
    // is therefore counted once, on the following frame; clearing after update_items would lose
    // it.
    for (int p = 2; p <= 4; ++p) clear_player_events(p);
    update_items();
  }
  for (int p = 2; p <= 4; ++p) EXPECT_GT(visited[p].size(), 60u) << "bot " << p;
  EXPECT_GT(pickups, 3);
}

}  // namespace
