#include <gtest/gtest.h>

#include "level_fixture.h"
#include "modes/prepare.h"
#include "platform/display.h"
#include "shipped_maps.h"
#include "world/flags.h"
#include "world/lifecycle.h"
#include "world/map_entry.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {

// Loads a map given as rows of layer-1 codes (one row per vector).
void load_codes(const std::vector<std::vector<int>>& rows) {
  MapData m;
  m.h = static_cast<int>(rows.size()) - 1;
  m.w = static_cast<int>(rows[0].size()) - 1;
  m.name = "codes";
  m.layer1.assign(static_cast<size_t>(m.w + 1) * (m.h + 1), 0);
  m.layer2 = m.layer1;
  for (int y = 0; y <= m.h; ++y)
    for (int x = 0; x <= m.w; ++x) m.layer1[static_cast<size_t>(x) * (m.h + 1) + y] = static_cast<uint8_t>(rows[y][x]);
  const std::vector<uint8_t> bytes = encode_map(m);
  ASSERT_TRUE(load_map_bytes(bytes.data(), bytes.size(), "codes.yvm")) << last_map_error();
}

class Prepare : public ::testing::Test {
 protected:
  void SetUp() override {
    level = LevelState{};
    world = WorldState{};
  }
};

TEST_F(Prepare, EveryCellCode) {
  // Row 0 holds the codes 0..59, row 1 the codes 60..119 and so on to 239.
  std::vector<std::vector<int>> rows(4, std::vector<int>(60));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 60; ++x) rows[y][x] = y * 60 + x;
  load_codes(rows);
  prepare_level();

  // Weapons 11..19 in row 0: BFG 7 px further left.
  ASSERT_EQ(world.weapon_item_count, 9);
  EXPECT_EQ(world.weapon_items[1].weapon, 0);
  EXPECT_EQ(world.weapon_items[1].x, 10 * 11 - 2);
  EXPECT_EQ(world.weapon_items[1].y, 1);
  for (int i = 2; i <= 9; ++i) {
    EXPECT_EQ(world.weapon_items[i].weapon, i);
    EXPECT_EQ(world.weapon_items[i].x, 10 * (10 + i) + 5);
    EXPECT_TRUE(world.weapon_items[i].present);
  }
  ASSERT_EQ(world.ammo_item_count, 6);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(world.ammo_items[i].slot, i);
  ASSERT_EQ(world.health_item_count, 3);
  EXPECT_EQ(world.health_items[1].value, 5);
  EXPECT_EQ(world.health_items[2].value, 10);
  EXPECT_EQ(world.health_items[3].value, 12);
  ASSERT_EQ(world.armor_item_count, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(world.armor_items[i].armor_class, i);
  ASSERT_EQ(level.spawn_count, 1);
  EXPECT_EQ(level.spawn_points[1].x, 405);
  EXPECT_EQ(level.spawn_points[1].y, 5);
  EXPECT_TRUE(world.quad.present);
  EXPECT_FALSE(world.quad.held);
  EXPECT_EQ(world.quad.x, 415);
  EXPECT_EQ(world.quad.y, 1);
  EXPECT_TRUE(world.god.present);
  EXPECT_EQ(world.powerup_count, 2);
  EXPECT_TRUE(world.team_flags[3].present);
  EXPECT_EQ(world.team_flags[3].home_x, 43);
  EXPECT_EQ(world.team_flags[1].home_x, 44);
  EXPECT_EQ(world.team_flags[2].home_x, 46);
  ASSERT_EQ(world.take_point_count, 1);
  EXPECT_EQ(world.take_points[1].x, 45);
  EXPECT_EQ(world.take_points[1].team, 0);
  EXPECT_EQ(hazard_cell(53, 0), 1);
  EXPECT_EQ(hazard_cell(52, 0), 0);
  // Only walls and floors stay.
  for (int x = 0; x <= level.map_w; ++x)
    for (int y = 0; y <= level.map_h; ++y) {
      const int c = level.map_cells.get(x, y, -1);
      const int was = rows[y][x];
      EXPECT_EQ(c, was <= 3 ? was : 0) << x << "," << y;
    }
}

TEST_F(Prepare, NumberingCellsAndCapacity) {
  // 3 spawn points column by column; 60 weapons (their cells are all filled,
  // not only the first 50); 205 spawns and 10 take points are cut to the room.
  std::vector<std::vector<int>> rows(3, std::vector<int>(200, 0));
  rows[2][1] = 40;
  rows[0][5] = 40;
  rows[1][5] = 40;
  for (int x = 10; x < 70; ++x) rows[0][x] = 12;
  for (int x = 70; x < 80; ++x) rows[1][x] = 45;
  load_codes(rows);
  prepare_level();
  ASSERT_EQ(level.spawn_count, 3);
  EXPECT_EQ(level.spawn_points[1].x, 15);
  EXPECT_EQ(level.spawn_points[1].y, 25);
  EXPECT_EQ(level.spawn_points[2].y, 5);
  EXPECT_EQ(level.spawn_points[3].y, 15);
  ASSERT_EQ(world.weapon_item_count, 60);
  EXPECT_EQ(world.weapon_items[60].cell_x, 69);
  EXPECT_EQ(world.weapon_items[55].cell_y, 0);
  EXPECT_EQ(world.take_point_count, MAX_TAKE_POINTS);

  std::vector<std::vector<int>> many(2, std::vector<int>(150, 40));
  load_codes(many);
  prepare_level();
  EXPECT_EQ(level.spawn_count, MAX_SPAWN_POINTS);
}

