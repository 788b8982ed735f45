// The lobby's actions: the web server's login, registration and player
// list, the live list kept by presence messages, and the chat.
#include "lobby_fixture.h"
#include "net/bnet.h"
#include "net/dispatcher.h"
#include "net/lobby_reply.h"
#include "net/lobby_state.h"
#include "net/transport_state.h"
#include "platform/text.h"
#include "world/session.h"
#include "world/state.h"

// Sends actions through lobby_request and checks the three places where their effects show: the
// targets the web server recorded, the datagrams the transport recorded, and the lobby, menu and
// session state. Web requests and name lookups finish in the background, so a test either uses
// request(), which runs until the answer is applied, or calls lobby_request itself to look at the
// state in between. Presence messages, plain addresses and chat take effect within the call. The
// live list counts from 1, so its first entry is at index 1.
TEST_F(LobbyTest, LoginSendsLoginPasswordAndOwnAddressAndOnYesEntersTheLobby) {
  server.answer("/server/login.php", "1");
  server.answer("/server/players.php", "Ann|10.0.0.7|");
  session.menu_screen = "multilogin";
  // Called directly and not through request(), because the "Connecting..." status and the
  // unchanged screen can be seen only before the reply is applied.
  lobby_request(LobbyAction::log_in, "bob", "se|cret");
  EXPECT_EQ(lobby.lobby_status, "Connecting...");
  EXPECT_EQ(session.menu_screen, "multilogin");
  ASSERT_TRUE(run_until_answered());
  std::vector<std::string> t = server.targets();
  ASSERT_EQ(t.size(), 2u);
  // "|" separates the fields, so the one inside the password must go out as %7C; otherwise the
  // server would read four fields instead of three.
  EXPECT_EQ(t[0], "/server/login.php?bob|se%7Ccret|" + percent_encode(get_local_ip()));
  // The player list follows at once.
  EXPECT_EQ(t[1], "/server/players.php");
  EXPECT_EQ(lobby.lobby_status, "Welcome... :)");
  EXPECT_EQ(session.menu_screen, "multilogged");
  EXPECT_EQ(lobby.net_nick, "bob");
  EXPECT_EQ(menu.edit_fields[EDIT_NICK], "bob");
  EXPECT_EQ(lobby.lobby_password, "se|cret");
  EXPECT_EQ(sent_to(msg_live_query), std::vector<std::string>{"10.0.0.7"});
}

// Only a body that says "1" with a good status counts as yes. A clear "0" to a login gets its own
// message, an unexpected body leaves the status as it was, and a failed request is reported even
// when its body is "1", as with status 500. In no case may the nick, the password or the screen
// change.
TEST_F(LobbyTest, RepliesOtherThanYesLeaveTheLoginAndRegistration) {
  struct Case {
    LobbyAction action;
    const char* path;
    std::string reply;
    int status;
    const char* lobby_status;  // after the reply
  } cases[] = {
      {LobbyAction::log_in, "/server/login.php", "0", 200, "Error: Bad login or password"},
      {LobbyAction::log_in, "/server/login.php", "0\n", 200, "Error: Bad login or password"},
      {LobbyAction::log_in, "/server/login.php", "maybe", 200, "before"},
      {LobbyAction::log_in, "/server/login.php", "", 200, "before"},
      {LobbyAction::log_in, "/server/login.php", "1", 500, "Error: the lobby server did not answer"},
      {LobbyAction::log_in, "/server/login.php", std::string(HTTP_MAX_BODY + 1, '1'), 200,
       "Error: the lobby server did not answer"},
      {LobbyAction::register_account, "/server/regis.php", "0", 200, "before"},
      {LobbyAction::register_account, "/server/regis.php", "2", 200, "before"},
      {LobbyAction::register_account, "/server/regis.php", "1", 404, "Error: the lobby server did not answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.action)) + " " + c.reply.substr(0, 10) + " " +
                 std::to_string(c.status));
    // Replaces the reply that an earlier case set for the same path.
    server.answer(c.path, c.reply, c.status);
    session.menu_screen = "multilogin";
    lobby.lobby_status = "before";
    // A nick from before shows that a refused login does not overwrite it with "ann".
    lobby.net_nick = "old";
    request(c.action, "ann", "pw");
    EXPECT_EQ(lobby.lobby_status, c.lobby_status);
    EXPECT_EQ(session.menu_screen, "multilogin");
    EXPECT_EQ(lobby.net_nick, "old");
    EXPECT_EQ(lobby.lobby_password, "");
  }
}

