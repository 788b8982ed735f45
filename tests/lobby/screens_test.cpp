// The network screens driven as a player drives them: mouse moves and
// presses between menu frames, keys through the key handlers.
#include <algorithm>
#include <chrono>
#include <functional>

#include "app/main_window.h"
#include "http_server.h"
#include "lobby_wait.h"
#include "menu/menu_fixture.h"
#include "menu/state.h"
#include "menu/text_entry.h"
#include "net/bnet.h"
#include "net/lan_search.h"
#include "net/lobby.h"
#include "net/lobby_state.h"
#include "net/messages.h"
#include "net/net_fixture.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "platform/host_lookup.h"
#include "platform/http_client.h"
#include "platform/input.h"
#include "platform/main_loop.h"
#include "platform/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {
class NetScreensTest : public MenuTest {
 protected:
  RecordingTransport link;

  void SetUp() override {
    MenuTest::SetUp();
    transport.bnet = link.udp.get();
  }
  void TearDown() override {
    transport.bnet = nullptr;
    main_loop.reset();
    lookup_use_backend(nullptr);
    MenuTest::TearDown();
  }
  // Menu frames until the lobby's request under way has been applied.
  void frames_until_answered() {
    ASSERT_TRUE(run_until_answered([] { menu_run(); }));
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
    for (int i = 1; i <= n; ++i)
      lobby_request(LobbyAction::presence_seen, "p" + std::to_string(i), "10.0.0." + std::to_string(i));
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
    session.menu_screen = c.from;
    lobby.lobby_status = "x";
    click_button(c.x, c.y);
    EXPECT_EQ(session.menu_screen, c.to);
    if (c.status) {
      EXPECT_EQ(lobby.lobby_status, c.status);
    }
    if (std::string(c.to) == "change_map") {
      EXPECT_EQ(menu.map_select_return, "multi");
    }
  }
  // Change map's Ok goes back to the LAN screen.
  session.menu_screen = "multi";
  click_button(500, 220);
  click_button(600, 470);
  EXPECT_EQ(session.menu_screen, "multi");
}

TEST_F(NetScreensTest, ModemGameTakesPlayerOnesNameAsNick) {
  world.players[1].name = "Tom";
  menu.edit_fields[EDIT_NICK] = "typed";
  session.menu_screen = "multif";
  click_button(220, 140);
  EXPECT_EQ(menu.edit_fields[EDIT_NICK], "Tom");
  EXPECT_EQ(lobby.net_nick, "Tom");
}

TEST_F(NetScreensTest, LoginAndRegistrationAgainstTheLobbyServer) {
  TestHttpServer server;
  ASSERT_TRUE(server.running());
  lobby.lobby_server = server.address();
  server.answer("/server/regis.php", "1");
  server.answer("/server/login.php", "0");
  server.answer("/server/players.php", "Bob|10.0.0.7|");
  session.menu_screen = "multiregis";
  // The fields take the focus under the mouse and typed characters.
  move(215, 220);
  menu_run();
  type_text("ann");
  move(215, 250);
  menu_run();
  type_text("pw1");
  EXPECT_EQ(menu.edit_fields[EDIT_LOGIN], "ann");
  EXPECT_EQ(menu.edit_fields[EDIT_PASSWORD], "pw1");
  click_button(200, 300);  // "Make it..."
  frames_until_answered();
  EXPECT_EQ(session.menu_screen, "multilogin");
  EXPECT_EQ(lobby.lobby_status, "Enter login and password");
  click_button(200, 300);  // "Ok..." refused
  frames_until_answered();
  EXPECT_EQ(session.menu_screen, "multilogin");
  EXPECT_EQ(lobby.lobby_status, "Error: Bad login or password");
  server.answer("/server/login.php", "1");
  click_button(200, 300);
  frames_until_answered();
  EXPECT_EQ(session.menu_screen, "multilogged");
  EXPECT_EQ(lobby.lobby_status, "Welcome... :)");
  EXPECT_EQ(lobby.net_nick, "ann");
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/server/regis.php?ann|pw1", server.targets()[1],
                                                        server.targets()[2], "/server/players.php"}));
  EXPECT_EQ(server.targets()[1].rfind("/server/login.php?ann|pw1|", 0), 0u);
  // The listed player was asked for presence; the lobby frames age the list.
  ASSERT_EQ(sent(msg_live_query).size(), 1u);
  EXPECT_EQ(sent(msg_live_query)[0].first, "10.0.0.7");
  add_players(1);
  frames(3);
  EXPECT_EQ(lobby.live_ages[1], 3);
}

