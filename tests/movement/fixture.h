#pragma once
// A fresh world on an empty in-memory map, with helpers to lay cells and to
// place a living player.
#include <gtest/gtest.h>

#include "app/state_reset.h"
#include "level/state.h"
#include "menu/state.h"
#include "render/state.h"
#include "world/session.h"
#include "world/state.h"

class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    session.game_mode = MODE_SINGLE;
    level.map_w = 40;
    level.map_h = 20;
  }

  static void row(int cy, int cx0, int cx1, int code) {
    for (int cx = cx0; cx <= cx1; ++cx) level.map_cells.set(cx, cy, code);
  }
  static void column(int cx, int cy0, int cy1, int code) {
    for (int cy = cy0; cy <= cy1; ++cy) level.map_cells.set(cx, cy, code);
  }

  // A living player at (x, y), at rest, in the given movement state.
  static TPlayer& place(int p, double x, double y, int state = 0) {
    TPlayer& pl = world.players[p];
    pl.alive = true;
    pl.health = 100;
    pl.x = x;
    pl.y = y;
    pl.vx = pl.vy = 0;
    pl.state = state;
    pl.anim = 0;
    pl.airborne = state == 3;
    pl.facing = 1;
    pl.weapon = 1;
    pl.has_weapon[1] = true;
    return pl;
  }
};
