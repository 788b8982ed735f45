// Map scripts that store values at the ends of their range, or no number at
// all: the value reads back as stored, and the hits, kills, shots and moves
// that follow keep every sum within its range (the sanitizer build aborts on
// any overflow).
#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "../combat/fixture.h"
#include "app/state.h"
#include "app/state_reset.h"
#include "level/state.h"
#include "modes/commands.h"
#include "modes/script.h"
#include "modes/single_frame.h"
#include "net/snapshot.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/image_list.h"
#include "platform/input.h"
#include "render/hud.h"
#include "world/damage.h"
#include "world/deaths.h"
#include "world/fire.h"
#include "world/items.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/projectiles.h"
#include "world/session.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

// The script text as the loader lays it (no labels needed here).
void set_script(const std::string& text) {
  std::memset(level.script_text, ' ', sizeof level.script_text);
  std::memcpy(level.script_text + 1, text.data(), text.size());
  level.script_len = static_cast<int>(text.size());
}

void run(const std::string& text) {
  set_script(text);
  run_map_script();
}

int64_t read_int(const std::string& name) { return eval_script_expr(name).i; }
double read_real(const std::string& name) { return eval_script_expr(name).r; }

// Four players standing in a walled room of 60 x 30 cells.
struct Extremes : CombatTest {
  void SetUp() override {
    reset_game_state();
    CombatTest::SetUp();
    for (int p = 1; p <= 4; ++p) put(p, 100 + 40 * p, 291);
  }
};

// What the script stores reads back: as written within the range, at the
// nearest end beyond it; positions and speeds within a million pixels.
TEST_F(Extremes, StoredValuesReadBack) {
  struct Case {
    const char* script;
    const char* name;
    int64_t value;
  } ints[] = {
      {"e1p -5", "e1p", -5},
      {"e1p 99999999999", "e1p", INT_MAX},
      {"e1p -2147483648", "e1p", INT_MIN},
      {"e1n -99999999999", "e1n", INT_MIN},
      {"e1f 2147483647", "e1f", INT_MAX},
      {"e1a 2147483647", "e1a", INT_MAX},
      {"e1w 12", "e1w", 12},
      {"e1w -1", "e1w", -1},
      {"e1t 7", "e1t", 7},
      {"a1l 9", "a1l", 9},
      {"a1t 77", "a1t", 77},
      {"a1g 999", "a1g", 999},
      {"yf 40", "yf", 40},
      {"t5i 2147483647", "t5i", INT_MAX},
      {"c3x -2147483648", "c3x", INT_MIN},
  };
  for (const Case& c : ints) {
    run(c.script);
    EXPECT_EQ(read_int(c.name), c.value) << c.script;
  }
  struct Real {
    const char* script;
    const char* name;
    double value;
  } reals[] = {
      {"e1x 12345.5", "e1x", 12345.5},
      {"e1x 1E300", "e1x", MAX_COORDINATE},
      {"e1y -1E300", "e1y", -MAX_COORDINATE},
      {"e1u 1E300", "e1u", MAX_COORDINATE},
      {"e1v -2.5", "e1v", -2.5},
      // p1z becomes infinite and p2z not a number: the setters refuse both.
      {"e1x 7 p1z 1E308 p1z p1z*10 e1x p1z", "e1x", 7},
      {"e1u 3 p2z 0 p2z p2z/p2z e1u p2z", "e1u", 3},
      {"e1v 4 p1z 1E308 p1z p1z*-10 e1v p1z", "e1v", 4},
  };
  for (const Real& c : reals) {
    run(c.script);
    EXPECT_EQ(read_real(c.name), c.value) << c.script;
  }
  EXPECT_TRUE(std::isinf(script.script_nums[1]));
  EXPECT_TRUE(std::isnan(script.script_nums[2]));
  EXPECT_TRUE(script.last_error.empty()) << script.last_error;
}

// The rules that add to a stored value hold the sum at the end of the range.
TEST_F(Extremes, RulesAfterExtremeValuesStayInRange) {
  // Health at the bottom, then a hit: it stays there (no wrap to the top)
  // and the death check kills him.
  run("e2p -2147483648");
  apply_hit(1, 2, W_BLASTER);
  EXPECT_EQ(world.players[2].health, INT_MIN);
  check_player_death(2);
  EXPECT_FALSE(world.players[2].alive);
  EXPECT_EQ(world.players[1].frags, 1);

  // Armour at the bottom turns a hit into Round(|armour / 1.5|) of health.
  run("e3n -2147483648 e3p -2147483648");
  apply_hit(1, 3, W_BLASTER);
  EXPECT_EQ(world.players[3].health, INT_MIN);
  EXPECT_EQ(world.players[3].armour, 0);

  // Frags at both ends: a kill and a suicide.
  run("e1f 2147483647 e4f -2147483648");
  world.players[3].last_attacker = 1;
  check_player_death(3);
  EXPECT_EQ(world.players[1].frags, INT_MAX);
  world.players[4].health = 0;
  world.players[4].last_attacker = 4;
  check_player_death(4);
  EXPECT_EQ(world.players[4].frags, INT_MIN);

  // Health and ammunition at the top, then pick-ups.
  SetUp();
  run("e1p 2147483647 e1w 7 e1s 2147483647");
  world.health_items[1] = THealthItem{12, 0, 0, 0, 140, 282, true};
  world.ammo_items[1] = TAmmoItem{0, 4, 0, 0, 0, 140, 283, true};
  world.health_item_count = world.ammo_item_count = 1;
  update_items();
  EXPECT_EQ(world.players[1].health, INT_MAX);
  EXPECT_EQ(world.players[1].ammo[4], INT_MAX);

  // A timer at the top keeps counting at the top.
  run("t5i 2147483647 t5g");
  run_map_script();
  EXPECT_EQ(level.script_timers[5].count, INT_MAX);
}

