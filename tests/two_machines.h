#pragma once
// Two game machines in one process: each machine's game state is swapped
// into the globals while it runs, and their transports meet over a fake link
// (nothing touches a socket). A datagram on the link goes to its machine
// when the test delivers it.
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/state.h"
#include "level/script.h"
#include "level/state.h"
#include "menu/state.h"
#include "modes/state.h"
#include "net/bnet.h"
#include "net/state.h"
#include "net/world_view.h"
#include "render/state.h"
#include "world/state.h"

struct Machine {
  std::string address, dir;
  std::unique_ptr<TBlackUDP> udp = std::make_unique<TBlackUDP>();
  // Its state while another machine runs.
  std::unique_ptr<AppState> app = std::make_unique<AppState>();
  std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
  std::unique_ptr<LevelState> level = std::make_unique<LevelState>();
  std::unique_ptr<ScriptState> script = std::make_unique<ScriptState>();
  std::unique_ptr<MenuState> menu = std::make_unique<MenuState>();
  std::unique_ptr<NetState> net = std::make_unique<NetState>();
  std::unique_ptr<RenderState> render = std::make_unique<RenderState>();
  std::unique_ptr<GameState> game = std::make_unique<GameState>();
  std::unique_ptr<WorldView> view = std::make_unique<WorldView>();

  void swap_with_globals() {
    std::swap(::app, *app);
    std::swap(::world, *world);
    std::swap(::level, *level);
    std::swap(::script, *script);
    std::swap(::menu, *menu);
    std::swap(::net, *net);
    std::swap(::render, *render);
    std::swap(::game, *game);
    std::swap(::view, *view);
  }
};

struct Wire {
  std::string from, to;
  std::vector<uint8_t> data;
};
