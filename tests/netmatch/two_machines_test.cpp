// A host and a client in one process: each machine's game state is swapped
// into the globals while it runs, and their transports meet over a fake link
// that hands each datagram to the other machine (nothing touches a socket).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "modes/net_match.h"
#include "modes/script.h"
#include "modes/state.h"
#include "net/match.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "net/world_view.h"
#include "netmatch_fixture.h"
#include "platform/input.h"
#include "render/state.h"
#include "two_machines.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

namespace {

struct TwoMachinesTest : ::testing::Test {
  Machine host{"127.0.0.2"}, client{"127.0.0.3"};
  MachineLink link;
  size_t& delivered = link.delivered;

  void run_as(Machine& m) { link.run_as(m); }
  void SetUp() override {
    // Spawn points are drawn at random and a wall stands right of some of
    // them: the same draw whatever tests ran before.
    random_seed(1);
    const std::string base =
        (fs::temp_directory_path() / ("netmatch_two_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(base);
    for (Machine* m : {&host, &client}) {
      link.start(*m, base, NetMatchTest::make_folder);
      netmatch.snapshot_age = -1;
      for (int k = 1; k <= 8; ++k) netmatch.client_input_age[k] = -1;
      world.slot_active[1] = true;
      game.keys_single[1] = VK_LEFT;
      game.keys_single[3] = VK_RIGHT;
    }
  }
  void TearDown() override {
    for (Machine* m : {&host, &client}) {
      run_as(*m);
      close_replay_file();
      transport.bnet = nullptr;
    }
    fs::remove_all(fs::path(host.dir).parent_path().parent_path());
  }
  void deliver() { ASSERT_TRUE(link.deliver(host, client)); }
  void frame(Machine& m) {
    run_as(m);
    if (session.game_mode == MODE_NET_MATCH && netmatch.net_started) timer_run_mult();
    deliver();
  }
};

TEST_F(TwoMachinesTest, ClientMovesOnTheHostAndTheHostsWorldReachesTheClient) {
  run_as(host);
  session.map_file_name = NetMatchTest::MAP;
  session.map_name = "Arena";
  menu.edit_fields[EDIT_NICK] = "Host";
  create_server();
  input.mouse_left = true;  // the host asks to be born
  frame(host);
  input.mouse_left = false;

  run_as(client);
  menu.edit_fields[EDIT_ADDRESS] = host.address;
  menu.edit_fields[EDIT_NICK] = "Ivan";
  join_server();
  deliver();
  run_as(client);
  EXPECT_EQ(session.map_file_name, NetMatchTest::MAP);  // the host's map, by the join event
  EXPECT_FALSE(netmatch.net_started);                   // until the first snapshot

  frame(host);
  run_as(client);
  ASSERT_TRUE(netmatch.net_started);
  EXPECT_EQ(world.local_player, 2);
  EXPECT_EQ(world.players[1].name, "Host");

  // The client asks to be born, then walks right for a while.
  input.mouse_left = true;
  frame(client);
  input.mouse_left = false;
  for (int f = 0; f < 60; ++f) {
    frame(host);
    frame(client);
  }
  run_as(client);
  ASSERT_TRUE(world.players[2].alive);
  const double start_x = world.players[2].x;
  input.keys[VK_RIGHT] = true;
  for (int f = 0; f < 200; ++f) {
    frame(host);
    frame(client);
  }
  run_as(client);
  const double client_x = world.players[2].x, client_sees_host_x = world.players[1].x;
  const double client_sees_host_y = world.players[1].y;
  EXPECT_GT(client_x, start_x + 50) << "the client's own player walked";

  run_as(host);
  EXPECT_TRUE(world.slot_active[2]);
  EXPECT_EQ(world.players[2].address, client.address);
  EXPECT_EQ(world.players[2].name, "Ivan");
  EXPECT_TRUE(world.players[2].alive);
  EXPECT_NEAR(world.players[2].x, client_x, 15) << "the host's copy follows the client";
  EXPECT_TRUE(world.players[1].alive);
  EXPECT_NEAR(world.players[1].x, client_sees_host_x, 1) << "the host's player as the client shows him";
  EXPECT_NEAR(world.players[1].y, client_sees_host_y, 1);
  EXPECT_GT(delivered, 400u);
  EXPECT_EQ(host.udp->queue_length(), 0);  // every reliable datagram was acknowledged

  // The client says something and leaves; the host shows both.
  run_as(client);
  input.keys[VK_RIGHT] = false;
  render.chat.active = true;
  render.chat.text = "hi";
  input.keys[VK_RETURN] = true;
  frame(client);
  run_as(client);
  input.keys[VK_RETURN] = false;
  input.keys[VK_ESCAPE] = true;
  frame(client);
  run_as(client);
  EXPECT_EQ(session.game_mode, MODE_MENU);
  frame(host);
  run_as(host);
  EXPECT_FALSE(world.slot_active[2]);
  EXPECT_EQ(netmatch.client_input_age[2], -1);
  bool chat = false, left = false;
  for (int i = 1; i <= CONSOLE_LINES; ++i) {
    chat |= render.console_lines[i] == "Ivan: hi";
    left |= render.console_lines[i].find("Ivan") != std::string::npos && render.console_lines[i] != "Ivan: hi";
  }
  EXPECT_TRUE(chat);
  EXPECT_TRUE(left);
}

}  // namespace
