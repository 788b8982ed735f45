// The goal choice through the level's tables against the search of the
// whole graph: the same costs as far as the scoring tests them, cheapest
// paths, and on situations of seeded matches on the shipped maps the same
// candidates, target and goal.
#include <algorithm>
#include <string>
#include <vector>

#include "bot_match.h"
#include "bots_fixture.h"
#include "modes/single_frame.h"
#include "world/actions.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// The path goes from the start to the goal, each step by its move along a
// link of the graph, and costs what its steps say.
void expect_walkable(const TNavPath& path, int start, int goal, int cost) {
  ASSERT_GE(path.count, 1);
  EXPECT_EQ(path.steps[path.count].node, start);
  EXPECT_EQ(path.steps[path.count].cost, 0);
  EXPECT_EQ(path.steps[1].node, goal);
  EXPECT_EQ(path.steps[1].cost, cost);
  for (int k = path.count - 1; k >= 1; --k) {
    const TNavLink& l = bots.nav_nodes[path.steps[k + 1].node].links[(path.steps[k].move & 255) - ACT_BOT_MOVE];
    ASSERT_EQ(l.target, path.steps[k].node) << "step " << k;
    EXPECT_EQ(path.steps[k].cost - path.steps[k + 1].cost, std::max<int>(l.cost, 1)) << "step " << k;
  }
}

class ChoiceCostsTest : public BotsTest {
 protected:
  // Every start and every node: the choice's cost reads as the whole
  // search's under every cut, and its path is a cheapest one.
  void expect_as_the_whole_search(const std::vector<int>& cuts) {
    const int count = bots.nav_node_count;
    for (int u = 1; u <= count; ++u) {
      nav_compute_distances(u);
      std::vector<int> whole(count + 1);
      for (int v = 0; v <= count; ++v) whole[v] = nav_distance(v);
      for (int v = 0; v <= count; ++v) {
        SCOPED_TRACE("from " + std::to_string(u) + " to " + std::to_string(v));
        nav_choice_begin(u);
        const int got = nav_choice_distance(v, cuts);
        if (whole[v] >= NAV_UNREACHABLE) {
          EXPECT_EQ(got, NAV_UNREACHABLE);
          continue;
        }
        ASSERT_LT(got, NAV_UNREACHABLE);
        for (int c : cuts) EXPECT_EQ(got < c, whole[v] < c) << "cut " << c << ": " << got << " for " << whole[v];
        nav_choice_begin(u);
        nav_choice_path(bots.path, v);
        expect_walkable(bots.path, u, v, whole[v]);
      }
    }
  }
  static void item_at(int col) {
    lay(world.ammo_items, world.ammo_item_count, world.ammo_item_count + 1, col).slot = 1;
  }
};

TEST_F(ChoiceCostsTest, AsTheWholeSearchOnGraphsWithOneWayLinksAndIslands) {
  // 1..30 a corridor walked both ways; a jump from 10 up to a ledge 31..35
  // whose way back is a one-way drop to 25; 36..38 an island nothing leads
  // to, 39 a node only left; items on 3 and 33 and a way point on 37 have
  // tables, the rest is bounded and searched.
  corridor(39);
  join(30, 4, 0, 0);  // the corridor ends at 30
  join(31, 5, 0, 0);
  join(10, 6, 31, 12);
  join(35, 4, 25, 4);
  join(36, 5, 0, 0);
  join(38, 4, 0, 0);
  join(39, 5, 0, 0);
  join(39, 4, 1, 2);  // 39 drops into the corridor, nothing comes back
  item_at(3);
  item_at(33);
  level.way_point_count = 1;
  level.way_points[1].x = item_x(37);
  level.way_points[1].y = ITEM_Y;
  build_nav_tables();
  ASSERT_TRUE(nav_tables_ready());
  expect_as_the_whole_search({3, 10, 20});
  expect_as_the_whole_search({});
}

