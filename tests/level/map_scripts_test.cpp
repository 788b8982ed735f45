// The scripts of the shipped maps run without script errors, and the
// scenario's way points drive its gates and its goal.
#include <gtest/gtest.h>

#include "bots/state.h"
#include "level/map_file.h"
#include "level/state.h"
#include "modes/prepare.h"
#include "modes/script.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "world/lifecycle.h"
#include "world/map_entry.h"
#include "world/state.h"

namespace {

void start(const std::string& name) {
  level = LevelState{};
  world = WorldState{};
  transport = TransportState{};
  netmatch = NetMatchState{};
  lobby = LobbyState{};
  netduel = NetDuelState{};
  script = ScriptState{};
  ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/" + name)) << last_map_error();
  prepare_level_tables();
  world.local_player = 1;
  for (int p = 1; p <= 2; ++p) respawn_player(p, p);
}

void stand_on_way_point(int p, int w) {
  world.players[p].x = level.way_points[w].x;
  world.players[p].y = level.way_points[w].y;
}

TEST(MapScripts, ShippedScriptsRunCleanly) {
  for (const char* name : {"bigmap.yvm", "m094.yvm", "arena.yvm", "team.yvm", "ctf.yvm", "takep.yvm", "scenario.yvm",
                           "sheeps/sheep1.yvm", "sheeps/sheep2.yvm", "sheeps/sheep3.yvm"}) {
    start(name);
    for (int f = 0; f < 300; ++f) run_map_script();
    EXPECT_EQ(script.last_error, "") << name;
  }
}

TEST(MapScripts, ScenarioGatesAndGoal) {
  start("scenario.yvm");
  bot_record(2).bot_auto = 1;
  run_map_script();  // timer 1 reads 1: the bot is sent to the exit
  EXPECT_EQ(bot_record(2).bot_auto, 0);
  EXPECT_EQ(bot_record(2).bot_script_point, 3);

  stand_on_way_point(1, 1);
  run_map_script();
  EXPECT_EQ(level.doors[1].direction, 1);  // the first gate opens

  stand_on_way_point(1, 2);
  run_map_script();
  EXPECT_TRUE(level.script_timers[2].running);
  EXPECT_EQ(level.doors[2].direction, 1);

  // Fully open after a while; the clock then closes it again.
  level.doors[2].opening = 10 * level.doors[2].length;
  level.doors[2].direction = 0;
  world.players[1].x = 5;
  for (int f = 0; f < 601; ++f) run_map_script();  // counts to 601, past 600
  EXPECT_EQ(level.doors[2].direction, -1);
  EXPECT_FALSE(level.script_timers[2].running);

  const int frags = world.players[1].frags;
  stand_on_way_point(1, 3);
  run_map_script();
  run_map_script();  // the goal pays once
  EXPECT_EQ(world.players[1].frags, frags + 10);
  stand_on_way_point(2, 3);
  run_map_script();
  EXPECT_EQ(bot_record(2).bot_auto, 1);  // the bot goes back to choosing its own goals
  EXPECT_EQ(script.last_error, "");
}

}  // namespace
