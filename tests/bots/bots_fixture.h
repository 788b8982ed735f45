#pragma once
// Fresh state, small maps laid in code, graphs laid by hand and bots placed
// on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/state_reset.h"
#include "bots/bots.h"
#include "bots/nav.h"
#include "bots/state.h"
#include "level/state.h"
#include "modes/state.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/session.h"
#include "world/state.h"

class BotsTest : public ::testing::Test {
 public:
  static constexpr int FLOOR_ROW = 20;  // feet at y = 201

  void SetUp() override {
    reset_game_state();
    session.game_mode = MODE_SINGLE;
    level.map_w = 30;
    level.map_h = 25;
    random_seed(4242);
  }

  static void row(int cy, int cx0, int cx1, int code) {
    for (int cx = cx0; cx <= cx1; ++cx) level.map_cells.set(cx, cy, code);
  }
  static void column(int cx, int cy0, int cy1, int code) {
    for (int cy = cy0; cy <= cy1; ++cy) level.map_cells.set(cx, cy, code);
  }
  // A solid floor across the whole map on FLOOR_ROW.
  static void flat_floor() { row(FLOOR_ROW, 0, level.map_w, CELL_WALL); }

  static int node(int col, int r = FLOOR_ROW) { return bots.nav_grid.get(col, r, 0); }
  static const TNavLink& link(int n, int move) { return bots.nav_nodes[n].links[move]; }

  // A graph laid by hand: node i at column i of FLOOR_ROW, no links.
  static void hand_graph(int count) {
    bots.nav_node_count = count;
    bots.nav_grid.fill(0);
    for (int i = 1; i <= count; ++i) {
      bots.nav_nodes[i] = TNavNode{};
      bots.nav_nodes[i].col = static_cast<int16_t>(i);
      bots.nav_nodes[i].row = FLOOR_ROW;
      bots.nav_grid.set(i, FLOOR_ROW, static_cast<int16_t>(i));
    }
  }
  static void join(int from, int move, int to, int cost) {
    bots.nav_nodes[from].links[move] = TNavLink{static_cast<int16_t>(to), static_cast<int16_t>(cost)};
  }
  // Columns 1..count walked both ways at cost 1: the path cost is the
  // number of columns between two nodes.
  static void corridor(int count) {
    hand_graph(count);
    for (int i = 1; i < count; ++i) {
      join(i, 4, i + 1, 1);
      join(i + 1, 5, i, 1);
    }
  }

  static double col_x(int col) { return col * nav_cell_width; }
  static constexpr double FEET_Y = 10 * FLOOR_ROW + 1;
  // Items lie one cell above the floor they stand on: their node is 10 below.
  static constexpr int ITEM_Y = 10 * (FLOOR_ROW - 1) + 1;

  // An item position whose node (10 below) is on column `col`.
  static int item_x(int col) { return static_cast<int>(std::lround(col_x(col))); }
  // A present item of table entry i lying over column `col`.
  template <typename Item>
  static Item& lay(Item* table, int& count, int i, int col) {
    Item& it = table[i];
    it = Item{};
    it.present = true;
    it.x = item_x(col);
    it.y = ITEM_Y;
    count = std::max(count, i);
    return it;
  }

  // A fresh living bot standing on column `col` of the floor, holding the blaster.
  static TPlayer& put_bot(int p, int col, int skill = 3) {
    TPlayer& pl = world.players[p];
    pl = TPlayer{};
    bots.bot[p] = TBot{};
    pl.alive = true;
    pl.health = 100;
    pl.x = col_x(col);
    pl.y = FEET_Y;
    pl.vx = pl.vy = 0;
    pl.airborne = false;
    pl.state = ST_STANDING;
    pl.facing = 1;
    pl.aim = 64;
    pl.skill = skill;
    bot_record(p).bot_auto = 1;
    pl.has_weapon[1] = true;
    pl.weapon = 1;
    return pl;
  }
};