TEST_F(ChoiceCostsTest, ALevelWhoseCostsMayReachTheCapIsSearchedWhole) {
  // A chain of dear links adds up to more than NAV_UNREACHABLE: the tables
  // would count its far end as reached, the whole search does not.
  hand_graph(20);
  for (int i = 1; i < 20; ++i) join(i, 4, i + 1, 2000);
  item_at(20);
  build_nav_tables();
  EXPECT_FALSE(nav_tables_ready());
  expect_as_the_whole_search({25, 100, 150});
}

struct Outcome {
  std::vector<TBotGoal> candidates;
  int target = 0, score = 0, kind = 0, index = 0;
  TNavPath path;
};

// One choice of bot p from the state as it is, with the tables or with the
// whole search; the bot and the generator are as before afterwards.
Outcome choose(int p, uint32_t seed, bool tables) {
  const TPlayer before = world.players[p];
  const TBot bot_before = bot_record(p);
  random_seed(seed);
  bots.tables_ready = tables;
  bot_choose_goal(p);
  bots.tables_ready = true;
  Outcome o;
  o.candidates.assign(bots.goals, bots.goals + bots.goal_count);
  const TBot& me = bot_record(p);
  o.target = me.bot_target;
  o.score = me.bot_goal_score;
  o.kind = me.bot_goal_kind;
  o.index = me.bot_goal_index;
  o.path = me.bot_path;
  world.players[p] = before;
  bots.bot[p] = bot_before;
  return o;
}

class SeededMatch : public ::testing::TestWithParam<const char*> {};

TEST_P(SeededMatch, ChoicesAreTheWholeSearchsOnSituationsOfPlay) {
  BotMatch match(GetParam());
  ASSERT_TRUE(match.begin(21, 7));
  ASSERT_TRUE(nav_tables_ready());
  int compared = 0, enemies = 0, new_paths = 0;
  for (int f = 0; f < 1200; ++f) {
    timer_run();
    ASSERT_EQ(session.game_mode, MODE_SINGLE) << "frame " << f;
    if (f % 3 != 0) continue;
    for (int p = 2; p <= MAX_ACTIVE_PLAYERS; ++p) {
      const TPlayer& pl = world.players[p];
      const int u = nav_node_at(pl.x, pl.y);
      if (!pl.alive || pl.airborne || u == 0) continue;
      SCOPED_TRACE("frame " + std::to_string(f) + ", bot " + std::to_string(p));
      const uint32_t seed = static_cast<uint32_t>(f * 16 + p);
      const Outcome fast = choose(p, seed, true);
      const Outcome whole = choose(p, seed, false);
      ASSERT_EQ(fast.candidates.size(), whole.candidates.size());
      for (size_t i = 0; i < fast.candidates.size(); ++i) {
        const TBotGoal &a = fast.candidates[i], &b = whole.candidates[i];
        ASSERT_TRUE(a.score == b.score && a.node == b.node && a.kind == b.kind && a.index == b.index)
            << "candidate " << i << ": kind " << int(a.kind) << " index " << int(a.index) << " score " << a.score
            << ", the whole search's " << b.score;
      }
      EXPECT_EQ(fast.target, whole.target);
      ASSERT_EQ(fast.kind, whole.kind);
      EXPECT_EQ(fast.index, whole.index);
      EXPECT_EQ(fast.score, whole.score);
      ASSERT_EQ(fast.path.count > 0, whole.path.count > 0);
      if (whole.path.count > 0 && whole.score != bot_record(p).bot_goal_score) {
        ++new_paths;
        const TNavStep& goal = whole.path.steps[1];
        expect_walkable(fast.path, u, goal.node, goal.cost);
      }
      ++compared;
      enemies += whole.kind == GOAL_ENEMY;
    }
  }
  // The situations held enemies to chase and new paths to take.
  EXPECT_GT(compared, 500);
  EXPECT_GT(enemies, 0);
  EXPECT_GT(new_paths, 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, SeededMatch,
                         ::testing::Values("bigmap.yvm", "ctf.yvm", "takep.yvm", "team.yvm", "m094.yvm",
                                           "scenario.yvm"),
                         [](const auto& param_info) {
                           const std::string file = param_info.param;
                           return file.substr(0, file.find('.'));
                         });

}  // namespace
