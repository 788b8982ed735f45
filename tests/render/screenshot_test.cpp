// A frame of a shipped level drawn headlessly with the game's own pictures,
// written as a PNG beside the test program.
#include <algorithm>
#include <filesystem>
#include <set>

#include "app/state.h"
#include "bots/nav.h"
#include "fixture.h"
#include "level/map_file.h"
#include "modes/commands.h"
#include "modes/prepare.h"
#include "modes/single_frame.h"
#include "platform/image_list.h"
#include "render/background.h"
#include "render/effects.h"
#include "render/frame.h"
#include "render/messages.h"
#include "world/debris.h"
#include "world/lifecycle.h"
#include "world/map_entry.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// Loads real pictures and one real level, so these tests judge pixels and not recorded draw calls;
// recording is switched off for that. When either file cannot be loaded, GTEST_SKIP leaves SetUp
// and the test body does not run, but TearDown still does.
class ScreenshotTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    draw_recording(false);
    std::string error;
    if (!image_list.load(std::string(GAME_DIR) + "/graph.dat", &error)) GTEST_SKIP() << error;
    if (!load_map(std::string(GAME_DIR) + "/maps/bigmap.yvm")) GTEST_SKIP() << last_map_error();
    prepare_level();
    // A fixed seed makes the random numbers repeat from run to run.
    random_seed(5);
    build_level_background();
  }
  void TearDown() override {
    image_list.clear();
    DrawTest::TearDown();
  }
};

TEST_F(ScreenshotTest, FrameOfAPreparedLevel) {
  for (int p = 1; p <= 4; ++p) {
    world.slot_active[p] = true;
    respawn_player(p, p);
    world.players[p].name = "Player " + std::to_string(p);
    world.players[p].weapon = p + 3;
    world.players[p].aim = 40 + 10 * p;
  }
  // Stand everyone near player 1 so the frame shows them.
  for (int p = 2; p <= 4; ++p) {
    // Overwrites the spawn positions: players 2, 3 and 4 stand 60, 90 and 120 pixels to the right
    // of player 1.
    world.players[p].x = world.players[1].x + 30 * p;
    world.players[p].y = world.players[1].y;
    world.players[p].facing = p % 2 ? 1 : -1;
  }
  world.players[1].health = 87;
  world.players[1].armour = 120;
  world.players[1].frags = 12;
  add_message("Player 2 was fragged by Player 1");
  // Slot 0 is not among the slots activated above; its position only marks where the gibs start.
  world.players[0].x = world.players[1].x + 60;
  world.players[0].y = world.players[1].y - 40;
  spawn_gibs(world.players[0].x, world.players[0].y);
  for (int i = 0; i < 30; ++i) spawn_blood_particle(1, world.players[1].x + 40, world.players[1].y - 20);
  render.weapon_bar_timer = 10;
  world.players[1].has_weapon[1] = world.players[1].has_weapon[4] = true;
  collect_world_view();
  for (int f = 0; f < 3; ++f) {
    world.frame_count = f;
    draw_frame(FrameKind::single);
  }

  const Surface& screen = back_buffer();
  std::string error;
  ASSERT_TRUE(display_save_png("frame_single.png", &error)) << error;

  // Not blank: many colours in the play area.
  std::set<uint16_t> colours;
  // Every third pixel in both directions is enough for a colour count. The scan stops at 460,
  // where the status bar begins, so panel colours cannot make a blank play area pass.
  for (int y = 0; y < 460; y += 3)
    for (int x = 0; x < SCREEN_W; x += 3) colours.insert(screen.get(x, y));
  EXPECT_GT(colours.size(), 50u);

  // The status bar region holds the panel picture wherever no icon or digit covers it.
  const Picture* panel = image_list.find("panel");
  ASSERT_NE(panel, nullptr);
  int same = 0, total = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < SCREEN_W; ++x) {
      // Panel pixels of value 0 count neither as matches nor as misses. Of 1000 others more than
      // 600 must match, which leaves room for the icons and digits on top.
      uint16_t want = panel->pattern_pixel(0, x, y);
      if (want == 0) continue;
      ++total;
      same += screen.get(x, 460 + y) == want;
    }
  ASSERT_GT(total, 0);
  EXPECT_GT(same, total * 6 / 10);
}

