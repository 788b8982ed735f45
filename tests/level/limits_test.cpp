// Maps at the edges of what the loader takes, written byte by byte here (not
// through the map compiler), each loaded, prepared and played with bots in
// the real single-game frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/state.h"
#include "app/state_reset.h"
#include "bots/state.h"
#include "level/map_file.h"
#include "level/state.h"
#include "level_fixture.h"
#include "modes/commands.h"
#include "modes/script.h"
#include "modes/single_frame.h"
#include "modes/state.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/image_list.h"
#include "platform/input.h"
#include "world/map_entry.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// The loader's layout, field by field: header, no script, name, the two
// layers column by column, five counts and the object records.
struct RawMap {
  int w = 0, h = 0;                             // last column and row index
  std::vector<uint8_t> cells;                   // layer 1, index cx * (h + 1) + cy
  std::vector<std::array<uint8_t, 6>> doors;    // cx, cy, length, hold, unused, flags
  std::vector<std::array<uint8_t, 5>> buttons;  // cx, cy, flags, style, door
  std::vector<std::array<uint8_t, 4>> teleports, pads;

  RawMap(int w_, int h_) : w(w_), h(h_), cells(static_cast<size_t>(w_ + 1) * (h_ + 1), 0) {}
  void set(int cx, int cy, uint8_t code) { cells.at(static_cast<size_t>(cx) * (h + 1) + cy) = code; }
};

std::vector<uint8_t> raw_bytes(const RawMap& m) {
  std::vector<uint8_t> b = {0, 0, 0, 0, 1, 0, 0};  // category .. team scoring; respawn on fire
  b.push_back(0);                                  // no script lines
  for (const char* s : {"Limits", "", ""}) {
    b.push_back(static_cast<uint8_t>(std::strlen(s)));
    b.insert(b.end(), s, s + std::strlen(s));
  }
  b.insert(b.end(), {0, 0, static_cast<uint8_t>(m.w), static_cast<uint8_t>(m.h)});
  b.insert(b.end(), m.cells.begin(), m.cells.end());
  b.insert(b.end(), m.cells.size(), 0);  // layer 2
  b.insert(b.end(), {5, static_cast<uint8_t>(m.doors.size()), static_cast<uint8_t>(m.buttons.size()),
                     static_cast<uint8_t>(m.teleports.size()), static_cast<uint8_t>(m.pads.size()), 0});
  for (const auto& r : m.doors) b.insert(b.end(), r.begin(), r.end());
  for (const auto& r : m.buttons) b.insert(b.end(), r.begin(), r.end());
  for (const auto& r : m.teleports) b.insert(b.end(), r.begin(), r.end());
  for (const auto& r : m.pads) b.insert(b.end(), r.begin(), r.end());
  return b;
}

// A walled room with a floor every 12 rows (each with a gap), items on the
// ground and spawn points along it every `spawn_step` columns (0: none).
RawMap room(int w, int h, int spawn_step) {
  RawMap m(w, h);
  for (int cx = 0; cx <= w; ++cx) {
    m.set(cx, 0, CELL_WALL);
    m.set(cx, h, CELL_WALL);
  }
  for (int cy = 0; cy <= h; ++cy) {
    m.set(0, cy, CELL_WALL);
    m.set(w, cy, CELL_WALL);
  }
  for (int r = h - 12; r > 2; r -= 12)
    for (int cx = 1; cx < w; ++cx)
      if ((cx + r) % 17 > 3) m.set(cx, r, CELL_FLOOR);
  const uint8_t items[] = {17, 18, 16, 22, 24, 30, 32, 35, 41, 42};
  for (int i = 0; i < 10 && 3 * i + 4 < w; ++i) m.set(3 * i + 4, h - 1, items[i]);
  if (spawn_step > 0)
    for (int cx = 2; cx < w; cx += spawn_step) m.set(cx, h - 1, 40);
  return m;
}

struct LimitCase {
  const char* what;
  RawMap map;
  std::function<void()> each_frame;  // watches what the case is about
  std::function<void()> at_end;
};

