// Shortest paths over graphs laid by hand.
#include <algorithm>
#include <vector>

#include "bots_fixture.h"

namespace {

using PathsTest = BotsTest;

struct Link {
  int from, move, to, cost;
};

struct RouteCase {
  const char* name;
  std::vector<Link> links;
  int goal;
  int dist;
  std::vector<int> nodes;  // goal first, start last
};

TEST_F(PathsTest, TheCheaperRouteWins) {
  const RouteCase cases[] = {
      {"fewer frames over more nodes", {{1, 2, 4, 50}, {1, 4, 2, 1}, {2, 4, 3, 1}, {3, 4, 4, 1}}, 4, 3, {4, 3, 2, 1}},
      {"cheap first hop, dear second", {{1, 4, 2, 1}, {2, 4, 4, 40}, {1, 6, 3, 10}, {3, 1, 4, 5}}, 4, 15, {4, 3, 1}},
      {"found late, after a dear route",
       {{1, 6, 5, 100}, {1, 4, 2, 2}, {2, 4, 3, 2}, {3, 4, 4, 2}, {4, 4, 5, 2}},
       5,
       8,
       {5, 4, 3, 2, 1}},
      {"a loop back costs nothing", {{1, 4, 2, 3}, {2, 5, 1, 3}, {2, 1, 2, 30}, {2, 4, 3, 3}}, 3, 6, {3, 2, 1}},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    hand_graph(6);
    for (const Link& l : c.links) join(l.from, l.move, l.to, l.cost);
    nav_compute_distances(1);
    EXPECT_EQ(nav_distance(c.goal), c.dist);

    TNavPath& path = bots.path;
    nav_extract_path(path, c.goal, 1);
    ASSERT_EQ(path.count, static_cast<int>(c.nodes.size()));
    for (int k = 1; k <= path.count; ++k) {
      const int n = path.steps[k].node;
      EXPECT_EQ(n, c.nodes[k - 1]) << "step " << k;
      EXPECT_EQ(path.steps[k].cost, nav_distance(n));
      if (k == path.count) continue;
      // The move of step k leads from the node of step k + 1 to it.
      const int from = path.steps[k + 1].node;
      const int move = path.steps[k].move - 20;
      ASSERT_GE(move, 1);
      EXPECT_EQ(link(from, move).target, n);
    }
  }
}

TEST_F(PathsTest, PathToItsOwnStartIsOneStep) {
  corridor(5);
  nav_compute_distances(3);
  nav_extract_path(bots.path, 3, 3);
  ASSERT_EQ(bots.path.count, 1);
  EXPECT_EQ(bots.path.steps[1].node, 3);
  EXPECT_EQ(bots.path.steps[1].cost, 0);
}

TEST_F(PathsTest, UnreachedGoalsGiveAnEmptyPathAndTheSearchForgetsTheLastOne) {
  hand_graph(6);  // 1..5 a corridor, 6 with no links either way
  for (int i = 1; i < 5; ++i) {
    join(i, 4, i + 1, 1);
    join(i + 1, 5, i, 1);
  }

  nav_compute_distances(1);
  EXPECT_EQ(nav_distance(5), 4);
  EXPECT_EQ(nav_distance(6), NAV_UNREACHABLE);

  // From the isolated node nothing else is reached, and nothing of the last
  // search's routes is left to walk.
  nav_compute_distances(6);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(nav_distance(n), NAV_UNREACHABLE) << n;
    EXPECT_EQ(bots.nav_dist[n].prev, 0) << n;
    EXPECT_EQ(bots.nav_dist[n].move, 0) << n;
  }
  EXPECT_EQ(nav_distance(6), 0);

  TNavPath& path = bots.path;
  path.count = 7;
  path.cursor = 3;
  path.steps[0] = TNavStep{1, 2, 3};
  nav_extract_path(path, 5, 6);
  EXPECT_EQ(path.count, 0);
  EXPECT_EQ(path.cursor, 0);
  EXPECT_EQ(path.steps[0].move, 0);

  // A start or goal that is no node: nothing reached, nothing walked.
  for (int start : {0, -3, 7, 20000}) {
    nav_compute_distances(start);
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(nav_distance(n), NAV_UNREACHABLE) << start;
  }
  nav_compute_distances(1);
  for (int goal : {0, -1, 7, 30000}) {
    EXPECT_EQ(nav_distance(goal), NAV_UNREACHABLE);
    nav_extract_path(path, goal, 1);
    EXPECT_EQ(path.count, 0) << goal;
  }
}

TEST_F(PathsTest, AFullTableOfNodesImprovedManyTimesPerRound) {
  // Node i reaches i+1..i+7, the longer hops cheaper per node: every node
  // improves several times in one round, and the cheapest route to the last
  // node is long in frames beyond what 16 bits could add up.
  hand_graph(MAX_NAV_NODES);
  for (int i = 1; i <= MAX_NAV_NODES; ++i)
    for (int k = 1; k <= NAV_MOVES; ++k)
      if (i + k <= MAX_NAV_NODES) join(i, k, i + k, 8 - k + 20);
  nav_compute_distances(1);

  std::vector<int> best(MAX_NAV_NODES + 1, 1 << 30);
  best[1] = 0;
  for (int i = 1; i <= MAX_NAV_NODES; ++i)
    for (int k = 1; k <= NAV_MOVES && i + k <= MAX_NAV_NODES; ++k)
      best[i + k] = std::min(best[i + k], best[i] + 8 - k + 20);
  for (int i = 1; i <= MAX_NAV_NODES; ++i) {
    const int expected = best[i] < NAV_UNREACHABLE ? best[i] : NAV_UNREACHABLE;
    ASSERT_EQ(nav_distance(i), expected) << "node " << i;
  }
  EXPECT_EQ(nav_distance(MAX_NAV_NODES), NAV_UNREACHABLE);  // 15000 nodes at 21 frames per 7

  nav_extract_path(bots.path, 2000, 1);
  ASSERT_GT(bots.path.count, 1);
  EXPECT_EQ(bots.path.steps[bots.path.count].node, 1);
  EXPECT_EQ(bots.path.steps[1].node, 2000);
}

}  // namespace
