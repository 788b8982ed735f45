#pragma once
// A single game of seeded bots on a shipped map, in a game folder of its
// own, played in whole frames: the drawing half moves the door cells and
// starts the explosions.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/state.h"
#include "app/state_reset.h"
#include "level/state.h"
#include "modes/commands.h"
#include "modes/state.h"
#include "platform/display.h"
#include "platform/files.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

class BotMatch {
 public:
  explicit BotMatch(const std::string& map) : map_(map) {
    namespace fs = std::filesystem;
    dir_ = (fs::temp_directory_path() / ("bot_match_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "maps");
    fs::create_directories(dir_ + "replays");
    fs::copy_file(std::string(GAME_DIR) + "/maps/" + map, dir_ + "maps/" + map);
    display_use_headless(true);
    std::string error;
    display_started_ = display_start(&error);
  }
  ~BotMatch() {
    game_command("save replay stop", "");
    display_stop();
    std::filesystem::remove_all(dir_);
  }
  BotMatch(const BotMatch&) = delete;
  BotMatch& operator=(const BotMatch&) = delete;

  // A fresh game of `bots` bots (250 frags: it runs as long as it is
  // played); false when it did not start.
  bool begin(int seed, int bots) {
    game_command("save replay stop", "");
    reset_game_state();
    paths.exe_dir = dir_;
    level.data_folder = dir_;
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) world.players[p].skill = 3;  // as start-up sets them
    random_seed(seed);
    session.game_mode = MODE_SINGLE;
    session.numofbots = bots;
    session.frag_limit_index = 6;
    game_command("begin single", map_);
    return display_started_ && session.game_mode == MODE_SINGLE;
  }

 private:
  std::string map_, dir_;
  bool display_started_ = false;
};
