// The network screens driven as a player drives them: mouse moves and
// presses between menu frames, keys through the key handlers.
#include <algorithm>

#include "http_server.h"
#include "menu/menu_fixture.h"
#include "menu/text_entry.h"
#include "net/bnet.h"
#include "net/lan_search.h"
#include "net/lobby.h"
#include "net/messages.h"
#include "net/net_fixture.h"
#include "net/state.h"
#include "platform/http_client.h"
#include "platform/text.h"

namespace {
class NetScreensTest : public MenuTest {
 protected:
  RecordingTransport link;

  void SetUp() override {
    MenuTest::SetUp();
    net.bnet = link.udp.get();
  }
  void TearDown() override {
    net.bnet = nullptr;
    MenuTest::TearDown();
  }

  // Messages sent, by type, with the address each went to.
  std::vector<std::pair<std::string, NetMessage>> sent(uint8_t type) const {
    std::vector<std::pair<std::string, NetMessage>> out;
    for (const Datagram& d : link.out) {
      Bytes p = payload_of(d.data);
      NetMessage m;
      if (decode_message(p.data(), p.size(), m) && m.type == type) out.emplace_back(d.host, m);
    }
    return out;
  }
  void type_text(const std::string& s) {
    for (char c : s) FormKeyPress(c);
  }
  void add_players(int n) {
    for (int i = 1; i <= n; ++i) lobby_request(7, "p" + std::to_string(i), "10.0.0." + std::to_string(i));
  }
};
}  // namespace

TEST_F(NetScreensTest, Transitions) {
  struct Case {
    const char* from;
    int x, y;  // the caption's point as drawn
    const char* to;
    const char* status;  // the lobby status after, or nullptr
  } cases[] = {
      {"multif", 220, 120, "multilogin", "Enter login and password"},
      {"multif", 220, 140, "modemgame", nullptr},
      {"multif", 220, 160, "multi", nullptr},
      {"multif", 560, 450, "", nullptr},
      {"multilogin", 300, 300, "multiregis", "New login - Please enter"},
      {"multilogin", 560, 450, "multif", nullptr},
      {"multiregis", 560, 450, "multi", nullptr},
      {"multilogged", 560, 450, "", nullptr},
      {"fastinet", 560, 450, "", nullptr},
      {"modemgame", 560, 450, "multif", nullptr},
      {"multi", 550, 450, "", nullptr},
      {"multi", 220, 140, "change_map", nullptr},
      {"multi", 500, 220, "change_map", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    menu.menu_screen = c.from;
    net.lobby_status = "x";
    click_button(c.x, c.y);
    EXPECT_EQ(menu.menu_screen, c.to);
    if (c.status) {
      EXPECT_EQ(net.lobby_status, c.status);
    }
    if (std::string(c.to) == "change_map") {
      EXPECT_EQ(menu.map_select_return, "multi");
    }
  }
  // Change map's Ok goes back to the LAN screen.
  menu.menu_screen = "multi";
  click_button(500, 220);
  click_button(600, 470);
  EXPECT_EQ(menu.menu_screen, "multi");
}

TEST_F(NetScreensTest, ModemGameTakesPlayerOnesNameAsNick) {
  world.players[1].name = "Tom";
  menu.edit_fields[3] = "typed";
  menu.menu_screen = "multif";
  click_button(220, 140);
  EXPECT_EQ(menu.edit_fields[3], "Tom");
  EXPECT_EQ(net.net_nick, "Tom");
}

TEST_F(NetScreensTest, LoginAndRegistrationAgainstTheLobbyServer) {
  TestHttpServer server;
  ASSERT_TRUE(server.running());
  menu.lobby_server = server.address();
  server.answer("/server/regis.php", "1");
  server.answer("/server/login.php", "0");
  server.answer("/server/players.php", "Bob|10.0.0.7|");
  menu.menu_screen = "multiregis";
  // The fields take the focus under the mouse and typed characters.
  move(215, 220);
  menu_run();
  type_text("ann");
  move(215, 250);
  menu_run();
  type_text("pw1");
  EXPECT_EQ(menu.edit_fields[5], "ann");
  EXPECT_EQ(menu.edit_fields[6], "pw1");
  click_button(200, 300);  // "Make it..."
  EXPECT_EQ(menu.menu_screen, "multilogin");
  EXPECT_EQ(net.lobby_status, "Enter login and password");
  click_button(200, 300);  // "Ok..." refused
  EXPECT_EQ(menu.menu_screen, "multilogin");
  EXPECT_EQ(net.lobby_status, "Error: Bad login or password");
  server.answer("/server/login.php", "1");
  click_button(200, 300);
  EXPECT_EQ(menu.menu_screen, "multilogged");
  EXPECT_EQ(net.lobby_status, "Welcome... :)");
  EXPECT_EQ(net.net_nick, "ann");
  EXPECT_EQ(server.targets(),
            (std::vector<std::string>{"/server/regis.php?ann|pw1", server.targets()[1], server.targets()[2],
                                      "/server/players.php"}));
  EXPECT_EQ(server.targets()[1].rfind("/server/login.php?ann|pw1|", 0), 0u);
  // The listed player was asked for presence; the lobby frames age the list.
  ASSERT_EQ(sent(msg_live_query).size(), 1u);
  EXPECT_EQ(sent(msg_live_query)[0].first, "10.0.0.7");
  add_players(1);
  frames(3);
  EXPECT_EQ(net.live_ages[1], 3);
}

TEST_F(NetScreensTest, ThePasswordIsShownMaskedOnly) {
  menu.menu_screen = "multilogin";
  menu.edit_fields[6] = "abc";
  std::vector<uint16_t> abc = region(0, 0, 640, 480);
  menu.edit_fields[6] = "xyz";
  EXPECT_EQ(region(0, 0, 640, 480), abc);  // three stars either way
  menu.edit_fields[6] = "abcd";
  EXPECT_NE(region(0, 0, 640, 480), abc);
  menu.edit_fields[6] = "";
  std::vector<uint16_t> empty = region(200, 240, 360, 265);
  menu.edit_fields[6] = "abc";
  EXPECT_NE(region(200, 240, 360, 265), empty);
}

TEST_F(NetScreensTest, LanScreenSearchesHostsAndJoins) {
  menu.menu_screen = "multi";
  click_button(500, 240);  // "Refresh"
  auto finds = sent(msg_server_query);
  ASSERT_EQ(finds.size(), 255u);
  EXPECT_EQ(finds.front().second.text, "find");
  std::vector<std::string> to;
  for (const auto& f : finds) to.push_back(f.first);
  EXPECT_EQ(to, lan_search_addresses(get_local_ip()));
  EXPECT_EQ(net.net_profile, 1);
  // "Create server" is offered only with a map chosen.
  menu.map_file_name = "";
  click_button(500, 200);
  EXPECT_EQ(app.game_mode, MODE_MENU);
  // Found servers are buttons; a click joins the host at its address.
  net.lan_server_count = 2;
  net.lan_servers[1] = {"alpha", "a.yvm", "Alpha", "", "10.0.0.21", 1};
  net.lan_servers[2] = {"beta", "b.yvm", "Beta", "", "10.0.0.22", 2};
  link.out.clear();
  click_button(30, 188 + 40);
  EXPECT_EQ(menu.edit_fields[1], "10.0.0.22");
  EXPECT_EQ(app.game_mode, MODE_NET_MATCH);
  auto joins = sent(msg_join_request);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].first, "10.0.0.22");
}