TEST_F(LobbyTest, RegistrationOnYesGoesBackToTheLogin) {
  server.answer("/server/regis.php", "1");
  session.menu_screen = "multiregis";
  request(LobbyAction::register_account, "new one", "p&w");
  // The space and "&" inside the fields are encoded, while the "|" between them stays as it is.
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/server/regis.php?new%20one|p%26w"});
  EXPECT_EQ(session.menu_screen, "multilogin");
  EXPECT_EQ(lobby.lobby_status, "Enter login and password");
}

TEST_F(LobbyTest, RemovalAndGameAnnouncementRequests) {
  server.answer("/server/delete.php", "1");
  server.answer("/server/regis_fast.php", "1");
  // The announcement takes the player's name from here; the two arguments supply only the address
  // and the map file.
  world.players[1].name = "Me Too";
  request(LobbyAction::delete_account, "ann", "pw");
  EXPECT_EQ(session.menu_screen, "");
  request(LobbyAction::announce_game, "10.0.0.7", "m1.yvm");
  std::vector<std::string> t = server.targets();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0], "/server/delete.php?ann|pw");
  EXPECT_EQ(t[1], "/server/regis_fast.php?name=Me%20Too&ip=10.0.0.7$mpfile=m1.yvm");
  EXPECT_EQ(session.menu_screen, "inetfast");
  EXPECT_EQ(lobby.lobby_status, "Wait for players...");
}

TEST_F(LobbyTest, AMissingOrInvalidServerSettingIsNamedAndNothingIsAsked) {
  const std::string none = "Error: no lobby server is set (lobbyserver in yvsetup.ini)";
  const std::string invalid = "Error: the lobby server setting is not valid (lobbyserver in yvsetup.ini)";
  struct Case {
    std::string setting, status;
  } cases[] = {
      {"", none},
      {"bad/host?x", invalid},
      {"http://" + server.address(), invalid},
      {"127.0.0.1:0", invalid},
      {"lobby host", invalid},
  };
  for (const Case& c : cases) {
    for (LobbyAction action : {LobbyAction::log_in, LobbyAction::register_account, LobbyAction::player_list}) {
      SCOPED_TRACE(c.setting + " action " + std::to_string(static_cast<int>(action)));
      lobby.lobby_server = c.setting;
      lobby.lobby_status = "before";
      // Called directly, since a refused setting starts nothing that could be waited for. The
      // error is in place as soon as the call returns.
      lobby_request(action, "ann", "pw");
      EXPECT_EQ(lobby.lobby_status, c.status);
      EXPECT_FALSE(lobby_busy());
    }
  }
  // The server records a target even when it has no reply for the path, so an empty list proves
  // that no request reached it in any of the 15 rounds (5 settings times 3 actions).
  EXPECT_TRUE(server.targets().empty());
}

TEST_F(LobbyTest, AnUnreachableServerIsAnErrorStatus) {
  // A port nothing listens on any more.
  std::string gone;
  {
    TestHttpServer other;
    gone = other.address();
  }
  lobby.lobby_server = gone;
  // request() still works here, because a failed connection also counts as an answer.
  request(LobbyAction::log_in, "ann", "pw");
  EXPECT_EQ(lobby.lobby_status, "Error: the lobby server did not answer");
  EXPECT_TRUE(error_reported("Lobby server"));
}

