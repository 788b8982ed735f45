#pragma once
// A fresh game state for drawing tests, with picture draws recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/state.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "render/draw.h"
#include "render/state.h"
#include "world/session.h"
#include "world/state.h"

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_use_headless(true);
    world = WorldState{};
    level = LevelState{};
    render = RenderState{};
    session.game_mode = MODE_SINGLE;
    session.menu_active = false;
    transport = TransportState{};
    netmatch = NetMatchState{};
    lobby = LobbyState{};
    netduel = NetDuelState{};
    view = WorldView{};
    back_buffer().fill(0);
    draw_recording(true);
  }
  void TearDown() override { draw_recording(false); }

  // Recorded draws of one picture name.
  static std::vector<DrawCall> draws_of(const std::string& name) {
    std::vector<DrawCall> out;
    for (const DrawCall& c : draw_calls())
      if (c.name == name) out.push_back(c);
    return out;
  }
  // An open level w x h cells (last column and row w-1, h-1).
  static void open_level(int w, int h) {
    level.map_w = w - 1;
    level.map_h = h - 1;
  }
};
