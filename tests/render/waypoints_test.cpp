// The bots' navigation graph painted into the level picture (F12).
#include "bots/nav.h"
#include "fixture.h"
#include "render/frame_objects.h"

namespace {
using WaypointsTest = DrawTest;
}  // namespace

namespace {

TEST_F(WaypointsTest, WaypointOverlayPaintsReachableNodesGreen) {
  bots = BotsState{};
  map_surface.resize(2000, 1000);
  map_surface.fill(0);
  bots.nav_node_count = 3;
  bots.nav_nodes[1].col = 32, bots.nav_nodes[1].row = 10;  // under player 1
  bots.nav_nodes[2].col = 64, bots.nav_nodes[2].row = 10;  // linked from node 1
  bots.nav_nodes[3].col = 96, bots.nav_nodes[3].row = 20;  // out of reach
  bots.nav_nodes[1].links[4] = {2, 1};
  for (int n = 1; n <= 3; ++n) bots.nav_grid.set(bots.nav_nodes[n].col, bots.nav_nodes[n].row, n);
  world.players[1].x = 100;
  world.players[1].y = 101;
  draw_waypoint_overlay();
  const uint16_t green = rgb565_from_tcolor(38400), red = rgb565_from_tcolor(200);
  EXPECT_EQ(map_surface.get(101, 103), green);
  EXPECT_EQ(map_surface.get(201, 103), green);
  EXPECT_EQ(map_surface.get(301, 203), red);
  EXPECT_EQ(map_surface.get(302, 203), red);  // up to R(300 + 3.125) = 303, left out
  EXPECT_EQ(map_surface.get(303, 203), 0);
  EXPECT_EQ(map_surface.get(301, 205), red);  // rows 201..205
  EXPECT_EQ(map_surface.get(301, 206), 0);
}

}  // namespace
