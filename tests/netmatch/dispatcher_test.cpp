/*
 * Feeds hand-built datagrams to one machine's receive path and checks what they change: player
 * slots, match, lobby and duel state, console lines, and the replies collected in the fake
 * transport's out list. The first byte of a payload is its type, and the sender's address decides
 * whether it may act. The role comes from shared globals (game mode, local player, slot
 * addresses), so a test sets those before it calls receive(). Tests that loop over roles call
 * reset() between cases, because the globals keep what the previous case wrote. Splitting of piped
 * text and the ranking of peers are checked by direct calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "modes/state.h"
#include "net/bnet.h"
#include "net/client_state.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "netmatch_fixture.h"
#include "platform/text.h"
#include "render/state.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// A2 and A3 are the addresses the tests give to slots 2 and 3. STRANGER is never seated in a slot,
// so a message from it has no slot to speak for.
const std::string A2 = "127.0.0.2", A3 = "127.0.0.3", STRANGER = "127.0.0.99";

// Starts each test as the host. Tests that need another role change world.local_player or
// session.game_mode afterwards.
struct DispatcherTest : NetMatchTest {
  void SetUp() override {
    NetMatchTest::SetUp();
    be_host();
  }
  // A client in slot k at that address.
  void seat(int k, const std::string& address, const std::string& name) {
    // Writes the slot directly instead of sending a join, so nothing is added to the transport's
    // out list and no console line appears. Tests may therefore count messages from zero after
    // seating.
    world.slot_active[k] = true;
    world.players[k].address = address;
    world.players[k].name = name;
  }
  // A join is type 0x03 and one text, the nick with an optional skin after a percent sign:
  // "Ivan%03" is Ivan with skin 3.
  static Bytes join(const std::string& text) { return cat({0x03}, str(text)); }
  // Rows are numbered from 1, and a row counts while its timer is above zero. Setting the timers
  // to zero is thus enough to start a new count, whatever text is left in the rows.
  int message_rows() const {
    int n = 0;
    for (int i = 1; i <= CONSOLE_LINES; ++i) n += render.console_timers[i] > 0;
    return n;
  }
  // Console lines are held in the game's single-byte encoding, so the UTF-8 text of the test is
  // converted before comparing. The whole line must match, not a part of it.
  bool logged(const std::string& utf8) const {
    for (int i = 1; i <= CONSOLE_LINES; ++i)
      if (render.console_timers[i] > 0 && render.console_lines[i] == w1251(utf8)) return true;
    return false;
  }
};

TEST_F(DispatcherTest, EntryDropsForeignPortsEmptyOversizedAndMalformedPayloads) {
  seat(2, A2, "Ivan");
  // Type 0x00, slot 2, command "f": the same bytes are accepted at the end of the test, so each
  // earlier rejection is due to the one thing that was changed.
  const Bytes fire = cat({0x00, 0x02}, str("f"));
  receive(fire, A2, 1115);
  EXPECT_FALSE(world.player_inputs[2][IN_FIRE]);
  receive({}, A2);
  Bytes big = fire;
  // One byte above the limit. The resize pads with zeros after a complete command, so size is the
  // reason for dropping it.
  big.resize(RECV_BUFFER_SIZE + 1);
  receive(big, A2);
  EXPECT_FALSE(world.player_inputs[2][IN_FIRE]);
  // Every strict prefix of the command is cut short.
  for (size_t n = 1; n < fire.size(); ++n) receive(Bytes(fire.begin(), fire.begin() + long(n)), A2);
  receive({0x63, 0x00}, A2);  // a type outside the set
  EXPECT_FALSE(world.player_inputs[2][IN_FIRE]);
  // Trailing bytes up to the buffer's size are ignored.
  big.resize(RECV_BUFFER_SIZE);
  // Exactly the buffer's size is still accepted: the command at the front is read and the zero
  // padding after it has no effect.
  receive(big, A2);
  EXPECT_TRUE(world.player_inputs[2][IN_FIRE]);
}

TEST_F(DispatcherTest, ClientCommandsComeOnlyFromTheSlotsAddress) {
  seat(2, A2, "Ivan");
  seat(3, A3, "Olga");
  struct Case {
    Bytes payload;
    std::string from;
    bool fires;
  } cases[] = {
      {cat({0x00, 0x02}, str("f")), A2, true},
      {cat({0x00, 0x02}, str("f")), A3, false},  // slot 2 named from slot 3's machine
      {cat({0x00, 0x02}, str("f")), STRANGER, false},
      {cat({0x00, 0x01}, str("f")), A2, false},     // the host's slot
      {cat({0x00, 0x09}, str("f")), A2, false},     // no such slot
      {cat({0x00, 0x02}, str("fire")), A2, false},  // unknown command
  };
  for (const Case& c : cases) {
    // The first case sets the fire input. Without clearing it, the cases that expect no fire would
    // see that earlier press.
    world.player_inputs[2] = {};
    world.player_inputs[1] = {};
    receive(c.payload, c.from);
    EXPECT_EQ(world.player_inputs[2][IN_FIRE], c.fires) << hex(c.payload) << " from " << c.from;
    // Slot 1 is checked in each case, so a command naming the host's slot is caught even though
    // slot 2 stays untouched.
    EXPECT_FALSE(world.player_inputs[1][IN_FIRE]);
  }
}

TEST_F(DispatcherTest, BornRevivesWithTheBlasterOnly) {
  seat(2, A2, "Ivan");
  TPlayer& pl = world.players[2];
  pl.health = 0;
  // Armour, a spare weapon and ammo are set to values a revived player must not have, so the later
  // checks show a real reset and not leftover defaults.
  pl.armour = 80;
  pl.has_weapon[7] = true;
  pl.weapon = 7;
  pl.ammo[3] = 20;
  // The stranger's message names slot 2 correctly. It has to fail on its address, which also shows
  // that the player was not alive beforehand.
  receive(cat({0x00, 0x02}, str("born")), STRANGER);
  EXPECT_FALSE(pl.alive);
  receive(cat({0x00, 0x02}, str("born")), A2);
  EXPECT_TRUE(pl.alive);
  EXPECT_EQ(pl.health, 100);
  EXPECT_EQ(pl.armour, 0);
  EXPECT_FALSE(pl.has_weapon[7]);
  EXPECT_TRUE(pl.has_weapon[1]);
  EXPECT_EQ(pl.weapon, 1);
  EXPECT_EQ(pl.ammo[3], 0);
}

TEST_F(DispatcherTest, ClientStateIsStoredWithAgeZeroFromItsSlotOnly) {
  seat(2, A2, "Ivan");
  // Seven is neither the fresh age 0 nor the idle mark -1, so an unchanged value can be told from
  // both.
  netmatch.client_input_age[2] = 7;
  receive(cat({0x02, 0x02}, str("\x11\x22")), A3);
  EXPECT_EQ(netmatch.client_input_age[2], 7);
  receive(cat({0x02, 0x02}, str("\x11\x22")), A2);
  EXPECT_EQ(netmatch.client_input_age[2], 0);
  EXPECT_EQ(netmatch.client_packed_state[2], "\x11\x22");
  // The address still matches after this, so the inactive slot is what makes the last message
  // drop. Its age must stay at -1 and not start again at 0.
  world.slot_active[2] = false;
  netmatch.client_input_age[2] = -1;
  receive(cat({0x02, 0x02}, str("\x11\x22")), A2);
  EXPECT_EQ(netmatch.client_input_age[2], -1);
}

TEST_F(DispatcherTest, JoinsTakeTheLowestFreeSlotAndAMachineGetsItsOldSlotBack) {
  receive(join("Ivan%03"), A2);
  receive(join("Olga"), A3);
  EXPECT_TRUE(world.slot_active[2] && world.slot_active[3]);
  EXPECT_EQ(world.players[2].name, "Ivan");
  EXPECT_EQ(world.players[2].skin, 3);
  EXPECT_EQ(world.players[2].address, A2);
  EXPECT_EQ(world.players[3].name, "Olga");  // no suffix: the whole text, skin kept
  EXPECT_EQ(world.players[3].skin, 0);
  EXPECT_TRUE(logged("Игрок Ivan присоеденяется..."));

  // Slot 3's newcomer got the map and every active slot's name.
  std::vector<NetMessage> to3 = t.messages_to(A3);
  // Four messages: one join event with the map, then name events for slots 1, 2 and 3. The join
  // comes first, and the names follow in slot order.
  ASSERT_EQ(to3.size(), 4u);
  EXPECT_EQ(to3[0].sub_code, ge_join);
  EXPECT_EQ(to3[0].slot, 3);
  EXPECT_EQ(to3[0].text, MAP);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(to3[i].sub_code, ge_name);
    EXPECT_EQ(to3[i].slot, i);
  }
  EXPECT_EQ(to3[1].text, "Host");

  // The first machine again under another name: slot 2, reset.
  world.players[2].frags = 5;
  // The skin is read as a decimal number, so "%11" gives 11.
  receive(join("Vasya%11"), A2);
  EXPECT_EQ(world.players[2].name, "Vasya");
  EXPECT_EQ(world.players[2].skin, 11);
  EXPECT_EQ(world.players[2].frags, 0);
  // A second join from a known address reuses its slot. Had it been treated as a new machine, it
  // would have taken slot 4.
  EXPECT_FALSE(world.slot_active[4]);
}

// The names in play, as told to one address: slot and name of each name event.
std::vector<std::pair<int, std::string>> names_told(const FakeTransport& t, const std::string& to, size_t from) {
  std::vector<std::pair<int, std::string>> r;
  for (size_t i = from; i < t.out.size(); ++i) {
    NetMessage m;
    EXPECT_EQ(t.out[i].host, to);
    EXPECT_TRUE(decode_message(t.out[i].payload.data(), t.out[i].payload.size(), m));
    EXPECT_EQ(m.type, msg_game_event);
    if (m.sub_code == ge_name) r.emplace_back(m.slot, m.text);
  }
  return r;
}

TEST_F(DispatcherTest, RefusedJoinsLeaveEverySlotAsItWas) {
  seat(2, A2, "Ivan");
  using Names = std::vector<std::pair<int, std::string>>;
  const Names in_play = {{1, "Host"}, {2, "Ivan"}};
  struct Case {
    std::string text, from;
    // Whether the refusal appears on the host's console. A malformed skin is dropped without a
    // line and without names sent back.
    bool message;
    Names told;  // what the refused machine learns, to show it why
  } cases[] = {
      {"Ivan%05", A3, true, in_play},    // a name in play
      {"Host", A3, true, {}},            // the host's own name; the first answer is not yet acknowledged
      {"Ivan%05", A2, true, in_play},    // again from slot 2's machine under its name in play
      {"Petr%x5", STRANGER, false, {}},  // a skin that is not a number
      {"Petr%-1", STRANGER, false, {}},
  };
  for (const Case& c : cases) {
    // Clears the rows of the previous case, so message_rows() counts just the line this join
    // produced.
    for (int i = 1; i <= CONSOLE_LINES; ++i) render.console_timers[i] = 0;
    // Marks where this case's replies begin, as the out list grows through the whole loop.
    const size_t before = t.out.size();
    receive(join(c.text), c.from);
    // Slot 3 is the lowest free one, where a wrongly accepted newcomer would land. Slot 2's skin
    // is checked as well, since "Ivan%05" from its own machine would otherwise turn it from 0 to
    // 5.
    EXPECT_FALSE(world.slot_active[3]) << c.text;
    EXPECT_EQ(world.players[2].skin, 0) << c.text;
    EXPECT_TRUE(world.players[3].address.empty()) << c.text;
    EXPECT_EQ(names_told(t, c.from, before), c.told) << c.text;
    EXPECT_EQ(message_rows(), c.message ? 1 : 0) << c.text;
    if (c.message) {
      // The line quotes the text as it was sent, with the skin suffix still on it.
      EXPECT_TRUE(logged("Игрок " + c.text + " хочет в нашу песочницу, но не может ;("));
    }
  }

  // With the host in slot 1 and Ivan in slot 2, these six fill all eight slots, so a name nobody
  // uses is refused for lack of room.
  for (int k = 3; k <= 8; ++k) seat(k, "127.0.1." + std::to_string(k), "P" + std::to_string(k));
  const size_t before = t.out.size();
  receive(join("Late"), STRANGER);
  EXPECT_TRUE(logged("Игрок Late хочет в нашу песочницу, но не может ;("));
  EXPECT_EQ(names_told(t, STRANGER, before).size(), 8u) << "a full table";
}

TEST_F(DispatcherTest, OnlyAHostInAMatchTakesJoinsAndServerQueries) {
  // Each pass breaks one of the two conditions and keeps the other: first the role is wrong in a
  // running match, then the mode is wrong on a machine set up as host.
  for (int role = 0; role < 2; ++role) {
    reset();
    be_host();
    if (role == 0)
      world.local_player = 2;  // a client
    else
      session.game_mode = MODE_MENU;  // a machine in the menu
    receive(join("Ivan"), A2);
    receive(cat({0x08}, str("find")), A2);
    EXPECT_FALSE(world.slot_active[2]);
    EXPECT_TRUE(t.out.empty());
  }
}

TEST_F(DispatcherTest, ServerQueryIsAnsweredWithTheMatchText) {
  session.map_name = "Arena";
  session.map_file_name = "arena1";
  seat(2, A2, "Ivan");
  seat(3, A3, "Olga");
  receive(cat({0x08}, str("find")), STRANGER);
  ASSERT_EQ(t.out.size(), 1u);
  EXPECT_EQ(t.out[0].host, STRANGER);
  // The last number counts the host too: slots 1, 2 and 3 are in play, hence 3. The answer goes to
  // the asking address, which needs no slot.
  EXPECT_EQ(hex(t.out[0].payload), hex(cat({0x07}, str("0|Arena|arena1|Host|3|"))));
}

TEST_F(DispatcherTest, ServerAnswersAreListedOncePerAddress) {
  const Bytes answer = cat({0x07}, str("0|Arena|arena1|Host|3|"));
  receive(answer, A2);
  receive(answer, A2);
  // The address is the key of the list, so a different match announced from A2 adds no entry, and
  // the first answer's fields must survive.
  receive(cat({0x07}, str("0|Other|o|Z|1|")), A2);  // known address: not updated
  ASSERT_EQ(netmatch.lan_server_count, 1);
  // Entries are numbered from 1.
  const NetMatchState::TServerInfo& s = netmatch.lan_servers[1];
  EXPECT_EQ(s.tag, "0");
  EXPECT_EQ(s.map_name, "Arena");
  EXPECT_EQ(s.map_file, "arena1");
  EXPECT_EQ(s.host_name, "Host");
  EXPECT_EQ(s.players, 3);
  EXPECT_EQ(s.address, A2);

  receive(cat({0x07}, str("0|Arena|arena1|Host|three|")), A3);  // not a number
  EXPECT_EQ(netmatch.lan_server_count, 1);
  // All 120 addresses are new, so entries are added until the list is full and the rest are
  // dropped. A2 holds entry 1 and address number i lands in entry i + 2, which puts number 98 in
  // entry 100.
  for (int i = 0; i < 120; ++i) receive(answer, "127.0.2." + std::to_string(i));
  EXPECT_EQ(netmatch.lan_server_count, NetMatchState::MAX_LAN_SERVERS);
  EXPECT_EQ(netmatch.lan_servers[100].address, "127.0.2.98");
}

// The number of fields is the number of bars plus one, so a closing bar yields an empty last field
// and an empty text yields one empty field. The fields are left in netmatch.pipe_fields, numbered
// from 1.
TEST(SplitPipeFields, SplitsAtEveryBar) {
  struct Case {
    std::string text;
    std::vector<std::string> fields;
  } cases[] = {
      {"a||b|", {"a", "", "b", ""}},
      {"", {""}},
      {"abc", {"abc"}},
      {"|", {"", ""}},
      {"0|Arena|arena1|Host|3|", {"0", "Arena", "arena1", "Host", "3", ""}},
  };
  for (const Case& c : cases) {
    // Plants a leftover from an earlier split. A text with fewer than three fields has to blank
    // it, or a reader of field 3 would get old data.
    netmatch.pipe_fields[3] = "stale";
    ASSERT_EQ(split_pipe_fields(c.text), int(c.fields.size())) << c.text;
    for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(netmatch.pipe_fields[i + 1], c.fields[i]) << c.text;
    if (c.fields.size() < 3) {
      EXPECT_EQ(netmatch.pipe_fields[3], "") << c.text;
    }
  }
  std::string many;
  // Thirty bars would make 31 fields, but the split stops at 20. Field n holds the number n - 1,
  // so field 20 is "19" and not the unsplit rest.
  for (int i = 0; i < 30; ++i) many += std::to_string(i) + "|";
  EXPECT_EQ(split_pipe_fields(many), 20);
  EXPECT_EQ(netmatch.pipe_fields[20], "19");
}

TEST_F(DispatcherTest, ChatOnTheHostIsShownAndRelayedFromPeersOnly) {
  seat(2, A2, "Ivan");
  seat(3, A3, "Olga");
  // Type 0x06, sub-code 0x01, slot 0. With slot 0 the text is shown as it stands, so the sender
  // has already put the name in it.
  const Bytes chat = cat({0x06, 0x01, 0x00}, str("Ivan: hi"));
  receive(chat, STRANGER);
  EXPECT_TRUE(t.out.empty());
  EXPECT_EQ(message_rows(), 0);
  receive(chat, A2);
  EXPECT_TRUE(logged("Ivan: hi"));
  ASSERT_EQ(t.messages_to(A3).size(), 1u);
  EXPECT_EQ(t.messages_to(A3)[0].text, "Ivan: hi");
  EXPECT_EQ(t.messages_to(A2).size(), 1u);  // back to its sender too

  // Naming a slot puts that player's name before the line; in a duel nothing is relayed.
  world.duel_active = true;
  // Slot 2 is named this time, so "yo" becomes "Ivan: yo" on the console. The count for A3 stays
  // at the one message relayed earlier.
  receive(cat({0x06, 0x01, 0x02}, str("yo")), A2);
  EXPECT_TRUE(logged("Ivan: yo"));
  EXPECT_EQ(t.messages_to(A3).size(), 1u);
}

TEST_F(DispatcherTest, LeaveFreesTheSlotFromItsOwnAddressAndIsRelayed) {
  seat(2, A2, "Ivan");
  seat(3, A3, "Olga");
  // A counter that is running, so that the change to -1 can be seen.
  netmatch.client_input_age[2] = 30;
  const Bytes leave = {0x06, 0x04, 0x02};
  // Slot 3 is in play, yet it may not sign slot 2 off: being a peer is not enough, the address
  // must belong to the slot named.
  receive(leave, A3);
  EXPECT_TRUE(world.slot_active[2]);
  receive(leave, A2);
  EXPECT_FALSE(world.slot_active[2]);
  EXPECT_EQ(netmatch.client_input_age[2], -1);  // no time-out message for it later
  EXPECT_TRUE(logged("Игрок Ivan ушёл в мир иной ;)"));
  ASSERT_EQ(t.messages_to(A3).size(), 1u);
  EXPECT_EQ(t.messages_to(A3)[0].sub_code, ge_leave);
  EXPECT_EQ(t.messages_to(A3)[0].slot, 2);
}

// A client takes game events from its host alone.
struct ClientDispatcherTest : DispatcherTest {
  const std::string HOST = "127.0.0.1";
  void SetUp() override {
    // The parent's SetUp makes this machine the host, so the client role has to be written after
    // it. Reversed, be_host() would run last over these values.
    DispatcherTest::SetUp();
    world.local_player = 3;
    world.players[1].address = HOST;
  }
};

TEST_F(ClientDispatcherTest, LeaveFromTheHostNamesOnlySlotsOfTheMatch) {
  // Full copies are taken because an index past the table could write somewhere other than the
  // slot being looked at.
  NetMatchState before = netmatch;
  bool before_active[9];
  std::memcpy(before_active, world.slot_active, sizeof before_active);
  receive({0x06, 0x04, 39}, HOST);  // no slot 39: nothing is written
  EXPECT_EQ(std::memcmp(before_active, world.slot_active, sizeof world.slot_active), 0);
  EXPECT_EQ(std::memcmp(before.client_input_age, netmatch.client_input_age, sizeof netmatch.client_input_age), 0);
  EXPECT_EQ(netmatch.net_profile, before.net_profile);
  // A slot that exists is then freed by the same kind of message, which shows that the number 39
  // was the reason for the drop.
  world.slot_active[4] = true;
  receive({0x06, 0x04, 4}, HOST);
  EXPECT_FALSE(world.slot_active[4]);
}

TEST_F(ClientDispatcherTest, JoinAndNameEventsFromTheHostSetSlotsAndTheBareMapName) {
  // Both slashes and backslashes end a folder name, so just the last part is kept:
  // "C:\maps\team.yvm" becomes "team.yvm".
  struct Case {
    std::string map_text, from, map_after;
  } cases[] = {
      {"ctf.yvm", HOST, "ctf.yvm"},
      {"../../etc/x.yvm", HOST, "x.yvm"},
      {"C:\\maps\\team.yvm", HOST, "team.yvm"},
      {"maps/..", HOST, MAP},  // nothing usable: the map stays
      {"", HOST, MAP},
      {"ctf.yvm", STRANGER, MAP},
  };
  for (const Case& c : cases) {
    // The map and the slot are put back for each case, since an accepted event changes both.
    session.map_file_name = MAP;
    world.slot_active[4] = false;
    receive(cat({0x06, 0x03, 0x04}, str(c.map_text)), c.from);
    EXPECT_EQ(session.map_file_name, c.map_after) << c.map_text;
    // The slot opens whenever the host sent the event, even if its map text was unusable. The two
    // parts of the message are judged separately.
    EXPECT_EQ(world.slot_active[4], c.from == HOST) << c.map_text;
  }
  receive(cat({0x06, 0x05, 0x05}, str("Zed")), STRANGER);
  EXPECT_FALSE(world.slot_active[5]);
  receive(cat({0x06, 0x05, 0x05}, str("Zed")), HOST);
  EXPECT_TRUE(world.slot_active[5]);
  EXPECT_EQ(world.players[5].name, "Zed");
  receive(cat({0x06, 0x05, 0x0B}, str("Zed")), HOST);  // slot 11 does not exist
  EXPECT_EQ(world.players[10].name, "");
}

TEST_F(ClientDispatcherTest, OtherGameEventsNeedTheHostAndUnknownSubCodesDoNothing) {
  seat(2, A2, "Ivan");
  receive({0x06, 0x04, 0x02}, A2);  // only the host speaks for slot 2 here
  EXPECT_TRUE(world.slot_active[2]);
  receive({0x06, 0x04, 0x02}, HOST);
  EXPECT_FALSE(world.slot_active[2]);
  EXPECT_TRUE(t.out.empty());  // a client relays nothing

  const std::vector<bool> before_active(world.slot_active, world.slot_active + 9);
  receive({0x06, 0x02, 0x02}, HOST);
  // Coordinates are two bytes each, low byte first: D2 04 is 0x04D2 = 1234 and 37 02 is 0x0237 =
  // 567.
  receive({0x06, 0x0A, 0xD2, 0x04, 0x37, 0x02, 0x07, 0x02, 0x03}, STRANGER);  // a kill, not from the host
  // Record 0 belongs to no player and takes the point of the burst, so it shows whether the event
  // was acted on.
  EXPECT_EQ(world.players[0].x, 0);
  receive({0x06, 0x0A, 0xD2, 0x04, 0x37, 0x02, 0x07, 0x02, 0x03}, HOST);
  EXPECT_EQ(world.players[0].x, 1234);  // the gib burst's point
  EXPECT_EQ(world.players[0].y, 567);
  EXPECT_EQ(std::vector<bool>(world.slot_active, world.slot_active + 9), before_active);
}

TEST_F(DispatcherTest, DuelStatesComeFromTheOpponentDuringADuelOnly) {
  world.players[2].address = A2;
  // The length 10 is passed explicitly because the data holds zero bytes; as a plain C string it
  // would end after the first byte. The leading 64 00 is x = 100, low byte first.
  Bytes state = cat({0x42}, str(std::string("\x64\x00\x00\x20\x60\x00\x02\x00\x00\x00", 10)));
  // The opponent's address is right but no duel is running, so the state must be dropped.
  receive(state, A2);
  EXPECT_EQ(world.players[2].x, 0);
  EXPECT_EQ(world.players[2].armour, 0);
  world.duel_active = true;
  receive(state, A3);
  EXPECT_EQ(world.players[2].armour, 0);
  receive(state, A2);
  EXPECT_EQ(world.players[2].x, 100);
  EXPECT_EQ(world.players[2].armour, 1);
}

// Chat lines and refusals come only from peers known in the role this
// machine plays; the rest of the network cannot write into its chat.
TEST_F(DispatcherTest, ChatAndRefusalsAreTakenOnlyFromKnownPeers) {
  const std::string LIVE = "127.0.0.50";
  struct Case {
    const char* what;
    int mode;
    Bytes payload;
    std::string from;
    bool shown;
  } cases[] = {
      {"lobby chat from the online list", MODE_MENU, cat({0x28}, str("Ann:hello")), LIVE, true},
      {"lobby chat from anyone else", MODE_MENU, cat({0x28}, str("Ann:hello")), STRANGER, false},
      {"lobby chat from a match slot", MODE_NET_MATCH, cat({0x28}, str("Ann:hello")), A2, false},
      {"match chat from a slot in play", MODE_NET_MATCH, cat({0x06, 0x01, 0x00}, str("Ivan: hi")), A2, true},
      {"match chat from a slot that left", MODE_NET_MATCH, cat({0x06, 0x01, 0x00}, str("Olga: hi")), A3, false},
      {"match chat from the online list", MODE_NET_MATCH, cat({0x06, 0x01, 0x00}, str("Ann: hi")), LIVE, false},
      {"match chat after the match", MODE_MENU, cat({0x06, 0x01, 0x00}, str("Ivan: hi")), A2, false},
      {"duel chat from the opponent", MODE_DUEL, cat({0x06, 0x01, 0x00}, str("yo")), A2, true},
      {"duel chat from another slot's address", MODE_DUEL, cat({0x06, 0x01, 0x00}, str("yo")), A3, false},
      {"refusal from where the request went", MODE_MENU, {0x3E}, A3, true},
      {"refusal from anyone else", MODE_MENU, {0x3E}, LIVE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    be_host();
    session.game_mode = c.mode;
    seat(2, A2, "Ivan");
    seat(3, A3, "Olga");
    // Slot 3 keeps its name and address but is no longer active, which is how a player who left
    // looks. A check by address alone would still let it speak.
    world.slot_active[3] = false;
    lobby.live_count = 1;
    lobby.live_names[1] = "Ann";
    lobby.live_ips[1] = LIVE;
    netduel.duel_invited_address = A3;
    receive(c.payload, c.from);
    // Lobby chat, console rows and the lobby status line are the three places a message could
    // surface. Looking at all of them also catches one shown in the wrong place.
    const bool shown = !lobby.lobby_chat.empty() || message_rows() > 0 || !lobby.lobby_status.empty();
    EXPECT_EQ(shown, c.shown);
  }
  reset();
  lobby.live_count = 1;
  lobby.live_ips[1] = STRANGER;
  // Five lines more than the limit arrive from a listed address, so the chat must drop some and
  // not keep growing.
  for (size_t i = 0; i < LobbyState::MAX_LOBBY_CHAT_LINES + 5; ++i) receive(cat({0x28}, str("x")), STRANGER);
  EXPECT_EQ(lobby.lobby_chat.size(), LobbyState::MAX_LOBBY_CHAT_LINES);
}

// Who gets room in the resend queue without limits: the peers of the game
// that runs, by its role.
TEST_F(DispatcherTest, PeerKindsByRole) {
  const std::string LIVE = "127.0.0.50", INVITED = "127.0.0.60";
  struct Case {
    const char* what;
    int mode, me;
    std::string host;
    int port;
    PeerKind kind;
  } cases[] = {
      {"host: a client in play", MODE_NET_MATCH, 1, A2, NET_PORT, PeerKind::partner},
      {"host: the same address from another port", MODE_NET_MATCH, 1, A2, 4000, PeerKind::stranger},
      {"host: a client that left", MODE_NET_MATCH, 1, A3, NET_PORT, PeerKind::stranger},
      {"host: a machine on the online list", MODE_NET_MATCH, 1, LIVE, NET_PORT, PeerKind::listed},
      {"host: a searcher", MODE_NET_MATCH, 1, STRANGER, NET_PORT, PeerKind::stranger},
      {"client: its host", MODE_NET_MATCH, 2, "127.0.0.1", NET_PORT, PeerKind::partner},
      {"duel: the opponent", MODE_DUEL, 1, A2, NET_PORT, PeerKind::partner},
      {"duel: a client of the last match", MODE_DUEL, 2, A2, NET_PORT, PeerKind::stranger},
      {"menu: the last match's client", MODE_MENU, 1, A2, NET_PORT, PeerKind::stranger},
      {"menu: where our duel request went", MODE_MENU, 1, INVITED, NET_PORT, PeerKind::partner},
      {"menu: no address", MODE_MENU, 1, "", NET_PORT, PeerKind::stranger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same slots, online list and invitation are set up for each case, so the result depends
    // on the mode, the local slot and the address asked about. In a duel, A2 in slot 2 is the
    // opponent of player 1, but for player 2 the opponent is slot 1.
    reset();
    session.game_mode = c.mode;
    world.local_player = c.me;
    world.players[1].address = "127.0.0.1";
    seat(2, A2, "Ivan");
    seat(3, A3, "Olga");
    world.slot_active[3] = false;
    lobby.live_count = 1;
    lobby.live_ips[1] = LIVE;
    netduel.duel_invited_address = INVITED;
    EXPECT_EQ(net_peer_kind(c.host, c.port), c.kind);
  }
}

}  // namespace

namespace {
// Runs on the plain match fixture, as the machine here is in the menu waiting for an answer and
// not hosting.
TEST_F(NetMatchTest, DuelAcceptanceIsTakenOnlyFromTheInvitedAddress) {
  session.game_mode = MODE_MENU;
  netduel.duel_invited_address = "127.0.0.2";
  const Bytes accept = cat({0x3D}, str("Ivan%04"));
  receive(accept, "127.0.0.3");
  EXPECT_FALSE(world.duel_active);
  EXPECT_TRUE(world.players[1].address.empty());
  // With the invitation withdrawn, an acceptance must not start a duel either.
  netduel.duel_invited_address.clear();
  receive(accept, "");
  EXPECT_FALSE(world.duel_active);
  netduel.duel_invited_address = "127.0.0.2";
  receive(accept, "127.0.0.2");
  EXPECT_TRUE(world.duel_active);
  // The machine that sent the request becomes player 2, and the one that accepted is entered as
  // player 1.
  EXPECT_EQ(world.local_player, 2);
  EXPECT_EQ(world.players[1].address, "127.0.0.2");
}
}  // namespace
