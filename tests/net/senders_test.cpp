/*
 * Calls the sending functions with a recording transport in place of the network and checks who
 * was addressed, with which bytes, and whether delivery was reliable. The senders take their input
 * from global state, so the fixture resets that state and then hands them the recorder through
 * transport.bnet. Each test fills in addresses, slots and names, sends, and reads the recorded
 * datagrams through the fixture's helpers. Player 1's record stands for the host, so the same call
 * reaches different recipients depending on world.local_player.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/net_hooks.h"
#include "menu/state.h"
#include "net/lobby_state.h"
#include "net/messages.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "net/transport_state.h"
#include "net_fixture.h"
#include "world/session.h"
#include "world/state.h"

namespace {
struct SendersTest : ::testing::Test {
  RecordingTransport t;
  void SetUp() override {
    world = WorldState{};
    transport = TransportState{};
    netmatch = NetMatchState{};
    lobby = LobbyState{};
    netduel = NetDuelState{};
    menu = MenuState{};
    session = SessionState{};
    install_net_hooks();  // the senders read the menu's nick
    // This has to follow the reset of transport above, which would otherwise wipe the pointer. The
    // recorder keeps ownership; the global merely borrows it.
    transport.bnet = t.udp.get();
  }
  void TearDown() override {
    // The recorder dies with the fixture, so the global pointer to it must be dropped first.
    transport = TransportState{};
    netmatch = NetMatchState{};
    lobby = LobbyState{};
    netduel = NetDuelState{};
  }
  // Recipients of what went out, and whether each was reliable.
  std::multiset<std::string> recipients() const {
    // A multiset ignores the order of sending but keeps duplicates, so two datagrams to one peer
    // count as two.
    std::multiset<std::string> r;
    for (const Datagram& d : t.out) r.insert(d.host + ":" + std::to_string(d.port));
    return r;
  }
  // A reliable datagram starts with 01 B7. payload_of uses the same two bytes to skip a header of
  // 8 bytes instead of 4.
  static bool reliable(const Datagram& d) { return d.data[0] == 0x01 && d.data[1] == 0xB7; }
  // Decodes the newest datagram, so at least one must have been recorded. EXPECT is used because
  // ASSERT cannot return from a function with a result.
  NetMessage last() const {
    NetMessage m;
    Bytes p = payload_of(t.out.back().data);
    EXPECT_TRUE(decode_message(p.data(), p.size(), m));
    return m;
  }
};
}  // namespace

TEST_F(SendersTest, ClientMessagesGoToTheHostAndOnlyWhenItIsKnown) {
  world.local_player = 3;
  netmatch.latch_next_weapon = true;
  EXPECT_FALSE(send_client_command("born"));
  EXPECT_FALSE(send_client_state("\x01\x02"));
  EXPECT_FALSE(send_join_request("Ivan%03"));
  EXPECT_TRUE(t.out.empty());
  EXPECT_FALSE(netmatch.latch_next_weapon);  // cleared after every send, sent or not

  // Clients take the host's address from player 1's record; until it is set, the three sends above
  // fail and nothing goes out.
  world.players[1].address = "10.0.0.1";
  ASSERT_TRUE(send_client_command("f"));
  EXPECT_EQ(hex(payload_of(t.out.back().data)), hex({0x00, 0x03, 0x01, 'f'}));
  EXPECT_TRUE(reliable(t.out.back()));
  // Set again just before the state message, so the check below ties the clearing to that one
  // call.
  netmatch.latch_next_weapon = true;
  ASSERT_TRUE(send_client_state("\x01\x02"));
  EXPECT_EQ(hex(payload_of(t.out.back().data)), hex({0x02, 0x03, 0x02, 0x01, 0x02}));
  EXPECT_FALSE(reliable(t.out.back()));
  EXPECT_FALSE(netmatch.latch_next_weapon);
  ASSERT_TRUE(send_join_request("Ivan%03"));
  EXPECT_EQ(last().type, msg_join_request);
  EXPECT_EQ(recipients(), (std::multiset<std::string>{"10.0.0.1:1114", "10.0.0.1:1114", "10.0.0.1:1114"}));
}

// Slots 2 and 5 are the ones that pass each condition: 1 is the sender itself, 6 has an address
// but is inactive, and 3, 4, 7 and 8 are active without an address.
TEST_F(SendersTest, GameEventsFromTheHostGoToActiveClientsWithAnAddress) {
  world.local_player = 1;
  for (int k = 1; k <= 8; ++k) world.slot_active[k] = true;
  world.players[1].address = "10.0.0.1";  // the host's own record is never a recipient
  world.players[2].address = "10.0.0.2";
  world.players[5].address = "10.0.0.5";
  world.players[6].address = "10.0.0.6";
  world.slot_active[6] = false;
  send_game_message(ge_kill, "", 1234, 567, 7, 2, 3);
  EXPECT_EQ(recipients(), (std::multiset<std::string>{"10.0.0.2:1114", "10.0.0.5:1114"}));
  for (const Datagram& d : t.out) {
    EXPECT_TRUE(reliable(d));
    EXPECT_EQ(hex(payload_of(d.data)), hex({0x06, 0x0A, 0xD2, 0x04, 0x37, 0x02, 0x07, 0x02, 0x03}));
  }
  t.out.clear();
  // The slots stay active, so the missing addresses alone must stop the chat message.
  world.players[2].address.clear();
  world.players[5].address.clear();
  send_game_message(ge_chat, "hi", 0, 0, 0, 0, 0);  // nobody to tell
  EXPECT_TRUE(t.out.empty());
}

TEST_F(SendersTest, GameEventsFromAClientGoToTheHost) {
  world.local_player = 4;
  // Slot 2 is active and has an address, so it would get the event if a client sent to its peers.
  // Only the host may be addressed.
  world.slot_active[2] = true;
  world.players[1].address = "10.0.0.1";
  world.players[2].address = "10.0.0.2";
  send_game_message(ge_leave, "", 4, 0, 0, 0, 0);
  EXPECT_EQ(recipients(), (std::multiset<std::string>{"10.0.0.1:1114"}));
  EXPECT_EQ(hex(payload_of(t.out[0].data)), hex({0x06, 0x04, 0x04}));
  send_game_message(ge_chat, "", 0, 0, 0, 0, 0);
  // The slot byte is 0 although the local player is 4, so for chat it is not filled in from
  // local_player.
  EXPECT_EQ(hex(payload_of(t.out[1].data)), hex({0x06, 0x01, 0x00, 0x00}));
}

TEST_F(SendersTest, SnapshotNeedsAnAddressAndNetActiveAndEmptiesTheClientsEvents) {
  world.players[3].address = "10.0.0.3";
  // Leaves something in each of the eight event lists, the host's own at 1 and the clients' at 2
  // to 8, so that emptying can be seen.
  auto dirty = [] {
    for (int l = 1; l <= 8; ++l) {
      world.effect_lists[l].count = 5;
      world.player_event_flags[l][2][8] = true;
    }
  };
  dirty();
  EXPECT_FALSE(send_snapshot_to_client("\x07", 3));  // net_active off
  netmatch.net_active = true;
  EXPECT_FALSE(send_snapshot_to_client("\x07", 4));  // no address
  EXPECT_TRUE(t.out.empty());
  // Filled again so that the checks below measure the successful send, whatever the two refused
  // ones did to the lists.
  dirty();
  ASSERT_TRUE(send_snapshot_to_client("\x07", 3));
  EXPECT_EQ(recipients(), (std::multiset<std::string>{"10.0.0.3:1114"}));
  EXPECT_EQ(hex(payload_of(t.out[0].data)), hex({0x01, 0x03, 0x01, 0x07}));
  EXPECT_EQ(world.effect_lists[1].count, 5);  // the host's own
  EXPECT_TRUE(world.player_event_flags[1][2][8]);
  // The snapshot went to slot 3 alone, yet the lists of slots 2 to 8 must be empty afterwards, not
  // just the recipient's.
  for (int l = 2; l <= 8; ++l) {
    EXPECT_EQ(world.effect_lists[l].count, 0) << l;
    EXPECT_FALSE(world.player_event_flags[l][2][8]) << l;
  }
}

// The search goes out unreliably and the server info reliably. A missing host is refused and
// leaves the count of datagrams at two.
TEST_F(SendersTest, TextPacketsAreUnreliableOnlyForTheSearch) {
  ASSERT_TRUE(send_text_packet("10.0.255.255", "find", msg_server_query));
  ASSERT_TRUE(send_text_packet("10.0.0.7", "0|Arena|arena1|Host|3|", msg_server_info));
  EXPECT_FALSE(send_text_packet("", "find", msg_server_query));
  ASSERT_EQ(t.out.size(), 2u);
  EXPECT_FALSE(reliable(t.out[0]));
  EXPECT_EQ(hex(payload_of(t.out[0].data)), hex({0x08, 0x04, 'f', 'i', 'n', 'd'}));
  EXPECT_TRUE(reliable(t.out[1]));
  EXPECT_EQ(t.out[1].host, "10.0.0.7");
}

TEST_F(SendersTest, LobbyPresenceCarriesTheNick) {
  // Both presence messages take their text from this field; they differ in the type byte, 45 for
  // the query and 46 for the answer.
  lobby.net_nick = "ann";
  ASSERT_TRUE(send_live_query("10.0.0.8"));
  EXPECT_EQ(hex(payload_of(t.out.back().data)), hex({45, 3, 'a', 'n', 'n'}));
  ASSERT_TRUE(send_live_answer("10.0.0.9"));
  EXPECT_EQ(hex(payload_of(t.out.back().data)), hex({46, 3, 'a', 'n', 'n'}));
  EXPECT_EQ(recipients(), (std::multiset<std::string>{"10.0.0.8:1114", "10.0.0.9:1114"}));
}

TEST_F(SendersTest, DuelHandshake) {
  menu.edit_fields[EDIT_NICK] = "Ivan";
  world.players[1].skin = 3;
  session.map_file_name = "no_such_map.yvm";  // cannot be read: checksum 0
  session.game_speed = 1;
  session.frag_limit_index = 2;
  ASSERT_TRUE(send_duel_request("10.0.0.4"));
  EXPECT_EQ(netduel.duel_invited_address, "10.0.0.4");
  // Type 60, then "Ivan%03" with its length 7, then the length 15 of the map name. After the name
  // come four zero bytes of checksum, the game speed 1 and the frag limit index 2.
  Bytes want = {60, 7, 'I', 'v', 'a', 'n', '%', '0', '3', 15};
  for (char c : std::string("no_such_map.yvm")) want.push_back(uint8_t(c));
  want.insert(want.end(), {0, 0, 0, 0, 1, 2});
  EXPECT_EQ(hex(payload_of(t.out.back().data)), hex(want));

  // Too long for the message buffer: refused, and the invitation stays.
  session.map_file_name = std::string(248, 'm');
  EXPECT_FALSE(send_duel_request("10.0.0.5"));
  EXPECT_EQ(netduel.duel_invited_address, "10.0.0.4");

  // Answer 1 accepts and carries nick and skin, answer 2 declines with the bare type byte, and any
  // other value tried here, 3, sends nothing. With the request that makes three datagrams.
  ASSERT_TRUE(send_duel_answer("10.0.0.4", 1));
  EXPECT_EQ(hex(payload_of(t.out.back().data)), hex({61, 7, 'I', 'v', 'a', 'n', '%', '0', '3'}));
  ASSERT_TRUE(send_duel_answer("10.0.0.4", 2));
  EXPECT_EQ(hex(payload_of(t.out.back().data)), hex({62}));
  EXPECT_FALSE(send_duel_answer("10.0.0.4", 3));
  EXPECT_EQ(t.out.size(), 3u);

  world.players[2].address = "10.0.0.4";
  ASSERT_TRUE(send_duel_state(2, "\x05"));
  EXPECT_EQ(hex(payload_of(t.out.back().data)), hex({66, 1, 5}));
  EXPECT_FALSE(send_duel_state(1, "\x05"));  // own slot has no address
  for (const Datagram& d : t.out) EXPECT_TRUE(reliable(d));
}

TEST_F(SendersTest, NoTransportOrAFullQueueIsReported) {
  world.players[1].address = "10.0.0.1";
  transport.bnet = nullptr;
  EXPECT_FALSE(send_client_command("f"));
  transport.bnet = t.udp.get();
  // Nothing acknowledges these messages, so each reliable one keeps its queue slot until none is
  // left. The unreliable state message needs no slot and still goes out.
  for (int i = 0; i < BNET_QUEUE_SLOTS; ++i) ASSERT_TRUE(send_client_command("f"));
  EXPECT_FALSE(send_client_command("f"));
  EXPECT_TRUE(send_client_state("\x01"));  // unreliable still goes
}