TEST_F(LobbyTest, ThePasswordNeverReachesStderr) {
  const std::string password = "Sw0rdf1sh-secret";
  // Capturing has to begin before the first request. Three kinds of failure follow: an error
  // status, a body over the limit and a server that is gone.
  testing::internal::CaptureStderr();
  server.answer("/server/login.php", "1", 500);
  request(LobbyAction::log_in, "ann", password);
  server.answer("/server/login.php", std::string(HTTP_MAX_BODY + 10, 'x'));
  request(LobbyAction::log_in, "ann", password);
  {
    TestHttpServer other;
    // The setting outlives the server, which is destroyed at the end of the block, so the third
    // login finds no listener.
    lobby.lobby_server = other.address();
  }
  request(LobbyAction::log_in, "ann", password);
  std::string err = testing::internal::GetCapturedStderr();
  // Without this check the test would also pass if nothing were written at all.
  EXPECT_FALSE(err.empty());                         // the failures were reported...
  EXPECT_EQ(err.find(password), std::string::npos);  // ...without the password
  EXPECT_EQ(err.find("login.php"), std::string::npos);
  EXPECT_EQ(error_notice().find(password), std::string::npos);
  EXPECT_EQ(lobby.lobby_status.find(password), std::string::npos);
}

TEST_F(LobbyTest, PlayerListQueriesEveryoneButOneself) {
  lobby.net_nick = "bob";
  // With the nick "bob", the entry "BOB" is oneself and gets no query, so only Ann's address
  // remains.
  parse_player_list("Ann|10.0.0.7|BOB|10.0.0.8|");
  EXPECT_EQ(sent_to(msg_live_query), std::vector<std::string>{"10.0.0.7"});
  // The query carries the own nick.
  EXPECT_EQ(sent()[0].m.text, "bob");
  // Letter case is ignored in Cyrillic too.
  link.out.clear();
  lobby.net_nick = w1251("Иван");
  parse_player_list(w1251("ИВАН") + "|10.0.0.9|" + w1251("иван") + "|10.0.0.10|Ann|10.0.0.7|");
  EXPECT_EQ(sent_to(msg_live_query), std::vector<std::string>{"10.0.0.7"});
}

TEST_F(LobbyTest, HostilePlayerListsQueryOnlyPlainAddresses) {
  lobby.net_nick = "me";
  std::string reply =
      "|10.0.0.1|"                 // no name
      "a|evil.example.org|"        // a name lookup
      "b|10.0.0.2:99|c|1.2.3|d||"  // not an address
      "e|" +
      std::string(300, '7') +
      "|"            // too long
      "f|10.0.0.3";  // cut short: still an address
  parse_player_list(reply);
  EXPECT_EQ(sent_to(msg_live_query), std::vector<std::string>{"10.0.0.3"});
  // A list of thousands of players sends at most one query per list place.
  link.out.clear();
  std::string many;
  for (int i = 0; i < 3000; ++i)
    many += "p" + std::to_string(i) + "|10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250) + "|";
  parse_player_list(many);
  EXPECT_EQ(sent_to(msg_live_query).size(), static_cast<size_t>(LobbyState::MAX_LIVE));
}