TEST_F(NetScreensTest, CreateServerHostsOnTheChosenMapWithTheTypedNick) {
  add_map("m1.yvm", map_bytes(0, 0, "M1", 30, 20));
  menu.map_name = "M1";
  menu.map_file_name = "m1.yvm";
  menu.edit_fields[3] = "Host";
  menu.menu_screen = "multi";
  click_button(500, 200);
  EXPECT_EQ(app.game_mode, MODE_NET_MATCH);
  EXPECT_EQ(world.players[1].name, "Host");
  EXPECT_EQ(world.local_player, 1);
}

TEST_F(NetScreensTest, GameSpeedAndFragLimitButtons) {
  for (const char* screen : {"multi", "multilogged", "modemgame"}) {
    SCOPED_TRACE(screen);
    menu.menu_screen = screen;
    menu.game_speed = 0;
    int y = std::string(screen) == "multi" ? 160 : 40;
    click_button(220, y);
    EXPECT_EQ(menu.game_speed, 1);
    click_button(220, y);
    EXPECT_EQ(menu.game_speed, 0);
  }
  menu.menu_screen = "multilogged";
  menu.frag_limit_index = 5;
  click_button(220, 80);
  EXPECT_EQ(menu.frag_limit_index, 6);
  click_button(220, 80);
  EXPECT_EQ(menu.frag_limit_index, 1);
}

TEST_F(NetScreensTest, LobbyMapListPagesByThree) {
  TMapList& all = level.map_list_all;
  all.count = 4;
  for (int i = 1; i <= 4; ++i) {
    all.titles[i] = "Map" + std::to_string(i);
    all.files[i] = "m" + std::to_string(i) + ".yvm";
  }
  menu.menu_screen = "multilogged";
  menu.map_page = 0;
  click_button(380, 30 + 15 * 2);
  EXPECT_EQ(menu.map_name, "Map2");
  EXPECT_EQ(menu.map_file_name, "m2.yvm");
  click_button(385, 27);  // "Next"
  EXPECT_EQ(menu.map_page, 1);
  click_button(380, 45);
  EXPECT_EQ(menu.map_file_name, "m4.yvm");
  click_button(385, 27);  // no "Next" on the last page
  EXPECT_EQ(menu.map_page, 1);
  click_button(445, 27);  // "Prev"
  EXPECT_EQ(menu.map_page, 0);
}

