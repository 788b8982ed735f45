// The navigation graph built by simulating the real moves on small maps.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bots_fixture.h"

namespace {

using NavGraphTest = BotsTest;

TEST_F(NavGraphTest, FlatFloorHasOneNodePerColumnWalkedAtCostOne) {
  flat_floor();
  build_nav_graph();

  const int last_col = 95;  // Round(30 * 3.2 - 1)
  ASSERT_EQ(bots.nav_node_count, last_col);
  for (int c = 1; c <= last_col; ++c) {
    const int n = node(c);
    ASSERT_NE(n, 0) << "column " << c;
    EXPECT_EQ(bots.nav_nodes[n].row, FLOOR_ROW);
    if (c < last_col) {
      EXPECT_EQ(link(n, 4).target, node(c + 1)) << "column " << c;
      EXPECT_EQ(link(n, 4).cost, 1);
    }
    if (c > 1) {
      EXPECT_EQ(link(n, 5).target, node(c - 1)) << "column " << c;
      EXPECT_EQ(link(n, 5).cost, 1);
    }
  }
  // Stepping off the last column lands where no node is.
  EXPECT_EQ(link(node(last_col), 4).target, 0);
  EXPECT_EQ(link(node(1), 5).target, 0);

  // Jumps: straight up comes back, sideways goes that way, the held jump further.
  const int mid = node(40);
  EXPECT_EQ(link(mid, 1).target, mid);
  EXPECT_GT(link(mid, 1).cost, 20);
  const int right = bots.nav_nodes[link(mid, 2).target].col;
  const int held_right = bots.nav_nodes[link(mid, 6).target].col;
  const int left = bots.nav_nodes[link(mid, 3).target].col;
  const int held_left = bots.nav_nodes[link(mid, 7).target].col;
  EXPECT_GT(right, 40);
  EXPECT_GT(held_right, right);
  EXPECT_LT(left, 40);
  EXPECT_LT(held_left, left);
  EXPECT_EQ(right - 40, 40 - left);
}

TEST_F(NavGraphTest, MovesIntoAHazardHaveNoTarget) {
  flat_floor();
  level.hazard_cells.set(15, FLOOR_ROW - 1, 1);  // x 150..159 on the floor
  build_nav_graph();

  EXPECT_EQ(link(node(47), 4).target, 0);  // 146.875 -> 150
  EXPECT_EQ(link(node(52), 5).target, 0);  // 162.5 -> 159.375
  EXPECT_EQ(link(node(46), 4).target, node(47));
  // Every move from inside it dies at its first step.
  const int inside = node(49);
  ASSERT_NE(inside, 0);
  for (int m = 1; m <= NAV_MOVES; ++m) {
    EXPECT_EQ(link(inside, m).target, 0) << "move " << m;
    EXPECT_EQ(link(inside, m).cost, 1) << "move " << m;
  }
}

TEST_F(NavGraphTest, AJumpUnderALowCeilingComesBackSoon) {
  flat_floor();
  build_nav_graph();
  const int open_cost = link(node(48), 1).cost;

  row(FLOOR_ROW - 3, 10, 20, CELL_WALL);  // x 100..209, just above the head
  build_nav_graph();
  const int under = node(48);
  ASSERT_NE(under, 0);
  EXPECT_EQ(link(under, 1).target, under);
  EXPECT_LT(link(under, 1).cost * 4, open_cost);
}

TEST_F(NavGraphTest, AJumpPadThrowsTheWalkerFarAndHasNoNodes) {
  flat_floor();
  level.jump_pads[1] = TJumpPad{0, 10, FLOOR_ROW - 1, 60, 50};  // x 90..110: vx 2.5, vy -4.33
  level.jump_pad_count = 1;
  build_nav_graph();

  for (int c = 29; c <= 35; ++c) EXPECT_EQ(node(c), 0) << "column " << c;
  const TNavLink& onto = link(node(28), 4);
  ASSERT_NE(onto.target, 0);
  EXPECT_GT(bots.nav_nodes[onto.target].col, 45);
  EXPECT_GT(onto.cost, 20);
}

TEST_F(NavGraphTest, ATeleporterLinksToWhereItsDestinationLandsYou) {
  row(FLOOR_ROW, 0, 14, CELL_WALL);                        // floor A, x 0..149
  row(10, 20, 30, CELL_WALL);                              // floor B, higher up, x 200..309
  level.teleports[1] = TTeleport{0, 5, FLOOR_ROW, 25, 9};  // near (50, 200) -> (255, 98)
  level.teleport_count = 1;
  build_nav_graph();

  const int b = node(82, 10);  // 255 / 3.125 rounds to 82
  ASSERT_NE(b, 0);
  EXPECT_EQ(link(node(12), 4).target, b);
  EXPECT_EQ(node(14), 0);  // inside the teleporter nobody stands
}

// A map with every kind of place: floors, a jump-through ledge, a wall,
// a hazard, a jump pad and a teleporter.
void lay_mixed_map() {
  BotsTest::flat_floor();
  BotsTest::row(15, 3, 9, CELL_FLOOR);
  BotsTest::column(22, 12, 19, CELL_WALL);
  level.hazard_cells.set(27, BotsTest::FLOOR_ROW - 1, 1);
  level.jump_pads[1] = TJumpPad{0, 12, BotsTest::FLOOR_ROW - 1, 70, 70};
  level.jump_pad_count = 1;
  level.teleports[1] = TTeleport{0, 2, BotsTest::FLOOR_ROW, 6, 13};
  level.teleport_count = 1;
}

std::vector<TNavNode> graph_copy() {
  return std::vector<TNavNode>(bots.nav_nodes + 1, bots.nav_nodes + 1 + bots.nav_node_count);
}

bool same_nodes(const std::vector<TNavNode>& a, const std::vector<TNavNode>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TNavNode)) == 0;
}