TEST_F(NetScreensTest, ThePasswordIsShownMaskedOnly) {
  session.menu_screen = "multilogin";
  menu.edit_fields[EDIT_PASSWORD] = "abc";
  std::vector<uint16_t> abc = region(0, 0, 640, 480);
  menu.edit_fields[EDIT_PASSWORD] = "xyz";
  EXPECT_EQ(region(0, 0, 640, 480), abc);  // three stars either way
  menu.edit_fields[EDIT_PASSWORD] = "abcd";
  EXPECT_NE(region(0, 0, 640, 480), abc);
  menu.edit_fields[EDIT_PASSWORD] = "";
  std::vector<uint16_t> empty = region(200, 240, 360, 265);
  menu.edit_fields[EDIT_PASSWORD] = "abc";
  EXPECT_NE(region(200, 240, 360, 265), empty);
}

TEST_F(NetScreensTest, LanScreenSearchesHostsAndJoins) {
  session.menu_screen = "multi";
  click_button(500, 240);  // "Refresh"
  auto finds = sent(msg_server_query);
  ASSERT_EQ(finds.size(), 255u);
  EXPECT_EQ(finds.front().second.text, "find");
  std::vector<std::string> to;
  for (const auto& f : finds) to.push_back(f.first);
  EXPECT_EQ(to, lan_search_addresses(get_local_ip()));
  EXPECT_EQ(netmatch.net_profile, 1);
  // "Create server" is offered only with a map chosen.
  session.map_file_name = "";
  click_button(500, 200);
  EXPECT_EQ(session.game_mode, MODE_MENU);
  // Found servers are buttons; a click joins the host at its address.
  netmatch.lan_server_count = 2;
  netmatch.lan_servers[1] = {"alpha", "a.yvm", "Alpha", "", "10.0.0.21", 1};
  netmatch.lan_servers[2] = {"beta", "b.yvm", "Beta", "", "10.0.0.22", 2};
  link.out.clear();
  click_button(30, 188 + 40);
  EXPECT_EQ(menu.edit_fields[EDIT_ADDRESS], "10.0.0.22");
  EXPECT_EQ(session.game_mode, MODE_NET_MATCH);
  auto joins = sent(msg_join_request);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].first, "10.0.0.22");
}

TEST_F(NetScreensTest, CreateServerHostsOnTheChosenMapWithTheTypedNick) {
  add_map("m1.yvm", map_bytes(0, 0, "M1", 30, 20));
  session.map_name = "M1";
  session.map_file_name = "m1.yvm";
  menu.edit_fields[EDIT_NICK] = "Host";
  session.menu_screen = "multi";
  click_button(500, 200);
  EXPECT_EQ(session.game_mode, MODE_NET_MATCH);
  EXPECT_EQ(world.players[1].name, "Host");
  EXPECT_EQ(world.local_player, 1);
}

TEST_F(NetScreensTest, GameSpeedAndFragLimitButtons) {
  for (const char* screen : {"multi", "multilogged", "modemgame"}) {
    SCOPED_TRACE(screen);
    session.menu_screen = screen;
    session.game_speed = 0;
    int y = std::string(screen) == "multi" ? 160 : 40;
    click_button(220, y);
    EXPECT_EQ(session.game_speed, 1);
    click_button(220, y);
    EXPECT_EQ(session.game_speed, 0);
  }
  session.menu_screen = "multilogged";
  session.frag_limit_index = 5;
  click_button(220, 80);
  EXPECT_EQ(session.frag_limit_index, 6);
  click_button(220, 80);
  EXPECT_EQ(session.frag_limit_index, 1);
}