TEST_F(NetScreensTest, PlayersOnlineChallengeAndAddressAcrossPages) {
  struct Case {
    const char* screen;
    int per_page;
  } cases[] = {{"multilogged", 8}, {"fastinet", 8}, {"modemgame", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    net.live_count = 0;
    net.lobby_player_page = 0;
    add_players(c.per_page + 1);
    menu.menu_screen = c.screen;
    menu.map_file_name = "m1.yvm";
    link.out.clear();
    int last_row = 130 + 15 * c.per_page;
    click_button(500, last_row);  // the page's last name
    click_button(500, last_row + 15);  // no row there
    auto duels = sent(msg_duel_request);
    ASSERT_EQ(duels.size(), 1u);
    EXPECT_EQ(duels[0].first, "10.0.0." + std::to_string(c.per_page));
    EXPECT_EQ(menu.edit_fields[1], duels[0].first);
    click_button(505, 127);  // "Next"
    EXPECT_EQ(net.lobby_player_page, 1);
    click_button(465, 145);  // "@" of the first row: the next chat line is private
    EXPECT_EQ(menu.edit_fields[10], "[p" + std::to_string(c.per_page + 1) + "]");
    click_button(505, 127);  // no further page
    EXPECT_EQ(net.lobby_player_page, 1);
    // Without a map a name challenges nobody.
    menu.map_file_name = "";
    link.out.clear();
    click_button(500, 145);
    EXPECT_TRUE(sent(msg_duel_request).empty());
    click_button(565, 127);  // "Prev"
    EXPECT_EQ(net.lobby_player_page, 0);
  }
}

TEST_F(NetScreensTest, SilentPlayersAreMarkedOnTheLobbyOnly) {
  add_players(1);
  for (const char* screen : {"multilogged", "fastinet"}) {
    SCOPED_TRACE(screen);
    menu.menu_screen = screen;
    // The lobby frame ages the entry by one before drawing it.
    net.live_ages[1] = LIVE_STALE_AGE - 1;
    std::vector<uint16_t> fresh = region(462, 128, 500, 146);
    net.live_ages[1] = LIVE_STALE_AGE;
    std::vector<uint16_t> stale = region(462, 128, 500, 146);
    EXPECT_EQ(fresh != stale, std::string(screen) == "multilogged");
  }
}

TEST_F(NetScreensTest, EnterSendsTheChatLineOncePerPress) {
  net.net_nick = "me";
  add_players(1);
  for (const char* screen : {"multilogged", "modemgame"}) {
    SCOPED_TRACE(screen);
    menu.menu_screen = screen;
    link.out.clear();
    menu.edit_fields[10] = "hello";
    FormKeyDown(VK_RETURN, 0);
    frames(3);  // held down
    EXPECT_EQ(menu.edit_fields[10], "");
    FormKeyUp(VK_RETURN);
    FormKeyDown(VK_RETURN, 0);  // an empty line goes too
    menu_run();
    FormKeyUp(VK_RETURN);
    auto chat = sent(msg_lobby_chat);
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[0].second.text, "me:hello");
    EXPECT_EQ(chat[1].second.text, "me:");
    // The "Ok" button sends as well.
    menu.edit_fields[10] = "again";
    click_button(310, 350);
    EXPECT_EQ(sent(msg_lobby_chat).size(), 3u);
    EXPECT_EQ(menu.edit_fields[10], "");
  }
}

TEST_F(NetScreensTest, AddIpQueriesOnlyAPlausibleAddressAndEmptiesTheField) {
  struct Case {
    const char* typed;
    bool queried;
  } cases[] = {{"Enter server IP", false}, {"5", false}, {"", false}, {"10.0.0.5", true}};
  menu.menu_screen = "modemgame";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    link.out.clear();
    menu.edit_fields[1] = c.typed;
    click_button(10, 460);
    auto q = sent(msg_live_query);
    EXPECT_EQ(q.size(), c.queried ? 1u : 0u);
    if (c.queried) {
      EXPECT_EQ(q[0].first, c.typed);
    }
    EXPECT_EQ(menu.edit_fields[1], "");
  }
}

TEST_F(NetScreensTest, ChatBoxShowsTheLastTwelveLinesUnclipped) {
  menu.menu_screen = "modemgame";
  const std::string wide(60, 'W');
  // Past the box's right edge, where only the background lies.
  auto beyond_box = [&] { return region(320, 115, 375, 131); };
  for (int i = 0; i < 9; ++i) lobby_chat_add("line");
  std::vector<uint16_t> plain = beyond_box();
  // 13 lines in all: the oldest of them, wide, is not drawn.
  net.lobby_chat.clear();
  lobby_chat_add(wide);
  for (int i = 0; i < 8; ++i) lobby_chat_add("line");
  ASSERT_EQ(lobby_chat_line_count(), 13);
  EXPECT_EQ(beyond_box(), plain);
  // 12 lines: it is the first one drawn and runs over the edge.
  net.lobby_chat.erase(net.lobby_chat.begin() + 1);
  EXPECT_NE(beyond_box(), plain);
}
