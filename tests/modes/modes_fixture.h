#pragma once
// A game folder of its own (settings, maps/ with a shipped map, replays/)
// and fresh state for every subsystem the single game touches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/state.h"
#include "app/state_reset.h"
#include "level/map_list.h"
#include "level/state.h"
#include "menu/settings.h"
#include "modes/commands.h"
#include "modes/replay.h"
#include "modes/script.h"
#include "modes/single_frame.h"
#include "modes/state.h"
#include "net/world_view.h"
#include "platform/files.h"
#include "render/state.h"
#include "world/session.h"
#include "world/state.h"

namespace fs = std::filesystem;

struct ModesTest : ::testing::Test {
  std::string dir;
  static constexpr const char* MAP = "arena.yvm";

  void SetUp() override {
    dir = (fs::temp_directory_path() / ("modes_test_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(dir);
    fs::create_directories(dir + "maps");
    fs::create_directories(dir + "replays");
    fs::copy_file(std::string(GAME_DIR) + "/maps/" + MAP, dir + "maps/" + MAP);
    reset_state();
  }
  void TearDown() override {
    close_replay_file();
    fs::remove_all(dir);
  }

  void reset_state() {
    reset_game_state();
    paths.exe_dir = dir;
    level.data_folder = dir;
    load_settings();
    session.frag_limit_index = 6;
  }

  std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // A replay header for the copied map.
  std::string header(int player = 1, int last = 1) {
    ReplayHeader h;
    h.player = player;
    h.last_player = last;
    h.checksum = map_file_checksum(MAP).value();
    h.map_file = MAP;
    return encode_replay_header(h);
  }

  // Starts a single game from the game-set-up screen's mode.
  void begin_single(int bot_count) {
    session.game_mode = MODE_SINGLE;
    session.numofbots = bot_count;
    game_command("begin single", MAP);
  }

  // Runs world halves until the match has ended (mode 4) or `most` frames.
  int run_until_menu(int most) {
    int n = 0;
    while (session.game_mode == MODE_SINGLE && n < most) {
      single_frame_world_half();
      ++n;
    }
    return n;
  }
};