TEST_F(NetScreensTest, LobbyMapListPagesByThree) {
  TMapList& all = level.map_list_all;
  all.count = 4;
  for (int i = 1; i <= 4; ++i) {
    all.titles[i] = "Map" + std::to_string(i);
    all.files[i] = "m" + std::to_string(i) + ".yvm";
  }
  session.menu_screen = "multilogged";
  menu.map_page = 0;
  click_button(380, 30 + 15 * 2);
  EXPECT_EQ(session.map_name, "Map2");
  EXPECT_EQ(session.map_file_name, "m2.yvm");
  click_button(385, 27);  // "Next"
  EXPECT_EQ(menu.map_page, 1);
  click_button(380, 45);
  EXPECT_EQ(session.map_file_name, "m4.yvm");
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
    lobby.live_count = 0;
    lobby.lobby_player_page = 0;
    add_players(c.per_page + 1);
    session.menu_screen = c.screen;
    session.map_file_name = "m1.yvm";
    link.out.clear();
    int last_row = 130 + 15 * c.per_page;
    click_button(500, last_row);       // the page's last name
    click_button(500, last_row + 15);  // no row there
    auto duels = sent(msg_duel_request);
    ASSERT_EQ(duels.size(), 1u);
    EXPECT_EQ(duels[0].first, "10.0.0." + std::to_string(c.per_page));
    EXPECT_EQ(menu.edit_fields[EDIT_ADDRESS], duels[0].first);
    click_button(505, 127);  // "Next"
    EXPECT_EQ(lobby.lobby_player_page, 1);
    click_button(465, 145);  // "@" of the first row: the next chat line is private
    EXPECT_EQ(menu.edit_fields[EDIT_CHAT], "[p" + std::to_string(c.per_page + 1) + "]");
    click_button(505, 127);  // no further page
    EXPECT_EQ(lobby.lobby_player_page, 1);
    // Without a map a name challenges nobody.
    session.map_file_name = "";
    link.out.clear();
    click_button(500, 145);
    EXPECT_TRUE(sent(msg_duel_request).empty());
    click_button(565, 127);  // "Prev"
    EXPECT_EQ(lobby.lobby_player_page, 0);
  }
}

TEST_F(NetScreensTest, SilentPlayersAreMarkedOnTheLobbyOnly) {
  add_players(1);
  for (const char* screen : {"multilogged", "fastinet"}) {
    SCOPED_TRACE(screen);
    session.menu_screen = screen;
    // The lobby frame ages the entry by one before drawing it.
    lobby.live_ages[1] = LIVE_STALE_AGE - 1;
    std::vector<uint16_t> fresh = region(462, 128, 500, 146);
    lobby.live_ages[1] = LIVE_STALE_AGE;
    std::vector<uint16_t> stale = region(462, 128, 500, 146);
    EXPECT_EQ(fresh != stale, std::string(screen) == "multilogged");
  }
}

TEST_F(NetScreensTest, EnterSendsTheChatLineOncePerPress) {
  lobby.net_nick = "me";
  add_players(1);
  for (const char* screen : {"multilogged", "modemgame"}) {
    SCOPED_TRACE(screen);
    session.menu_screen = screen;
    link.out.clear();
    menu.edit_fields[EDIT_CHAT] = "hello";
    FormKeyDown(VK_RETURN, 0);
    frames(3);  // held down
    EXPECT_EQ(menu.edit_fields[EDIT_CHAT], "");
    FormKeyUp(VK_RETURN);
    FormKeyDown(VK_RETURN, 0);  // an empty line goes too
    menu_run();
    FormKeyUp(VK_RETURN);
    auto chat = sent(msg_lobby_chat);
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[0].second.text, "me:hello");
    EXPECT_EQ(chat[1].second.text, "me:");
    // The "Ok" button sends as well.
    menu.edit_fields[EDIT_CHAT] = "again";
    click_button(310, 350);
    EXPECT_EQ(sent(msg_lobby_chat).size(), 3u);
    EXPECT_EQ(menu.edit_fields[EDIT_CHAT], "");
  }
}