TEST_F(LobbyTest, AllPlayersCommandShowsTheServerListInTheChat) {
  server.answer("/server/players.php", "Ann|10.0.0.7|Bob|10.0.0.8|");
  // The chat already holds its help lines, so the counts are taken relative to this number: one
  // more for the heading, then two more for the players.
  int before = lobby_chat_line_count();
  send_lobby_chat("/allplayers");
  // The heading comes with the command; the list with the server's reply.
  ASSERT_EQ(lobby_chat_line_count(), before + 1);
  EXPECT_EQ(lobby_chat_line(before), w1251("Игроки на сервере:"));
  ASSERT_TRUE(run_until_answered());
  ASSERT_EQ(lobby_chat_line_count(), before + 3);
  EXPECT_EQ(lobby_chat_line(before), w1251("Игроки на сервере:"));
  EXPECT_EQ(lobby_chat_line(before + 1), "Ann 10.0.0.7");
  EXPECT_EQ(lobby_chat_line(before + 2), "Bob 10.0.0.8");
  // The flag that sends the list to the chat is used up by one reply, so the next list read adds
  // no lines.
  EXPECT_FALSE(lobby.show_players_in_chat);
  // A plain list read leaves the chat alone.
  parse_player_list("Cid|10.0.0.9|");
  EXPECT_EQ(lobby_chat_line_count(), before + 3);
  EXPECT_TRUE(sent_to(msg_lobby_chat).empty());
}

TEST_F(LobbyTest, PresenceRefreshesOrAddsLiveEntries) {
  lobby_request(LobbyAction::presence_seen, "Ann", "10.0.0.7");
  lobby_request(LobbyAction::presence_seen, "Bob", "10.0.0.8");
  // An age other than 0 makes the reset by the next sighting visible.
  lobby.live_ages[1] = 300;
  lobby_request(LobbyAction::presence_seen, "Ann", "10.0.0.70");
  EXPECT_EQ(live_names(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(lobby.live_ips[1], "10.0.0.70");
  EXPECT_EQ(lobby.live_ages[1], 0);
  // The name must match exactly.
  lobby_request(LobbyAction::presence_seen, "ann", "10.0.0.71");
  EXPECT_EQ(lobby.live_count, 3);
  // A full list takes no newcomer and writes nothing past its end.
  for (int i = lobby.live_count + 1; i <= LobbyState::MAX_LIVE; ++i)
    lobby_request(LobbyAction::presence_seen, "p" + std::to_string(i), "1.1.1.1");
  ASSERT_EQ(lobby.live_count, LobbyState::MAX_LIVE);
  // A newcomer to a full list is dropped and does not push out an older entry.
  lobby_request(LobbyAction::presence_seen, "late", "2.2.2.2");
  EXPECT_EQ(lobby.live_count, LobbyState::MAX_LIVE);
  lobby_request(LobbyAction::presence_seen, "Bob", "10.0.0.80");  // a known name still refreshes
  EXPECT_EQ(lobby.live_ips[2], "10.0.0.80");
}

TEST_F(LobbyTest, QueriesAndAnswersArriveThroughTheDispatcher) {
  lobby.net_nick = "me";
  // receive() encodes a real message and hands it to the dispatcher, so decoding and routing are
  // covered as well.
  receive(msg_live_query, "Ann", "10.0.0.7");
  receive(msg_live_answer, "Bob", "10.0.0.8");
  EXPECT_EQ(live_names(), (std::vector<std::string>{"Ann", "Bob"}));
  // Only the query is answered, with the own nick.
  std::vector<Sent> s = sent();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].m.type, msg_live_answer);
  EXPECT_EQ(s[0].host, "10.0.0.7");
  EXPECT_EQ(s[0].m.text, "me");
}

TEST_F(LobbyTest, AGameWithoutANickIsNotListedAndDoesNotAnswer) {
  lobby.net_nick = "me";
  // An entry needs a name, so neither blank message adds one. Answering is decided separately: it
  // depends on the message being a query and on one's own nick being set.
  receive(msg_live_answer, "", "10.0.0.8");
  receive(msg_live_query, "", "10.0.0.9");
  EXPECT_EQ(lobby.live_count, 0);
  // A nickless game's query is still answered: the answer lists this one there.
  EXPECT_EQ(sent_to(msg_live_answer), std::vector<std::string>{"10.0.0.9"});
  // Not logged in yet: others are listed, but nobody gets a blank answer.
  link.out.clear();
  lobby.net_nick = "";
  receive(msg_live_query, "Ann", "10.0.0.7");
  EXPECT_EQ(live_names(), std::vector<std::string>{"Ann"});
  EXPECT_TRUE(link.out.empty());
}

