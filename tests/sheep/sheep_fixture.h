#pragma once
// Sheep-mode tests: a fresh game in mode 6 on a walled room built in code,
// player 1 standing in it, a seeded generator, and a game folder of its own
// (settings file, the shipped arenas) for the tests that load or write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/state.h"
#include "app/state_reset.h"
#include "level/state.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "platform/display.h"
#include "platform/files.h"
#include "render/draw.h"
#include "render/sheep_objects.h"
#include "render/state.h"
#include "wall_room.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/sheep.h"
#include "world/state.h"

namespace fs = std::filesystem;

struct SheepTest : ::testing::Test {
  std::string dir;

  void SetUp() override {
    display_use_headless(true);
    dir = (fs::temp_directory_path() / ("sheep_test_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(dir);
    fs::create_directories(dir + "maps/sheeps");
    for (const char* m : {"sheep1.yvm", "sheep2.yvm"})
      fs::copy_file(std::string(GAME_DIR) + "/maps/sheeps/" + m, dir + "maps/sheeps/" + m);
    reset_game_state();
    paths.exe_dir = dir;
    level.data_folder = dir;
    load_settings();
    session.game_mode = MODE_SHEEP;
    world.sheep_mode = true;
    world.slot_active[1] = true;
    random_seed(4242);
    room(100, 50);
    // Way points: 1 and 2 left and right high up, 3 on top of 1.
    way_point(1, 100, 100);
    way_point(2, 900, 100);
    way_point(3, 100, 100);
    hero(500, 400);
  }
  void TearDown() override {
    draw_recording(false);
    close_replay_file();
    fs::remove_all(dir);
  }

  static void room(int w, int h) { make_wall_room(w, h); }
  static void way_point(int i, int x, int y) {
    level.way_points[i] = TWayPoint{x, y};
    level.way_point_count = std::max(level.way_point_count, i);
  }
  static TPlayer& hero(double x, double y) {
    TPlayer& p = world.players[1];
    p.alive = true;
    p.health = 100;
    p.x = x;
    p.y = y;
    p.facing = 1;
    p.aim = 64;
    return p;
  }
  // A sheep of a given kind put by hand into slot i, standing still.
  static TSheep& put_sheep(int i, int kind, double x, double y) {
    TSheep& s = world.sheep[i];
    s = TSheep{};
    s.active = true;
    s.kind = kind;
    s.x = s.origin_x = s.target_x = x;
    s.y = s.origin_y = s.target_y = y;
    s.attack_timer = 500;
    return s;
  }
  static int active_sheep() {
    int n = 0;
    for (int i = 1; i <= MAX_SHEEP; ++i) n += world.sheep[i].active;
    return n;
  }
  static int active_gibs() {
    int n = 0;
    for (int i = 1; i <= MAX_GIBS; ++i) n += world.gibs[i].active;
    return n;
  }
  template <typename T>
  static int count(const T* pool, int n) {
    int c = 0;
    for (int i = 1; i <= n; ++i) c += pool[i].active;
    return c;
  }
};