// Shots and moves with the aim, the weapon and the speed at odd values.
TEST_F(Extremes, ShotsAndMovesWithOddValues) {
  // The aim is an angle modulo 256: 2147483647 aims as 255 does.
  run("e1a 2147483647");
  const int rocket = launch_rocket(1, 0);
  EXPECT_DOUBLE_EQ(world.rockets[rocket].dx, cos256(255 - 64));
  for (int w = 0; w <= 9; ++w) {
    TPlayer& pl = world.players[1];
    pl.weapon = w;
    pl.has_weapon[w] = true;
    for (int& a : pl.ammo) a = 100;
    pl.cooldown = 0;
    pl.spin = 30;
    pl.aim = w % 2 ? INT_MAX : INT_MIN;
    fire_weapon(1);
  }
  for (int t = 0; t < 60; ++t) update_projectiles();

  // A weapon past the tables: no shot, no ammunition, drawn and sent safely.
  run("e2w 12 e3w -1");
  for (int p : {2, 3}) {
    world.players[p].cooldown = 0;
    fire_weapon(p);
  }
  EXPECT_EQ(read_int("e2s"), 0);  // no ammunition slot: reads as none
  world.view_player = 2;
  draw_hud();
  collect_world_view();
  std::string packed;
  pack_world_snapshot(1, false, packed);
  EXPECT_FALSE(packed.empty());

  // The fastest a script can send a player, every frame: he stays within
  // the range movement keeps, far outside the map.
  for (int t = 0; t < 50; ++t) {
    run("e4u 1E300 e4v -1E300");
    move_player(4);
  }
  EXPECT_LE(std::fabs(world.players[4].x), MAX_COORDINATE);
  EXPECT_LE(std::fabs(world.players[4].y), MAX_COORDINATE);
  EXPECT_TRUE(script.last_error.empty()) << script.last_error;
}

// Whole frames of a single game on a shipped map while the script keeps
// every value at an end of its range: the game goes on. (Frags at the top
// would end it at the frag limit, as they should.)
TEST_F(Extremes, WholeGameUnderAnExtremeScript) {
  namespace fs = std::filesystem;
  const std::string dir = (fs::temp_directory_path() / ("extremes_test_" + std::to_string(::getpid()))).string() + "/";
  fs::remove_all(dir);
  fs::create_directories(dir + "maps");
  fs::create_directories(dir + "replays");
  fs::copy_file(std::string(GAME_DIR) + "/maps/arena.yvm", dir + "maps/arena.yvm");
  reset_game_state();
  display_use_headless(true);
  std::string error;
  const bool pictures = image_list.load(std::string(GAME_DIR) + "/graph.dat", &error);
  display_initialize();
  paths.exe_dir = level.data_folder = dir;
  session.numofbots = 3;
  session.frag_limit_index = 6;
  session.game_mode = MODE_SINGLE;
  game_command("begin single", "arena.yvm");
  ASSERT_EQ(session.game_mode, MODE_SINGLE);
  const std::string extreme =
      "e1p -2147483648 e2p 2147483647 e2n -2147483648 e3f -2147483648 e4f -2147483648 "
      "e2a 2147483647 e3a -2147483648 e2w 12 e3w -1 a2l 9 a3l -2147483648 a3i 0 a3g 999 "
      "a4i 0 a4t -5 t5i 2147483647 t5g e4u 1E300 e4v -1E300 e3s 2147483647 yf 40 e4t 7 "
      "p1z 1E308 p1z p1z*10 e3x p1z p2z 0 p2z p2z/p2z e3y p2z";
  for (int i = 0; i < 300 && session.game_mode == MODE_SINGLE; ++i) {
    set_script(extreme);
    input.mouse_left = i % 7 < 3;
    timer_run();
  }
  EXPECT_EQ(session.game_mode, MODE_SINGLE);
  EXPECT_EQ(world.frame_count, 300);
  EXPECT_TRUE(script.last_error.empty()) << script.last_error;
  game_command("save replay stop", "");
  if (pictures) image_list.clear();
  fs::remove_all(dir);
}

}  // namespace