// A level without spawn points after one with them: it is prepared in full
// and keeps nothing of the earlier level's spawn points or flag homes.
TEST_F(Prepare, MapWithoutSpawnPointsIsPreparedAndKeepsNothingOfTheLastLevel) {
  load_codes({{40, 44, 0, 43, 40}, {0, 0, 0, 0, 0}});
  prepare_level_tables();
  ASSERT_EQ(level.spawn_count, 2);
  ASSERT_EQ(world.team_flags[3].home_x, 3);

  load_codes({{1, 12, 30, 46}, {0, 0, 0, 0}});
  prepare_level_tables();
  EXPECT_EQ(level.spawn_count, 0);
  EXPECT_EQ(world.weapon_item_count, 1);
  EXPECT_EQ(world.health_item_count, 1);
  for (int k : {1, 3}) {
    EXPECT_FALSE(world.team_flags[k].present) << k;
    EXPECT_EQ(world.team_flags[k].home_x, 0) << k;
  }
  EXPECT_TRUE(world.team_flags[2].present);
  // The callers pass Random(0) + 1 = 1: the cleared record puts the feet at
  // (0, -16), outside the map, where every cell reads as wall.
  EXPECT_EQ(random_int(level.spawn_count) + 1, 1);
  respawn_player(1, 1);
  EXPECT_EQ(world.players[1].x, 0);
  EXPECT_EQ(world.players[1].y, -16);
  EXPECT_TRUE(world.players[1].alive);
}

TEST_F(Prepare, FlagBasesOnlyWhereTheMapHasThem) {
  load_codes({{44, 46, 40}});
  world.team_flags[3].present = true;  // left from an earlier level
  world.team_flags[3].home_x = 2;
  world.god.present = true;
  prepare_level();
  EXPECT_TRUE(world.team_flags[1].present);
  EXPECT_TRUE(world.team_flags[2].present);
  EXPECT_FALSE(world.team_flags[3].present);
  EXPECT_FALSE(world.god.present);
  // Nobody can take a flag at a home the level does not have.
  world.players[1].team = 1;
  world.players[1].x = 20;
  world.players[1].y = 10;
  update_team_flags();
  EXPECT_EQ(world.team_flags[3].carrier, 0);
}

// Every shipped map loads, prepares, and has eight spawn points standing on
// a floor with room for a player above.
TEST(ShippedMaps, LoadAndPrepareWithEightSpawnPoints) {
  const std::vector<std::string> maps = {"bigmap.yvm",        "m094.yvm",         "arena.yvm",    "team.yvm",
                                         "ctf.yvm",           "takep.yvm",        "scenario.yvm", "sheeps/sheep1.yvm",
                                         "sheeps/sheep2.yvm", "sheeps/sheep3.yvm"};
  for (const std::string& name : maps) {
    level = LevelState{};
    world = WorldState{};
    ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/" + name)) << last_map_error();
    EXPECT_FALSE(level.map_info[1].empty()) << name;
    prepare_level_tables();
    EXPECT_GE(level.spawn_count, 8) << name;
    for (int s = 1; s <= level.spawn_count; ++s) {
      const int cx = level.spawn_points[s].x / 10, cy = level.spawn_points[s].y / 10;
      const int below = cell_solid(cx, cy + 1);
      EXPECT_TRUE(below == CELL_FLOOR || below == CELL_WALL) << name << " spawn " << s;
      for (int up = 0; up < 3; ++up) EXPECT_EQ(cell_solid(cx, cy - up), CELL_EMPTY) << name << " spawn " << s;
    }
  }
  // The kinds the game offers: flag bases on the capture map, points on the take map.
  level = LevelState{};
  world = WorldState{};
  ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/ctf.yvm"));
  prepare_level_tables();
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(world.team_flags[k].present) << k;
  ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/takep.yvm"));
  prepare_level_tables();
  EXPECT_EQ(world.take_point_count, 3);
  ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/scenario.yvm"));
  EXPECT_GE(level.way_point_count, 3);
  EXPECT_GT(level.script_line_count, 0);
}

// The one-player camera never looks past a map's right or bottom edge: every
// shipped map is at least a screen wide and as high as the view above the
// 20-row status bar.
TEST(ShippedMaps, FillTheViewAboveTheStatusBar) {
  const std::vector<std::string> maps = shipped_maps();
  ASSERT_FALSE(maps.empty());
  for (const std::string& name : maps) {
    level = LevelState{};
    ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/" + name)) << last_map_error();
    EXPECT_GE((level.map_w + 1) * CELL, SCREEN_W) << name;
    EXPECT_GE((level.map_h + 1) * CELL, SCREEN_H - 20) << name;
  }
}

}  // namespace