TEST_F(ScreenshotTest, BusyFrameWithEffects) {
  // The spawn point nearest the middle of the level, so the camera can centre.
  int mid = 1;
  // Distance from the middle as the sum of both axes, in pixels at 10 per cell: with map_w 99 the
  // middle is x 500.
  auto off_centre = [](const TSpawnPoint& s) {
    return std::abs(s.x - (level.map_w + 1) * 5) + std::abs(s.y - (level.map_h + 1) * 5);
  };
  // Spawn points count from 1, and the strict comparison keeps the lower index on a tie.
  for (int i = 1; i <= level.spawn_count; ++i)
    if (off_centre(level.spawn_points[i]) < off_centre(level.spawn_points[mid])) mid = i;
  for (int p = 1; p <= 8; ++p) {
    world.slot_active[p] = true;
    respawn_player(p, mid);
    // Lines the eight players up 35 pixels apart, from 100 left of the spawn point to 145 right of
    // it.
    world.players[p].x = level.spawn_points[mid].x + 35 * (p - 1) - 100;
    world.players[p].team = p % 4;
    world.players[p].weapon = p;
    world.players[p].state = p % 2 ? 4 : 0;
    world.players[p].anim = 3 * p;
  }
  collect_world_view();
  const int x = static_cast<int>(world.players[1].x), y = static_cast<int>(world.players[1].y);
  // Rockets and the rail are written straight into the view, after collect_world_view, so no
  // matching world objects are set up. Entries count from 1, and count must cover the last one
  // filled: 5 rockets from x - 140 to x + 100.
  for (int i = 1; i <= 5; ++i) view.rocket_view.e[i] = {x - 200 + 60 * i, y - 80, 8 * i};
  view.rocket_view.count = 5;
  view.rail_view.count = 1;
  view.rail_view.e[1] = {true, 1, x + 250, y - 120, x, y - 17};
  world.players[1].cooldown = 70;
  world.explosions[1] = {1, x + 120, y - 60, 5, 1};
  world.explosions[2] = {1, x - 120, y - 70, 8, 2};
  for (int i = 0; i < 40; ++i) spawn_blood_particle(i % 2 ? 1 : -1, x + 20, y - 15);
  for (int i = 0; i < 10; ++i) spawn_casing(1, x, y - 17);
  play_effect(3, 90, x + 50, y - 30, 0);
  for (int f = 0; f < 4; ++f) {
    world.frame_count = f;
    draw_frame(FrameKind::net_match);
  }
  std::string error;
  ASSERT_TRUE(display_save_png("frame_busy.png", &error)) << error;
  std::set<uint16_t> colours;
  for (int yy = 0; yy < 460; yy += 2)
    for (int xx = 0; xx < SCREEN_W; xx += 2) colours.insert(back_buffer().get(xx, yy));
  EXPECT_GT(colours.size(), 80u);
}

TEST_F(ScreenshotTest, SplitScreenFrame) {
  for (int p = 1; p <= 2; ++p) {
    world.slot_active[p] = true;
    respawn_player(p, p);
  }
  collect_world_view();
  draw_frame(FrameKind::two_split);
  std::string error;
  ASSERT_TRUE(display_save_png("frame_split.png", &error)) << error;
  const Picture* panel = image_list.find("panel");
  ASSERT_NE(panel, nullptr);
  int same = 0, total = 0;
  for (int x = 0; x < SCREEN_W; ++x) {
    // One panel row is compared: row 10 must appear at y 240, since the split bar starts at y 230.
    // More than half has to match, as icons and digits may cover the rest.
    uint16_t want = panel->pattern_pixel(0, x, 10);
    if (want == 0) continue;
    ++total;
    same += back_buffer().get(x, 230 + 10) == want;
  }
  EXPECT_GT(same, total / 2);
}

}  // namespace

namespace {

// The real single-game frame, bots and all, for a few seconds of play.
TEST_F(ScreenshotTest, SingleGameFramesOfTheRunningGame) {
  namespace fs = std::filesystem;
  // The game runs on a temporary data folder with a copy of the one map it starts, which keeps the
  // run apart from GAME_DIR. Removing the folder first clears what an aborted run left behind.
  const fs::path folder = fs::temp_directory_path() / "screenshot_test_game";
  fs::remove_all(folder);
  fs::create_directories(folder / "maps");
  fs::create_directories(folder / "replays");
  fs::copy_file(fs::path(GAME_DIR) / "maps" / "bigmap.yvm", folder / "maps" / "bigmap.yvm");
  level.data_folder = folder.string() + "/";
  display_initialize();
  set_num_bots(3);
  world.slot_active[1] = true;
  world.players[1].name = "Player";
  ASSERT_TRUE(start_local_game("bigmap.yvm"));
  session.game_mode = MODE_SINGLE;
  respawn_player(1, 1);
  const int flips = display_flip_count();
  // At most 150 timer runs, fewer if the game leaves single mode. More than 100 screen flips are
  // required, so some runs may pass without one.
  for (int f = 0; f < 150 && session.game_mode == MODE_SINGLE; ++f) timer_run();
  EXPECT_GT(display_flip_count(), flips + 100);
  std::string error;
  ASSERT_TRUE(display_save_png("frame_game.png", &error)) << error;
  std::set<uint16_t> colours;
  for (int y = 0; y < 460; y += 3)
    for (int x = 0; x < SCREEN_W; x += 3) colours.insert(back_buffer().get(x, y));
  EXPECT_GT(colours.size(), 50u);
  game_command("save replay stop", "");
  fs::remove_all(folder);
}

}  // namespace

namespace {

TEST_F(ScreenshotTest, WaypointOverlayOverTheLevel) {
  build_nav_graph();
  ASSERT_GT(bots.nav_node_count, 0);
  world.slot_active[1] = true;
  respawn_player(1, 1);
  const TNavNode& node = bots.nav_nodes[bots.nav_node_count / 2];  // stand on a node
  // Turns the node's column and row into pixels: column 32 and row 5 give x 100 and y 51.
  world.players[1].x = node.col * 3.125;
  world.players[1].y = node.row * 10 + 1;
  collect_world_view();
  render.show_waypoints = true;
  render.waypoints_drawn = false;
  draw_frame(FrameKind::single);  // paints the graph
  draw_frame(FrameKind::single);  // shows it
  render.show_waypoints = false;
  std::string error;
  ASSERT_TRUE(display_save_png("frame_waypoints.png", &error)) << error;
  int green = 0;
  // 38400 is 0x9600, a green of 150 with no red or blue. It is converted because the surface
  // pixels are compared as rgb565 values.
  const uint16_t reachable = rgb565_from_tcolor(38400);
  for (int y = 0; y < map_surface.height(); ++y)
    for (int x = 0; x < map_surface.width(); ++x) green += map_surface.get(x, y) == reachable;
  EXPECT_GT(green, 100);
}

}  // namespace
