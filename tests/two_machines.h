#pragma once
// Two game machines in one process: each machine's game state is swapped
// into the globals while it runs, and their transports meet over a fake link
// (nothing touches a socket). A datagram on the link goes to its machine
// when the test delivers it.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/state.h"
#include "app/state_reset.h"
#include "level/state.h"
#include "menu/state.h"
#include "modes/script.h"
#include "modes/state.h"
#include "net/bnet.h"
#include "net/dispatcher.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "net/world_view.h"
#include "platform/files.h"
#include "platform/input.h"
#include "render/state.h"
#include "world/session.h"
#include "world/state.h"

struct Machine {
  std::string address, dir;
  std::unique_ptr<TBlackUDP> udp = std::make_unique<TBlackUDP>();
  // Its state while another machine runs.
  std::unique_ptr<AppState> app = std::make_unique<AppState>();
  std::unique_ptr<PathState> paths = std::make_unique<PathState>();
  std::unique_ptr<SessionState> session = std::make_unique<SessionState>();
  std::unique_ptr<InputState> input = std::make_unique<InputState>();
  std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
  std::unique_ptr<LevelState> level = std::make_unique<LevelState>();
  std::unique_ptr<ScriptState> script = std::make_unique<ScriptState>();
  std::unique_ptr<MenuState> menu = std::make_unique<MenuState>();
  std::unique_ptr<TransportState> transport = std::make_unique<TransportState>();
  std::unique_ptr<NetMatchState> netmatch = std::make_unique<NetMatchState>();
  std::unique_ptr<LobbyState> lobby = std::make_unique<LobbyState>();
  std::unique_ptr<NetDuelState> netduel = std::make_unique<NetDuelState>();
  std::unique_ptr<RenderState> render = std::make_unique<RenderState>();
  std::unique_ptr<GameState> game = std::make_unique<GameState>();
  std::unique_ptr<WorldView> view = std::make_unique<WorldView>();

  void swap_with_globals() {
    std::swap(::app, *app);
    std::swap(::paths, *paths);
    std::swap(::session, *session);
    std::swap(::input, *input);
    std::swap(::world, *world);
    std::swap(::level, *level);
    std::swap(::script, *script);
    std::swap(::menu, *menu);
    std::swap(::transport, *transport);
    std::swap(::netmatch, *netmatch);
    std::swap(::lobby, *lobby);
    std::swap(::netduel, *netduel);
    std::swap(::render, *render);
    std::swap(::game, *game);
    std::swap(::view, *view);
  }
};

struct Wire {
  std::string from, to;
  std::vector<uint8_t> data;
};

// The link between the machines, and which machine's state is in the globals.
struct MachineLink {
  Machine* running = nullptr;
  std::deque<Wire> wire;
  size_t delivered = 0;

  void run_as(Machine& m) {
    if (running == &m) return;
    if (running) running->swap_with_globals();
    m.swap_with_globals();
    running = &m;
  }
  // Machine m in a fresh game folder of its own under base (laid out by
  // make_folder): its state reset and its transport on the link.
  template <typename MakeFolder>
  void start(Machine& m, const std::string& base, MakeFolder make_folder) {
    connect(m);
    start_unlinked(m, base, make_folder);
  }
  // The same with the transport left off the link (a test that opens a real socket).
  template <typename MakeFolder>
  void start_unlinked(Machine& m, const std::string& base, MakeFolder make_folder) {
    m.dir = base + m.address + "/";
    make_folder(m.dir);
    run_as(m);
    reset_game_state();
    paths.exe_dir = level.data_folder = m.dir;
    transport.bnet = m.udp.get();
    netmatch.net_profile = 1;
  }
  // The machine's datagrams go onto the link; what it receives goes to the
  // dispatcher, which tells the transport who its peers are.
  void connect(Machine& m) {
    Machine* from = &m;
    m.udp->set_transmit([this, from](const std::string& to, int, const uint8_t* d, size_t n) {
      wire.push_back({from->address, to, std::vector<uint8_t>(d, d + n)});
      return true;
    });
    attach_dispatcher(*m.udp);
    m.udp->set_active(true);
  }
  // Hands every datagram on the link to a or b (acknowledgements too). False
  // when one is addressed to neither or the machines keep talking for ever.
  bool deliver(Machine& a, Machine& b) { return deliver_among({&a, &b}, false); }
  // The same among any machines; with lose_strays a datagram to an address
  // that none of them has is lost (a machine that is gone), not an error; a
  // datagram that `lose` takes is lost on the way. What is on the link goes
  // out machine by machine (each machine's in the order sent), since
  // switching machines costs a copy of their state; what they answer goes
  // in the next round.
  bool deliver_among(const std::vector<Machine*>& machines, bool lose_strays,
                     const std::function<bool(const Wire&)>& lose = {}) {
    for (int guard = 0; guard < 1000 && !wire.empty(); ++guard) {
      std::deque<Wire> round;
      round.swap(wire);
      std::vector<bool> lost(round.size());
      for (size_t i = 0; i < round.size(); ++i) {
        const bool dropped = lose && lose(round[i]);
        bool known = false;
        for (Machine* m : machines) known |= round[i].to == m->address;
        if (!known && !lose_strays && !dropped) return false;
        lost[i] = !known || dropped;
      }
      std::vector<Machine*> order(machines);  // the running one first: one switch fewer
      std::stable_partition(order.begin(), order.end(), [this](Machine* m) { return m == running; });
      for (Machine* m : order)
        for (size_t i = 0; i < round.size(); ++i) {
          if (lost[i] || round[i].to != m->address) continue;
          run_as(*m);
          m->udp->receive_datagram(round[i].data.data(), round[i].data.size(), round[i].from, NET_PORT);
          ++delivered;
        }
    }
    return wire.empty();
  }
};