TEST_F(NetScreensTest, AddIpQueriesOnlyWhatWasTypedAndEmptiesTheField) {
  const std::string prompt = "Enter server IP";
  struct Case {
    std::string field;
    const char* queried;  // the address the presence query went to, or nullptr
  } cases[] = {
      {prompt, nullptr},
      {"5", nullptr},
      {"", nullptr},
      {prompt + "5", nullptr},
      {"10.0.0.5", "10.0.0.5"},
      {prompt + "10.0.0.6", "10.0.0.6"},    // typed into the field as it starts
      {prompt + "localhost", "127.0.0.1"},  // looked up first
  };
  session.menu_screen = "modemgame";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    link.out.clear();
    menu.edit_fields[EDIT_ADDRESS] = c.field;
    click_button(10, 460);
    EXPECT_EQ(menu.edit_fields[EDIT_ADDRESS], "");
    frames_until_answered();
    auto q = sent(msg_live_query);
    ASSERT_EQ(q.size(), c.queried ? 1u : 0u);
    if (c.queried) {
      EXPECT_EQ(q[0].first, c.queried);
    }
  }
}

TEST_F(NetScreensTest, AnAddressThatDoesNotResolveIsReportedAndNothingIsSent) {
  lookup_use_backend([](const std::string&) { return std::string(); });
  session.menu_screen = "modemgame";
  lobby.lobby_status = "";
  menu.edit_fields[EDIT_ADDRESS] = "nowhere.example";
  click_button(10, 460);
  EXPECT_EQ(lobby.lobby_status, "Connecting...");
  frames_until_answered();
  EXPECT_EQ(lobby.lobby_status, "Error: address not found");
  EXPECT_TRUE(link.out.empty());
}

