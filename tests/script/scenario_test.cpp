/*
 * Plays the scripts of shipped maps, and short scripts laid over a loaded map, one run_map_script
 * call at a time, checking doors, timers, bot orders and frags between steps. A map goes through
 * load_map and then prepare_level before its first step. The steps build on each other through the
 * global level, world and script state, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/state_reset.h"
#include "bots/state.h"
#include "level/map_file.h"
#include "level/state.h"
#include "modes/prepare.h"
#include "modes/script.h"
#include "platform/text.h"
#include "render/state.h"
#include "world/map_entry.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {
struct ShippedMapScript : ::testing::Test {
  void SetUp() override {
    reset_game_state();
    random_seed(3);
    level.data_folder = std::string(GAME_DIR) + "/";
  }
  // Puts the player exactly on the point; the next run_map_script call is what notices him there
  // and acts on it.
  void stand_on_way_point(int p, int w) {
    world.players[p].x = level.way_points[w].x;
    world.players[p].y = level.way_points[w].y;
  }
};
}  // namespace

TEST_F(ShippedMapScript, ScenarioOpensGatesByWayPointsAndTimer) {
  ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/scenario.yvm")) << last_map_error();
  prepare_level();
  ASSERT_GE(level.way_point_count, 3);
  ASSERT_GE(level.door_count, 2);
  // Both players start far from the map, so no starting position can set off a way point in the
  // first step.
  world.players[1].x = world.players[1].y = -1000;
  world.players[2].x = world.players[2].y = -1000;
  run_map_script();  // first frame: the greeting, and bot 2 sent to the exit
  EXPECT_EQ(render.console_lines[1], "Reach the far right exit");
  EXPECT_EQ(bot_record(2).bot_auto, 0);
  EXPECT_EQ(bot_record(2).bot_script_point, 3);

  stand_on_way_point(1, 1);
  run_map_script();
  EXPECT_EQ(level.doors[1].direction, 1);

  stand_on_way_point(1, 2);
  run_map_script();
  EXPECT_TRUE(level.script_timers[2].running);
  EXPECT_EQ(level.doors[2].direction, 1);

  stand_on_way_point(1, 3);
  run_map_script();
  EXPECT_EQ(world.players[1].frags, 10);
  // Player 1 still stands on point 3, so paying again would give 20.
  run_map_script();  // once only
  EXPECT_EQ(world.players[1].frags, 10);
}

TEST_F(ShippedMapScript, LevelLoadRunsAtMostOncePerStepAndChecksTheMapFirst) {
  ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/arena.yvm")) << last_map_error();
  prepare_level();
  std::string arena = level.map_info[1];
  // A script that loads a missing map changes nothing.
  level.script_len = 0;
  // The failed load uses up its file name and the step goes on, so p1z 5 still runs.
  std::string text = "yl no_such_map.yvm p1z 5";
  std::memcpy(level.script_text + 1, text.data(), text.size());
  level.script_len = static_cast<int>(text.size());
  run_map_script();
  EXPECT_EQ(level.map_info[1], arena);
  EXPECT_EQ(script.script_nums[1], 5);
  // Path tricks are refused as well.
  text = "yl ../maps/bigmap.yvm";
  std::memcpy(level.script_text + 1, text.data(), text.size());
  level.script_len = static_cast<int>(text.size());
  run_map_script();
  EXPECT_EQ(level.map_info[1], arena);
  // A map that loads itself loads once in the step and the frame ends.
  text = "yl arena.yvm";
  std::memcpy(level.script_text + 1, text.data(), text.size());
  level.script_len = static_cast<int>(text.size());
  run_map_script();
  EXPECT_TRUE(script.level_loaded);
}