TEST_F(LobbyTest, TheLoginReportsTheBoundAddressWhenThereIsOne) {
  // A refused login fetches no player list, so the last recorded target is the login itself.
  server.answer("/server/login.php", "0");
  struct Case {
    const char* bind_address;
    std::string reported;
  } cases[] = {{"", get_local_ip()}, {"0.0.0.0", get_local_ip()}, {"127.0.0.5", "127.0.0.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bind_address);
    transport.bind_address = c.bind_address;
    request(LobbyAction::log_in, "ann", "pw");
    EXPECT_EQ(server.targets().back(), "/server/login.php?ann|pw|" + percent_encode(c.reported));
  }
}

TEST_F(LobbyTest, OneRequestAtATimeAndAReloginDueMeanwhileFollows) {
  // The 300 ms delay keeps the list request under way while the next two actions are made.
  server.answer_late("/server/players.php", "", 300);
  server.answer("/server/login.php", "1");
  lobby.net_nick = "ann";
  lobby.lobby_password = "pw";
  // At the threshold, so the next keep-alive counts past it and makes the login due.
  lobby.lobby_ticks = LOBBY_RELOGIN_TICKS;
  lobby_request(LobbyAction::player_list, "", "");
  lobby_request(LobbyAction::register_account, "bob", "x");  // refused: the list is under way
  lobby_request(LobbyAction::keep_alive, "", "");            // the re-login is due and waits
  EXPECT_GT(lobby.lobby_ticks, LOBBY_RELOGIN_TICKS);
  ASSERT_TRUE(run_until_answered());
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/server/players.php"});
  // The request slot is free again, so this tick sends the login that was held back and resets the
  // counter. The login then fetches the list, which gives three targets: list, login, list. The
  // refused registration is not among them.
  request(LobbyAction::keep_alive);
  EXPECT_EQ(lobby.lobby_ticks, 0);
  std::vector<std::string> t = server.targets();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].rfind("/server/login.php?ann|pw|", 0), 0u);
  EXPECT_EQ(t[2], "/server/players.php");
}

TEST_F(LobbyTest, ATypedHostNameIsLookedUpOffTheFrame) {
  lobby.net_nick = "me";
  lobby.lobby_status = "before";
  lobby_request(LobbyAction::query_presence, "localhost", "");
  EXPECT_TRUE(link.out.empty());
  EXPECT_EQ(lobby.lobby_status, "Connecting...");
  ASSERT_TRUE(run_until_answered());
  EXPECT_EQ(sent_to(msg_live_query), std::vector<std::string>{"127.0.0.1"});
  // The status shown before the lookup comes back once the name has resolved.
  EXPECT_EQ(lobby.lobby_status, "before");
  // A plain address needs no lookup.
  link.out.clear();
  lobby_request(LobbyAction::query_presence, "10.0.0.5", "");
  EXPECT_FALSE(lobby_busy());
  EXPECT_EQ(sent_to(msg_live_query), std::vector<std::string>{"10.0.0.5"});
  // A slow name service holds up nothing; an unknown name is reported.
  lookup_use_backend([](const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return std::string();
  });
  link.out.clear();
  send_lobby_chat("/add nowhere.example");
  // The lookup takes 200 ms, so being busy here shows that the call returned without waiting for
  // it.
  EXPECT_TRUE(lobby_busy());
  ASSERT_TRUE(run_until_answered());
  EXPECT_EQ(lobby.lobby_status, "Error: address not found");
  EXPECT_TRUE(link.out.empty());
}