// The frames go on at the loop's rate while the lobby server is silent,
// slow or hangs up, and the status says what is happening.
TEST_F(NetScreensTest, FramesGoOnWhileTheLobbyServerIsSilentSlowOrGone) {
  using namespace std::chrono;
  TestHttpServer server;
  ASSERT_TRUE(server.running());
  lobby.lobby_server = server.address();
  main_loop.reset();
  connect_main_window();
  const std::string login = "/server/login.php";
  struct Case {
    const char* what;
    std::function<void()> behave;
    int min_wait_ms;     // the request takes at least this long
    const char* status;  // once it is over
  } cases[] = {
      {"never answers", [&] { server.never_answer(login); }, 4500, "Error: the lobby server did not answer"},
      {"answers after 2 s", [&] { server.answer_late(login, "0", 2000); }, 1800, "Error: Bad login or password"},
      {"closes at once", [&] { server.close_at_once(login); }, 0, "Error: the lobby server did not answer"},
      {"then answers",
       [&] {
         server.answer(login, "1");
         server.answer("/server/players.php", "Bob|10.0.0.7|");
       },
       0, "Welcome... :)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.behave();
    session.menu_screen = "multilogin";
    menu.edit_fields[EDIT_LOGIN] = "ann";
    menu.edit_fields[EDIT_PASSWORD] = "pw";
    const int first_frame = world.frame_count;
    const int64_t first_ms = main_loop.now_ms();
    int frames = 0, waiting = 0;
    steady_clock::duration slowest{};
    auto frame = [&] {
      const auto before = steady_clock::now();
      main_loop.advance(22);
      slowest = std::max(slowest, steady_clock::now() - before);
      ++frames;
    };
    move(203, 293);  // on "Ok..."
    press();
    const auto start = steady_clock::now();
    frame();
    release();
    move(1, 1);
    EXPECT_EQ(lobby.lobby_status, "Connecting...");
    while (lobby_busy() && steady_clock::now() - start < seconds(10)) {
      std::this_thread::sleep_for(milliseconds(10));
      frame();
      if (lobby.lobby_status == "Connecting...") ++waiting;
    }
    const auto took = steady_clock::now() - start;
    EXPECT_FALSE(lobby_busy());
    EXPECT_EQ(lobby.lobby_status, c.status);
    // One frame per 22 ms of the loop's clock, none of them held up.
    EXPECT_NEAR(world.frame_count - first_frame, (main_loop.now_ms() - first_ms) / 22, 1);
    EXPECT_LT(slowest, milliseconds(1000));
    EXPECT_GE(took, milliseconds(c.min_wait_ms));
    EXPECT_LT(took, milliseconds(c.min_wait_ms + 3000));  // the time limit holds
    EXPECT_GE(waiting, frames - 3);  // "Connecting..." all along, the click and the last frames aside
    if (c.min_wait_ms) {
      EXPECT_GT(waiting, c.min_wait_ms / 40);
    }
  }
  EXPECT_EQ(session.menu_screen, "multilogged");
  EXPECT_EQ(sent(msg_live_query).size(), 1u);
}

TEST_F(NetScreensTest, LeavingOrQuittingWhileARequestRunsAbandonsIt) {
  using namespace std::chrono;
  TestHttpServer server;
  ASSERT_TRUE(server.running());
  lobby.lobby_server = server.address();
  server.answer_late("/server/login.php", "1", 300);
  main_loop.reset();
  connect_main_window();
  // Cancel while waiting: the status the screen had comes back, and the
  // reply never takes the player back into the lobby.
  session.menu_screen = "multilogin";
  lobby.lobby_status = "Enter login and password";
  click_button(200, 300);  // "Ok..."
  ASSERT_TRUE(lobby_busy());
  click_button(560, 450);  // "Cancel"
  menu_run();
  EXPECT_FALSE(lobby_busy());
  EXPECT_EQ(session.menu_screen, "multif");
  EXPECT_EQ(lobby.lobby_status, "Enter login and password");
  std::this_thread::sleep_for(milliseconds(500));
  frames(2);
  EXPECT_EQ(session.menu_screen, "multif");
  EXPECT_EQ(lobby.net_nick, "");
  // A screen that sets its own status keeps it.
  session.menu_screen = "multilogin";
  click_button(200, 300);
  click_button(300, 300);  // "Registration"
  menu_run();
  EXPECT_FALSE(lobby_busy());
  EXPECT_EQ(lobby.lobby_status, "New login - Please enter");
  // Quitting from the exit screen ends the loop at once.
  server.never_answer("/server/login.php");
  session.menu_screen = "multilogin";
  click_button(200, 300);
  ASSERT_TRUE(lobby_busy());
  session.menu_screen = "exit";
  const auto start = steady_clock::now();
  main_loop.run();
  EXPECT_LT(steady_clock::now() - start, milliseconds(1000));
  EXPECT_FALSE(lobby_busy());
}

TEST_F(NetScreensTest, ChatBoxShowsTheLastTwelveLinesUnclipped) {
  session.menu_screen = "modemgame";
  const std::string wide(60, 'W');
  // Past the box's right edge, where only the background lies.
  auto beyond_box = [&] { return region(320, 115, 375, 131); };
  for (int i = 0; i < 9; ++i) lobby_chat_add("line");
  std::vector<uint16_t> plain = beyond_box();
  // 13 lines in all: the oldest of them, wide, is not drawn.
  lobby.lobby_chat.clear();
  lobby_chat_add(wide);
  for (int i = 0; i < 8; ++i) lobby_chat_add("line");
  ASSERT_EQ(lobby_chat_line_count(), 13);
  EXPECT_EQ(beyond_box(), plain);
  // 12 lines: it is the first one drawn and runs over the edge.
  lobby.lobby_chat.erase(lobby.lobby_chat.begin() + 1);
  EXPECT_NE(beyond_box(), plain);
}
