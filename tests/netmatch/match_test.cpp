/*
 * Checks how a match is created, joined, played and left, with a single game state acting as
 * either host or client. host_with_client or client_in_match sets up the role; after that
 * timer_run_mult advances one frame, receive injects a datagram as if from the other machine, and
 * t.out records what was sent. Setup and earlier frames send messages as well, so tests clear
 * t.out before they count or look at the first message. The LAN search test stands apart and only
 * checks a list of addresses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "level/map_file.h"
#include "menu/state.h"
#include "modes/net_match.h"
#include "modes/prepare.h"
#include "modes/state.h"
#include "net/client_state.h"
#include "net/lan_search.h"
#include "net/match.h"
#include "net/netmatch_state.h"
#include "net/snapshot.h"
#include "net/world_view.h"
#include "netmatch_fixture.h"
#include "platform/input.h"
#include "platform/text.h"
#include "render/state.h"
#include "world/map_entry.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// No socket is bound to these; they are only the sender and recipient names that the recording
// transport and the dispatcher see.
const std::string HOST = "127.0.0.2", CLIENT = "127.0.0.3";

struct MatchTest : NetMatchTest {
  // Counts the lines still on display, since a line whose timer has run out is skipped. The
  // console holds Windows-1251 text, so the UTF-8 argument is converted before comparing.
  int logged(const std::string& utf8) const {
    int n = 0;
    for (int i = 1; i <= CONSOLE_LINES; ++i)
      n += render.console_timers[i] > 0 && render.console_lines[i] == w1251(utf8);
    return n;
  }
  // Seats the client by writing slot k directly, with no join request, so no join messages are
  // sent to it.
  void host_with_client(int k) {
    menu.edit_fields[EDIT_NICK] = "Bob";
    create_server();
    world.slot_active[k] = true;
    world.players[k].address = CLIENT;
    world.players[k].name = "Ivan";
    world.players[k].alive = true;
    world.players[k].health = 100;
    const int me = world.local_player;
    // pack_client_state takes no slot, so the local player is switched to k for the call and then
    // put back. The result stands in for a state datagram from that client, ready for the host to
    // reapply.
    world.local_player = k;
    netmatch.client_packed_state[k] = pack_client_state();
    world.local_player = me;
    // Zero means heard from just now; -1 marks a slot with no client.
    netmatch.client_input_age[k] = 0;
  }
  // A client in slot k whose first snapshot from the host has arrived.
  void client_in_match(int k) {
    // The one game state first plays the host, to produce a genuine snapshot for slot k, and then
    // joins as the client that receives it.
    ASSERT_TRUE(open_map(MAP, false));
    prepare_level();
    collect_world_view();
    // The snapshot has to be packed before join_server turns this state into a client. It must
    // also fit in 255 bytes, because str writes its length as a single byte.
    const std::string snapshot = pack_world_snapshot(k, false);
    menu.edit_fields[EDIT_ADDRESS] = HOST;
    menu.edit_fields[EDIT_NICK] = "Ivan";
    join_server();
    receive(cat({0x01, static_cast<uint8_t>(k)}, str(snapshot)), HOST);
    ASSERT_TRUE(netmatch.net_started);
    t.out.clear();
  }
  int sent_commands(const std::string& command) const {
    int n = 0;
    for (const NetMessage& m : t.messages_to(HOST)) n += m.type == msg_client_command && m.text == command;
    return n;
  }
};

// The first two numbers of the address are kept, the third runs from 0 to 254 and the last is 255,
// so entry i of the list is network i. Anything but a full dotted address gives an empty list.
TEST(LanSearch, AsksNetworksZeroTo254AroundTheLocalAddress) {
  const std::vector<std::string> a = lan_search_addresses("10.0.3.7");
  ASSERT_EQ(a.size(), 255u);
  EXPECT_EQ(a.front(), "10.0.0.255");
  EXPECT_EQ(a[1], "10.0.1.255");
  EXPECT_EQ(a.back(), "10.0.254.255");
  EXPECT_EQ(std::count(a.begin(), a.end(), "10.0.255.255"), 0);
  EXPECT_EQ(lan_search_addresses("192.168.5.17")[5], "192.168.5.255");
  EXPECT_TRUE(lan_search_addresses("localhost").empty());
  EXPECT_TRUE(lan_search_addresses("10.1").empty());
}

TEST_F(MatchTest, CreateServerHostsAtOnce) {
  menu.edit_fields[EDIT_NICK] = "Bob";
  create_server();
  EXPECT_EQ(world.players[1].name, "Bob");
  EXPECT_EQ(world.local_player, 1);
  EXPECT_EQ(session.game_mode, MODE_NET_MATCH);
  EXPECT_TRUE(netmatch.net_started && netmatch.net_active && world.simulate_all);
  // The fixture starts with 5 here, so the 1 can only come from create_server.
  EXPECT_EQ(netmatch.send_interval, 1);
  EXPECT_TRUE(game.match_running && game.replay_recording);
  EXPECT_TRUE(level.map_respawn_flag);
  EXPECT_FALSE(session.menu_active);
  EXPECT_FALSE(app.launcher_address.empty());
}

TEST_F(MatchTest, JoinServerAsksTheHostWithNickAndSkin) {
  struct Case {
    int skin;
    // The skin follows the nick as a percent sign and two digits, padded with a zero: 7 becomes
    // "%07".
    std::string text;
  } cases[] = {{7, "Bob%07"}, {12, "Bob%12"}, {0, "Bob%00"}};
  for (const Case& c : cases) {
    t.out.clear();
    menu.edit_fields[EDIT_ADDRESS] = HOST;
    menu.edit_fields[EDIT_NICK] = "Bob";
    world.players[1].skin = c.skin;
    // Leftovers of an earlier match, which join_server has to clear or the client would seem
    // started before any snapshot came.
    netmatch.net_started = true;
    netmatch.snapshot_age = 40;
    join_server();
    EXPECT_EQ(session.game_mode, MODE_NET_MATCH);
    EXPECT_FALSE(netmatch.net_started);
    EXPECT_EQ(netmatch.snapshot_age, -1);
    // Slot 2 is provisional; the first snapshot carries the real one.
    EXPECT_EQ(world.local_player, 2);
    std::vector<NetMessage> m = t.messages_to(HOST);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, msg_join_request);
    EXPECT_EQ(m[0].text, c.text);
  }
  // A host name goes to the name service first, off the frame (localhost is
  // in the machine's own table); the request then goes to the dotted address
  // the host's datagrams will come from.
  t.out.clear();
  menu.edit_fields[EDIT_ADDRESS] = "localhost";
  join_server();
  EXPECT_TRUE(world.players[1].address.empty());
  EXPECT_TRUE(t.out.empty());
  // No frames run here, so the test steps the wait itself, for at most 200 times 5 ms, about a
  // second.
  for (int i = 0; i < 200 && world.players[1].address.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    join_wait_step();
  }
  EXPECT_EQ(world.players[1].address, "127.0.0.1");
  EXPECT_EQ(t.messages_to("127.0.0.1").size(), 1u);
}

TEST_F(MatchTest, TheFirstSnapshotStartsTheClientsMatchAndLaterOnesOnlyReplaceIt) {
  client_in_match(4);
  EXPECT_EQ(world.local_player, 4);
  EXPECT_TRUE(netmatch.net_active && game.match_running && game.replay_recording);
  EXPECT_EQ(netmatch.snapshot_age, 0);
  EXPECT_FALSE(session.menu_active);
  const int round_frame = world.frame_count;
  // One frame raises the age to 1, so an accepted snapshot below shows as a return to 0 and an
  // ignored one leaves it at 1.
  timer_run_mult();
  EXPECT_EQ(netmatch.snapshot_age, 1);
  EXPECT_EQ(world.frame_count, round_frame + 1);

  receive(cat({0x01, 0x04}, str("\x01")), CLIENT);  // not the host
  EXPECT_EQ(netmatch.snapshot_age, 1);
  receive(cat({0x01, 0x01}, str("\x01")), HOST);  // slot 1 is the host's own
  EXPECT_EQ(netmatch.snapshot_age, 1);
  receive(cat({0x01, 0x04}, str("\x01")), HOST);
  EXPECT_EQ(netmatch.snapshot_age, 0);
  EXPECT_EQ(netmatch.received_snapshot, "\x01");
  EXPECT_EQ(world.frame_count, round_frame + 1);  // no second start
}

TEST_F(MatchTest, ASnapshotOutsideAMatchIsIgnored) {
  world.local_player = 3;
  world.players[1].address = HOST;
  // The sender and the slot both match, so only the menu mode can make the snapshot be ignored.
  session.game_mode = MODE_MENU;
  receive(cat({0x01, 0x03}, str("\x01")), HOST);
  EXPECT_FALSE(netmatch.net_started);
  EXPECT_FALSE(game.replay_recording);
  EXPECT_EQ(netmatch.snapshot_age, -1);
}

TEST_F(MatchTest, HostReappliesClientStatesAndDropsAClientSilentFor101Frames) {
  host_with_client(2);
  // The age climbs from 0 to 100 and the client is still kept; the next frame takes it past the
  // limit.
  for (int f = 1; f <= 100; ++f) timer_run_mult();
  EXPECT_EQ(netmatch.client_input_age[2], 100);
  EXPECT_GT(t.udp->queue_length(), 0);  // snapshots nobody acknowledged
  EXPECT_TRUE(world.slot_active[2]);
  EXPECT_EQ(logged("Игрок Ivan вылетел по таймауту"), 0);
  timer_run_mult();
  EXPECT_EQ(netmatch.client_input_age[2], -1);
  EXPECT_FALSE(world.slot_active[2]);
  EXPECT_TRUE(world.players[2].address.empty());
  EXPECT_EQ(t.udp->queue_length(), 0);   // purged with the slot
  EXPECT_FALSE(world.players[2].alive);  // the death check of that same frame
  // Further frames must not report the same timeout again, so the count stays at one.
  for (int f = 0; f < 5; ++f) timer_run_mult();
  EXPECT_EQ(logged("Игрок Ivan вылетел по таймауту"), 1);

  receive(cat({0x03}, str("Olga")), "127.0.0.4");
  EXPECT_TRUE(world.slot_active[2]);  // the slot is free for a new join
  EXPECT_EQ(world.players[2].name, "Olga");
}

TEST_F(MatchTest, HostSendsEveryActiveClientItsSnapshotEveryFrame) {
  host_with_client(3);
  t.out.clear();
  for (int f = 0; f < 3; ++f) timer_run_mult();
  int snapshots = 0;
  for (const NetMessage& m : t.messages_to(CLIENT)) {
    EXPECT_EQ(m.type, msg_snapshot);
    EXPECT_EQ(m.slot, 3);
    snapshots += m.type == msg_snapshot;
  }
  EXPECT_EQ(snapshots, 3);
  EXPECT_FALSE(netmatch.client_snapshots[3].empty());
}

TEST_F(MatchTest, EscOnTheHostTellsTheClientsAndGoesToTheResults) {
  host_with_client(2);
  input.keys[VK_ESCAPE] = true;
  t.out.clear();
  // A single frame handles the key, switches to the results and clears the key, so it does not act
  // again in the menu.
  timer_run_mult();
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(session.menu_screen, "gameover");
  EXPECT_EQ(session.menu_return, "multi");
  EXPECT_TRUE(session.menu_active);
  EXPECT_FALSE(netmatch.net_active || game.replay_recording || input.keys[VK_ESCAPE]);
  std::vector<NetMessage> m = t.messages_to(CLIENT);
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0].type, msg_game_event);
  EXPECT_EQ(m[0].sub_code, ge_leave);
  EXPECT_EQ(m[0].slot, 1);
}

TEST_F(MatchTest, ClientLeavesTheFrameAfterItsSnapshotPasses100) {
  client_in_match(2);
  // Frame 100 brings the age to exactly 100, which is still allowed. Frame 101 only presses Esc
  // for the player, and the frame after that leaves by the same path as a real key press.
  for (int f = 1; f <= 100; ++f) timer_run_mult();
  EXPECT_EQ(netmatch.snapshot_age, 100);
  EXPECT_FALSE(input.keys[VK_ESCAPE]);
  timer_run_mult();
  EXPECT_TRUE(input.keys[VK_ESCAPE]);
  EXPECT_EQ(session.game_mode, MODE_NET_MATCH);
  t.out.clear();
  timer_run_mult();
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(session.menu_return, "multi");
  std::vector<NetMessage> m = t.messages_to(HOST);
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0].sub_code, ge_leave);
  EXPECT_EQ(m[0].slot, 2);
}

TEST_F(MatchTest, ClientSendsItsStateEveryFrameAndFireWhileHeld) {
  client_in_match(2);
  world.players[2].alive = true;
  world.players[2].health = 100;
  input.mouse_left = true;
  for (int f = 0; f < 5; ++f) {
    world.players[2].alive = true;  // whatever the stored snapshot says
    timer_run_mult();
  }
  int states = 0;
  for (const Sent& s : t.out)
    if (s.host == HOST && s.payload[0] == msg_client_state) {
      // States go unreliably: the next frame sends a fresh one, so a lost one need not be
      // repeated.
      EXPECT_FALSE(s.reliable);
      EXPECT_EQ(s.payload[1], 2);
      ++states;
    }
  EXPECT_EQ(states, 5);
  EXPECT_EQ(sent_commands("f"), 5);
  EXPECT_EQ(sent_commands("born"), 0);
}

TEST_F(MatchTest, ADeadClientPressingFireAsksTheHostToBeBorn) {
  client_in_match(2);
  world.players[2].alive = false;
  // The same button means "born" for a dead player and "f" for a living one, and only one of them
  // may go out.
  input.mouse_left = true;
  timer_run_mult();
  EXPECT_EQ(sent_commands("born"), 1);
  EXPECT_FALSE(netmatch.born_pending);
  EXPECT_FALSE(world.players[2].alive);  // back only when the host says so
  EXPECT_EQ(sent_commands("f"), 0);
}

TEST_F(MatchTest, ChatLineGoesOutWithTheNameAndTheHostShowsItItself) {
  host_with_client(2);
  input.keys['T'] = true;
  timer_run_mult();
  // T only opens the line; it is released so that the next frame sees Enter alone.
  input.keys['T'] = false;
  EXPECT_TRUE(render.chat.active);
  render.chat.text = "gg";
  input.keys[VK_RETURN] = true;
  t.out.clear();
  timer_run_mult();
  EXPECT_FALSE(render.chat.active);
  EXPECT_EQ(logged("Bob: gg"), 1);
  // Snapshots go to the client in the same frame, so the chat event is searched for among all
  // messages.
  bool sent = false;
  for (const NetMessage& m : t.messages_to(CLIENT))
    sent |= m.type == msg_game_event && m.sub_code == ge_chat && m.text == "Bob: gg" && m.slot == 0;
  EXPECT_TRUE(sent);
}

}  // namespace