class MapLimits : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    display_use_headless(true);
    std::string error;
    if (!image_list.load(std::string(GAME_DIR) + "/graph.dat", &error)) GTEST_SKIP() << error;
    dir = temp_dir("limits");
  }
  void TearDown() override {
    game_command("save replay stop", "");
    image_list.clear();
    std::filesystem::remove_all(dir);
  }

  // Starts a single game with seven bots on `map`, saved as maps/`name`.
  void start(const std::string& name, const RawMap& map) {
    reset_game_state();
    paths.exe_dir = dir;  // the game start writes its settings there
    level.data_folder = dir;
    std::filesystem::create_directories(dir + "replays");
    write_file(dir + "maps/" + name, raw_bytes(map));
    display_initialize();
    game.keys_single[1] = 'A';
    game.keys_single[2] = 'W';
    game.keys_single[3] = 'D';
    session.frag_limit_index = 6;
    session.numofbots = 7;
    session.game_mode = MODE_SINGLE;
    random_seed(17);
    game_command("begin single", name);
  }

  // Plays `frames` whole frames, the player walking, jumping and firing
  // (which also brings him back).
  void play(const std::string& name, const LimitCase& c, int frames) {
    start(name, c.map);
    ASSERT_EQ(session.game_mode, MODE_SINGLE) << c.what << ": " << last_map_error();
    const int flips = display_flip_count();
    for (int i = 0; i < frames && session.game_mode == MODE_SINGLE; ++i) {
      input.keys['D'] = (i / 50) % 2 == 0;
      input.keys['A'] = !input.keys['D'];
      input.keys['W'] = i % 37 < 3;
      input.mouse_left = i % 9 < 3;
      input.mouse_x = (i / 50) % 2 == 0 ? 600 : 40;
      input.mouse_y = 200 + i % 80;
      timer_run();
      if (c.each_frame) c.each_frame();
    }
    EXPECT_EQ(session.game_mode, MODE_SINGLE) << c.what;
    EXPECT_EQ(display_flip_count() - flips, frames) << c.what;  // every frame drawn too
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
      EXPECT_TRUE(std::isfinite(world.players[p].x) && std::isfinite(world.players[p].y)) << c.what << " " << p;
      EXPECT_LT(std::fabs(world.players[p].x), 4000) << c.what << " " << p;
    }
    if (c.at_end) c.at_end();
  }
};