TEST_F(LobbyTest, KeepAliveAgesRequeriesAndDropsSilentEntries) {
  add_live("Old", "10.0.0.1", 4050);
  add_live("New", "10.0.0.2", 0);
  std::vector<int> queried_at;
  // Old starts at 4050 and gains 1 per tick, so it reaches 4100 at tick 50 and is queried there
  // and at each further 100 up to 5500. Tick 1451 makes it 5501, one past LIVE_DROP_AGE, and it is
  // dropped; the loop bound of 1460 leaves a little room.
  for (int tick = 1; tick <= 1460; ++tick) {
    size_t before = sent_to(msg_live_query).size();
    lobby_request(LobbyAction::keep_alive, "", "");
    if (sent_to(msg_live_query).size() > before) queried_at.push_back(4050 + tick);
    if (lobby.live_count == 1 && lobby.live_names[1] == "New") {
      EXPECT_EQ(4050 + tick, LIVE_DROP_AGE + 1);
      break;
    }
  }
  std::vector<int> expected;
  for (int age = 4100; age <= 5500; age += 100) expected.push_back(age);
  // New passes ages such as 100 and 1400 on the way, but no query appears at those ticks: young
  // entries are not asked.
  EXPECT_EQ(queried_at, expected);
  EXPECT_EQ(live_names(), std::vector<std::string>{"New"});
  EXPECT_EQ(lobby.live_ages[1], 1451);
  // The place left by the removed entry is cleared, not just cut off by the count.
  EXPECT_TRUE(lobby.live_names[2].empty());
}

// Removing an entry moves the later ones down. a and b stand side by side and both pass the limit
// at 5501, so b is missed if the walk steps on after removing a. c goes from 10 to 11 and e from
// 20 to 21, which shows that a moved entry is neither aged twice nor left out.
TEST_F(LobbyTest, EveryEntryAgesOnceWhenNeighboursLeave) {
  add_live("a", "10.0.0.1", 5500);
  add_live("b", "10.0.0.2", 5500);
  add_live("c", "10.0.0.3", 10);
  add_live("d", "10.0.0.4", 5500);
  add_live("e", "10.0.0.5", 20);
  lobby_request(LobbyAction::keep_alive, "", "");
  EXPECT_EQ(live_names(), (std::vector<std::string>{"c", "e"}));
  EXPECT_EQ(lobby.live_ages[1], 11);
  EXPECT_EQ(lobby.live_ips[1], "10.0.0.3");
  EXPECT_EQ(lobby.live_ages[2], 21);
  EXPECT_EQ(lobby.live_ips[2], "10.0.0.5");
}

TEST_F(LobbyTest, TheKeepAliveLogsInAgainWithTheStoredNickAndPassword) {
  server.answer("/server/login.php", "1");
  server.answer("/server/players.php", "");
  lobby.net_nick = "ann";
  lobby.lobby_password = "pw";
  // These ticks bring the counter up to the threshold but not past it, so nothing is sent yet; the
  // one after them logs in.
  for (int i = 0; i < LOBBY_RELOGIN_TICKS; ++i) lobby_request(LobbyAction::keep_alive, "", "");
  EXPECT_TRUE(server.targets().empty());
  EXPECT_EQ(lobby.lobby_ticks, LOBBY_RELOGIN_TICKS);
  request(LobbyAction::keep_alive);
  std::vector<std::string> t = server.targets();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0], "/server/login.php?ann|pw|" + percent_encode(get_local_ip()));
  EXPECT_EQ(lobby.lobby_ticks, 0);
}

