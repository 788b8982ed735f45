#pragma once
// The single game on the biggest shipped map with seven bots, started from
// the menu as a player starts it (a menu frame first, and no settings
// written), on the headless display: what the frame benchmarks play.
#include <benchmark/benchmark.h>

#include <string>

#include "level/state.h"
#include "menu/menu_frame.h"
#include "modes/commands.h"
#include "modes/state.h"
#include "platform/display.h"
#include "platform/image_list.h"
#include "world/numerics.h"
#include "world/session.h"

inline bool start_single_match(benchmark::State& state, int seed) {
  display_use_headless(true);
  std::string error;
  if (!display_start(&error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  if (!display_can_draw()) display_initialize();
  if (!image_list.load(std::string(GAME_DIR) + "/graph.dat", &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  random_seed(seed);
  level.data_folder = std::string(GAME_DIR) + "/";
  session.game_mode = MODE_MENU;
  menu_run();  // what the player saw before: the fonts of the menu are open
  session.numofbots = 7;
  session.frag_limit_index = 6;
  game_command("begin single", "bigmap.yvm");
  if (session.game_mode != MODE_SINGLE) {
    state.SkipWithError("bigmap.yvm did not start");
    return false;
  }
  return true;
}
