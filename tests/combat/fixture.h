/*
 * Gives the combat tests their common starting point. SetUp replaces the global state objects with
 * default ones, makes listeners 1 to 8 active, fixes the random seed and builds the room after the
 * level has been cleared. Tests with tables call SetUp again for each row, since the state is
 * global and would otherwise carry over.
 */
#pragma once
// A fresh world with a small room built in code, and helpers to place players.
#include <gtest/gtest.h>

#include "level/state.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "platform/input.h"
#include "render/state.h"
#include "wall_room.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

class CombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = WorldState{};
    level = LevelState{};
    transport = TransportState{};
    netmatch = NetMatchState{};
    lobby = LobbyState{};
    netduel = NetDuelState{};
    session = SessionState{};
    input = InputState{};
    render = RenderState{};
    session.game_mode = MODE_SINGLE;
    for (int l = 1; l <= 8; ++l) world.slot_active[l] = true;
    random_seed(12345);
    room(60, 30);
  }

  static void room(int w, int h) { make_wall_room(w, h); }
  // Nothing but empty cells: the grid's own edge is the only end.
  static void open_grid() { level.map_cells.fill(CELL_EMPTY); }

  // Sets only the fields named here. Speed, state, cooldown, spin and ammunition keep their
  // values, so placing a player twice in one test does not give a fresh one.
  static TPlayer& put(int p, double x, double y, int facing = 1, int aim = 64) {
    TPlayer& pl = world.players[p];
    pl.alive = true;
    pl.health = 100;
    pl.x = x;
    pl.y = y;
    pl.facing = facing;
    pl.aim = aim;
    pl.weapon = 1;
    pl.has_weapon[1] = true;
    return pl;
  }
  static const TEffectList& effects(int listener = 1) { return world.effect_lists[listener]; }
  static int count_effects(int kind, int listener = 1) {
    int n = 0;
    const TEffectList& l = world.effect_lists[listener];
    for (int i = 1; i <= l.count; ++i) n += l.kind[i] == kind;
    return n;
  }
  template <typename T>
  static int count(const T* pool, int n) {
    int c = 0;
    // Slot 0 is skipped, as the pools are counted from 1.
    for (int i = 1; i <= n; ++i) c += pool[i].active;
    return c;
  }
};