TEST_F(LobbyTest, ChatLinesGoToTheirRecipients) {
  lobby.net_nick = "me";
  add_live("Ann", "10.0.0.7");
  add_live("Bob", "10.0.0.8");
  add_live("Ann", "10.0.0.9");  // a second machine of the same name refreshes the first
  add_live("Cid", "10.0.0.9");
  struct Case {
    std::string line;
    std::vector<std::string> to;
    std::string text;  // sent and logged; empty: neither
  } cases[] = {
      {"hi all", {"10.0.0.9", "10.0.0.8", "10.0.0.9"}, "me:hi all"},
      {"[Ann]hi", {"10.0.0.9"}, "me:[Ann]hi"},
      {"[Bob", {"10.0.0.8"}, "me:[Bob"},  // no "]": the rest names the player
      {"[Nobody] hi", {}, "me:[Nobody] hi"},
      {"[] hi", {"10.0.0.9", "10.0.0.8", "10.0.0.9"}, "me:[] hi"},
      {"", {"10.0.0.9", "10.0.0.8", "10.0.0.9"}, "me:"},
      {"/add 10.0.0.5", {}, ""},
      {"/add 5", {}, ""},
      {"/add", {}, ""},
      {"/whatever x", {}, ""},
      {std::string(300, 'x'), {"10.0.0.9", "10.0.0.8", "10.0.0.9"}, "me:" + std::string(252, 'x')},
  };
  // "[name]" at the start picks the recipient, an unknown name reaches nobody, and an empty one
  // means everyone. The text is cut to 255 characters with the nick counted in: "me:" takes 3,
  // which leaves 252 of the 300.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 20));
    link.out.clear();
    int lines = lobby_chat_line_count();
    send_lobby_chat(c.line);
    EXPECT_EQ(sent_to(msg_lobby_chat), c.to);
    for (const Sent& s : sent())
      if (s.m.type == msg_lobby_chat) {
        EXPECT_EQ(s.m.text, c.text);
      }
    // The log is checked only for chat lines, since a command may write a line of its own, as
    // "/add" does.
    if (!c.text.empty()) {
      ASSERT_EQ(lobby_chat_line_count(), lines + 1);
      EXPECT_EQ(lobby_chat_line(lines), c.text);
    }
  }
}

TEST_F(LobbyTest, AddCommandQueriesTheAddressInsteadOfChatting) {
  lobby.net_nick = "me";
  add_live("Ann", "10.0.0.7");
  int lines = lobby_chat_line_count();
  // Only the first word after the command is taken as the address.
  send_lobby_chat("/add 10.0.0.5 ignored");
  EXPECT_EQ(sent_to(msg_live_query), std::vector<std::string>{"10.0.0.5"});
  EXPECT_TRUE(sent_to(msg_lobby_chat).empty());
  ASSERT_EQ(lobby_chat_line_count(), lines + 1);
  EXPECT_EQ(lobby_chat_line(lines), w1251("На ip:10.0.0.5 выслан запрос"));
  // A one-character argument does nothing at all.
  link.out.clear();
  send_lobby_chat("/add 5");
  EXPECT_TRUE(link.out.empty());
  EXPECT_EQ(lobby_chat_line_count(), lines + 1);
}

TEST_F(LobbyTest, TheChatLogOpensWithItsHelpAndKeepsItsCap) {
  ASSERT_EQ(lobby_chat_line_count(), 4);
  EXPECT_EQ(lobby_chat_line(0), w1251("Чат... для приватного сообщения нажмите \"@\" рядом с "));
  EXPECT_EQ(lobby_chat_line(3), w1251("игрока и кликните на него..."));
  // Indexes run from 0 to 3 for the four help lines; one outside that range on either side gives
  // an empty line.
  EXPECT_EQ(lobby_chat_line(4), "");
  EXPECT_EQ(lobby_chat_line(-1), "");
  // Adds three lines more than the log can hold, so the oldest ones, the help included, must give
  // way. Numbering starts at 0, so the newest line carries the cap plus 2.
  for (size_t i = 0; i < LobbyState::MAX_LOBBY_CHAT_LINES + 3; ++i) lobby_chat_add("l" + std::to_string(i));
  EXPECT_EQ(lobby.lobby_chat.size(), LobbyState::MAX_LOBBY_CHAT_LINES);
  EXPECT_EQ(lobby_chat_line(lobby_chat_line_count() - 1), "l" + std::to_string(LobbyState::MAX_LOBBY_CHAT_LINES + 2));
}