TEST_F(MapLimits, EveryLimitLoadsPreparesAndPlays) {
  bool seen = false;
  auto saw = [&seen](bool now) { seen = seen || now; };

  RawMap largest = room(MAX_MAP_W, MAX_MAP_H, 23);
  largest.doors.push_back({199, 98, 12, 3, 0, 0});  // against the far corner
  largest.teleports.push_back({2, 109, 200, 110});  // onto the last cell of the grid
  largest.pads.push_back({198, 109, 100, 120});

  RawMap spawnless = room(40, 20, 0);

  // One spawn point, with a floor button on it that names door 0 beside a real door 1.
  RawMap door0 = room(30, 15, 0);
  door0.set(5, 14, 40);
  door0.doors.push_back({20, 11, 3, 1, 0, 3});
  door0.buttons.push_back({5, 14, 0, 3, 0});

  RawMap length0 = room(30, 15, 4);
  length0.doors.push_back({6, 14, 0, 0, 0, 0});

  // Everyone spawns on a teleporter whose destination lies far outside the map.
  RawMap far_teleport = room(30, 15, 0);
  far_teleport.set(5, 14, 40);
  far_teleport.teleports.push_back({5, 14, 255, 255});

  RawMap outside = room(30, 15, 5);
  outside.doors.push_back({250, 250, 255, 1, 0, 0});
  outside.buttons.push_back({255, 255, 0, 1, 1});
  outside.teleports.push_back({254, 3, 5, 5});
  outside.pads.push_back({240, 100, 90, 200});

  LimitCase cases[] = {
      {"201 x 111 cells, the largest the grids hold", largest, nullptr,
       [] {
         EXPECT_EQ(level.map_w, 200);
         EXPECT_EQ(level.map_h, 110);
         EXPECT_GT(level.spawn_count, 5);
       }},
      {"no spawn points", spawnless, nullptr,
       [] {
         EXPECT_EQ(level.spawn_count, 0);
         EXPECT_GT(world.weapon_item_count, 0);  // prepared in full
         EXPECT_TRUE(world.quad.present);
       }},
      {"a button that names door 0", door0, [&] { saw(level.buttons[1].press_timer > 0); },
       [&] {
         EXPECT_TRUE(seen);
         EXPECT_EQ(level.doors[1].opening, 0);  // the real door is not the one pressed
       }},
      {"a door of length 0", length0, nullptr,
       [] {
         EXPECT_EQ(level.doors[1].length, 0);
         EXPECT_EQ(cell_solid(6, 14), CELL_EMPTY);
       }},
      {"a teleporter whose destination lies outside the map", far_teleport, [&] { saw(world.players[1].x > 10 * 250); },
       [&] { EXPECT_TRUE(seen); }},
      {"objects whose cells lie outside the map", outside, nullptr,
       [] {
         EXPECT_EQ(level.door_count, 1);
         EXPECT_EQ(level.button_count, 1);
       }},
  };
  int n = 0;
  for (const LimitCase& c : cases) {
    seen = false;
    const std::vector<uint8_t> bytes = raw_bytes(c.map);
    ASSERT_TRUE(load_map_bytes(bytes.data(), bytes.size(), "raw.yvm")) << c.what << ": " << last_map_error();
    play("limit" + std::to_string(++n) + ".yvm", c, 300);
  }
}

// The map script loads a level without spawn points over one with spawn
// points, flag bases, a take point and a hazard: nothing of the first stays.
TEST_F(MapLimits, LevelLoadOfAMapWithoutSpawnPointsKeepsNothingOfTheLevelBefore) {
  RawMap first = room(40, 20, 3);
  first.set(20, 19, 44);
  first.set(22, 19, 46);
  first.set(24, 19, 45);
  first.set(26, 19, 53);
  first.doors.push_back({30, 16, 3, 0, 0, 0});
  start("first.yvm", first);
  ASSERT_EQ(session.game_mode, MODE_SINGLE) << last_map_error();
  ASSERT_GT(level.spawn_count, 3);
  ASSERT_TRUE(world.team_flags[1].present);
  ASSERT_EQ(world.take_point_count, 1);
  const int nodes_before = bots.nav_node_count;

  RawMap second = room(25, 12, 0);
  write_file(dir + "maps/second.yvm", raw_bytes(second));
  const std::string yl = "yl second.yvm";
  std::memset(level.script_text, ' ', sizeof level.script_text);
  std::memcpy(level.script_text + 1, yl.data(), yl.size());
  level.script_len = static_cast<int>(yl.size());
  run_map_script();

  EXPECT_EQ(level.map_w, 25);
  EXPECT_EQ(level.spawn_count, 0);
  EXPECT_EQ(level.spawn_points[1].x, 0);
  EXPECT_EQ(level.spawn_points[1].y, 0);
  EXPECT_EQ(level.door_count, 0);
  EXPECT_EQ(world.take_point_count, 0);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FALSE(world.team_flags[k].present) << k;
    EXPECT_EQ(world.team_flags[k].home_x, 0) << k;
  }
  EXPECT_EQ(hazard_cell(26, 19), 0);
  EXPECT_GT(world.weapon_item_count, 0);  // the new level's own items
  EXPECT_NE(bots.nav_node_count, nodes_before);
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) EXPECT_FALSE(world.players[p].alive) << p;
  // Frames go on; a respawn puts players at the cleared record 1.
  for (int i = 0; i < 50; ++i) {
    input.mouse_left = i % 4 < 2;
    timer_run();
  }
  EXPECT_EQ(session.game_mode, MODE_SINGLE);
}

}  // namespace