TEST_F(NavGraphTest, TwoBuildsGiveTheSameGraphWhateverSlotZeroHeld) {
  lay_mixed_map();
  build_nav_graph();
  const std::vector<TNavNode> first = graph_copy();
  ASSERT_GT(first.size(), 50u);

  // Whatever a simulated move or the kill event left in the scratch record.
  TPlayer& scratch = world.players[0];
  scratch.vx = 3;
  scratch.vy = -2;
  scratch.jump_vx = 7;
  scratch.jump_vy = -9;
  scratch.state = ST_TAKING_OFF;
  scratch.anim = 3;
  scratch.airborne = true;
  scratch.alive = false;
  scratch.health = 0;
  scratch.facing = -1;
  scratch.spin = 5;
  for (bool& b : world.player_inputs[0].in) b = true;
  build_nav_graph();
  EXPECT_TRUE(same_nodes(first, graph_copy()));

  // Another level built in between changes nothing either.
  level.map_cells.fill(CELL_EMPTY);
  flat_floor();
  build_nav_graph();
  lay_mixed_map();
  build_nav_graph();
  EXPECT_TRUE(same_nodes(first, graph_copy()));
  for (int c = -40; c <= 200; ++c)
    for (int r = -10; r <= 40; ++r) {
      const int n = bots.nav_grid.get(c, r, 0);
      if (n != 0) {
        ASSERT_TRUE(bots.nav_nodes[n].col == c && bots.nav_nodes[n].row == r);
      }
    }
}

TEST_F(NavGraphTest, TheBuildRaisesNoSoundOrEffectEvents) {
  lay_mixed_map();
  // What the world had queued before stays as it was.
  world.player_event_flags[1][2][EV_PAIN] = true;
  world.effect_lists[1].count = 1;
  world.effect_lists[1].kind[1] = FX_EXPLOSION;
  world.effect_lists[1].x[1] = 77;
  const WorldState before = world;
  build_nav_graph();
  EXPECT_EQ(std::memcmp(world.player_event_flags, before.player_event_flags, sizeof before.player_event_flags), 0);
  for (int l = 0; l <= EVENT_LISTENERS; ++l) {
    EXPECT_EQ(world.effect_lists[l].count, before.effect_lists[l].count) << "listener " << l;
    const TEffectList& now = world.effect_lists[l];
    const TEffectList& was = before.effect_lists[l];
    EXPECT_TRUE(std::ranges::equal(now.param, was.param) && std::ranges::equal(now.x, was.x) &&
                std::ranges::equal(now.y, was.y) && std::ranges::equal(now.kind, was.kind))
        << "listener " << l;
  }
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) EXPECT_FALSE(world.players[p].shot_sound);
  EXPECT_FALSE(world.players[0].alive);
}

TEST_F(NavGraphTest, AMapWithMorePlacesThanTheTableKeepsTheFirstOnes) {
  // Jump-through floors in every cell: a standing place on every column of every row.
  level.map_w = MAX_MAP_W;
  level.map_h = MAX_MAP_H;
  for (int cx = 0; cx <= level.map_w; ++cx) column(cx, 0, level.map_h, CELL_FLOOR);
  build_nav_graph();

  ASSERT_EQ(bots.nav_node_count, MAX_NAV_NODES);
  const int per_row = 639;  // Round(200 * 3.2 - 1)
  const TNavNode& last = bots.nav_nodes[MAX_NAV_NODES];
  EXPECT_EQ(last.row, 1 + (MAX_NAV_NODES - 1) / per_row);
  EXPECT_EQ(last.col, 1 + (MAX_NAV_NODES - 1) % per_row);
  EXPECT_EQ(node(last.col, last.row), MAX_NAV_NODES);
  EXPECT_EQ(node(last.col + 1, last.row), 0);
  for (int n = 1; n <= bots.nav_node_count; ++n)
    for (int m = 1; m <= NAV_MOVES; ++m) ASSERT_LE(link(n, m).target, MAX_NAV_NODES);
}

TEST_F(NavGraphTest, NodeAtRoundsTheColumnAndTheFeetThenTruncatesTheRow) {
  flat_floor();
  build_nav_graph();
  struct Case {
    double x, y;
    int col;  // 0: no node
  } cases[] = {
      {col_x(10), FEET_Y, 10},
      {col_x(10) + 1.5, FEET_Y, 10},
      {col_x(10) + 1.6, FEET_Y, 11},
      {col_x(10), 199.5, 10},  // rounds to 200: row 20
      {col_x(10), 199.4, 0},   // 199: row 19
      {col_x(10), 208.5, 10},  // halves to even: 208
      {col_x(10), 209.5, 0},   // 210: row 21
      {-1000, FEET_Y, 0},
      {1e7, FEET_Y, 0},
      {col_x(10), -1e6, 0},
      {col_x(10), 1e12, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(nav_node_at(c.x, c.y), c.col ? node(c.col) : 0) << c.x << ", " << c.y;
}

}  // namespace
