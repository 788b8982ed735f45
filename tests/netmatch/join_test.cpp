// Network matches as players make them, three game machines in one process
// over the in-process link, each frame run by the frame dispatcher: joins
// that are refused, that nobody answers or that are called off, the host's
// time-out of a client, and the replays of a match.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/dispatcher.h"
#include "lan_machines.h"
#include "level/map_file.h"
#include "level/map_list.h"
#include "modes/commands.h"
#include "modes/net_match.h"
#include "modes/state.h"
#include "net/held_resolver.h"
#include "net/match.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "netmatch_fixture.h"
#include "platform/input.h"
#include "platform/text.h"
#include "render/hud.h"
#include "render/state.h"
#include "two_machines.h"
#include "world/map_entry.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr const char* OTHER_MAP = "team.yvm";
constexpr const char* NOBODY = "127.0.0.9";

// The game keeps its state in globals, and run_as() makes them those of one machine. Whatever
// reads or writes world, menu, input or session must therefore call run_as() for the right machine
// first, and again after any round.
struct JoinTest : ::testing::Test {
  Machine host{"127.0.0.2"}, a{"127.0.0.3"}, b{"127.0.0.4"};
  MachineLink link;
  std::vector<Machine*> running;  // machines whose frames run; datagrams to the others are lost
  int ticks = 0;
  std::string base;

  static void make_folder(const std::string& d) {
    NetMatchTest::make_folder(d);
    fs::copy_file(std::string(GAME_DIR) + "/maps/" + OTHER_MAP, d + "maps/" + OTHER_MAP,
                  fs::copy_options::overwrite_existing);
  }
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    base = (fs::temp_directory_path() / ("netmatch_join_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(base);
    mode_frames.menu = [] {};  // the screens themselves are the menu tests'
    restart();
  }
  void TearDown() override {
    // A test's resolver is a local object that is gone by now, so its backend is taken out before
    // anything else.
    lookup_use_backend(nullptr);
    mode_frames = default_mode_frames();
    for (Machine* m : {&host, &a, &b}) {
      run_as(*m);
      // Replay files are closed machine by machine before the folder that holds them is removed.
      close_replay_file();
      transport.bnet = nullptr;
    }
    fs::remove_all(base);
  }
  // Every machine fresh, on the LAN screen, with the arena chosen.
  void restart() {
    // Datagrams still under way from the previous case must not reach the fresh machines.
    link.wire.clear();
    for (Machine* m : {&host, &a, &b}) {
      run_as(*m);
      close_replay_file();
      // A new transport starts with an empty resend queue, so old join requests cannot be repeated
      // into the next case.
      m->udp = std::make_unique<TBlackUDP>();
      link.start(*m, base, make_folder);
      on_lan_screen();
    }
    // Cases that take a machine away shorten this list, so it is filled again here.
    running = {&host, &a, &b};
  }
  void run_as(Machine& m) { link.run_as(m); }
  // One frame-timer event on every running machine, then the link; the
  // transports' 67 ms tick every third frame.
  void round() {
    ++ticks;
    for (Machine* m : running) {
      run_as(*m);
      TimerTimer();
      if (ticks % 3 == 0) m->udp->on_resend_timer();
    }
    // A failed ASSERT leaves this function but not the test, so callers go on with their remaining
    // rounds.
    ASSERT_TRUE(link.deliver_among(running, true));
  }
  void rounds(int n) {
    for (int i = 0; i < n; ++i) round();
  }
  void host_match(const std::string& nick = "Host") {
    run_as(host);
    menu.edit_fields[EDIT_NICK] = nick;
    create_server();
  }
  // Starts the join and returns at once. It takes rounds to finish, and m is still the current
  // machine on return.
  void join(Machine& m, const std::string& to, const std::string& nick) {
    run_as(m);
    menu.edit_fields[EDIT_ADDRESS] = to;
    menu.edit_fields[EDIT_NICK] = nick;
    join_server();
  }
  // Rounds until m's join has ended, seated or not (limit + 1: it never did).
  int wait_join(Machine& m, int limit = 400) {
    for (int r = 1; r <= limit; ++r) {
      round();
      // round() goes through the other machines too, so m has to be made current again before its
      // join state is read.
      run_as(m);
      if (!join_waiting()) return r;
    }
    return limit + 1;
  }
  // Rounds a millisecond apart, so that a background lookup has its time,
  // until done(): how many, or -1 when twice a join's whole wait went by.
  int rounds_until(const std::function<bool()>& done) {
    // done() is asked before the first round, so 0 means it was already true.
    for (int r = 0; r <= 2 * JOIN_LIMIT_FRAMES; ++r) {
      if (done()) return r;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      round();
    }
    return -1;
  }
  // Leaves m as the current machine, so a caller may read its world right after a successful
  // check.
  bool seated(Machine& m) {
    run_as(m);
    return session.game_mode == MODE_NET_MATCH && netmatch.net_started;
  }
  // A machine seated in the host's match under that nick.
  void seat(Machine& m, const std::string& nick) {
    join(m, host.address, nick);
    ASSERT_LE(wait_join(m), 5);
    ASSERT_TRUE(seated(m));
  }
  static bool logged(const std::string& utf8) {
    for (int i = 1; i <= CONSOLE_LINES; ++i)
      if (render.console_timers[i] > 0 && render.console_lines[i] == w1251(utf8)) return true;
    return false;
  }
  // Counts the rows the scoreboard would show on the current machine.
  static int table_rows() {
    int rows[8];
    return scoreboard_players(rows);
  }
};

TEST_F(JoinTest, ARefusedJoinComesBackWithTheReasonLongBeforeTheLimit) {
  struct Case {
    const char* what;
    bool client_first, every_slot_taken;
    const char* nick;
    const std::string& reason;
  } cases[] = {
      {"two machines: the host's name", false, false, "Host", NAME_TAKEN},
      {"three machines: a client's name", true, false, "Ivan", NAME_TAKEN},
      {"three machines: every slot taken", true, true, "Petr", SERVER_FULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    host_match();
    if (c.client_first) seat(a, "Ivan");
    if (c.every_slot_taken) {
      run_as(host);
      // The host holds slot 1 and Ivan slot 2, so these six fill the table.
      for (int k = 3; k <= 8; ++k) {  // machines that are not on this link
        world.slot_active[k] = true;
        world.players[k].address = "127.0.9." + std::to_string(k);
        world.players[k].name = "P" + std::to_string(k);
      }
    }
    join(b, host.address, c.nick);
    // Compared with a join nobody answers, which lasts about JOIN_LIMIT_FRAMES.
    EXPECT_LT(wait_join(b), 100) << "a refusal is told, not waited out";
    run_as(b);
    EXPECT_EQ(session.game_mode, MODE_MENU);
    EXPECT_EQ(session.menu_screen, "multi");
    EXPECT_EQ(menu.menu_notice, c.reason);
    EXPECT_EQ(b.udp->queue_length(), 0) << "no join request left to resend";
    run_as(host);
    for (int k = 1; k <= 8; ++k) EXPECT_NE(world.players[k].address, b.address) << k;
    // With the table full another name would not help, so the second attempt is skipped.
    if (c.every_slot_taken) continue;

    // Under another name the same machine is seated.
    join(b, host.address, "Olga");
    EXPECT_LE(wait_join(b), 5);
    EXPECT_TRUE(seated(b));
    run_as(host);
    // The lowest free slot is 3 when Ivan already holds 2, otherwise 2.
    EXPECT_EQ(world.players[c.client_first ? 3 : 2].name, "Olga");
  }
}

TEST_F(JoinTest, AJoinThatNobodyAnswersEndsAtTheLimit) {
  struct Case {
    const char* what;
    // Run after restart(), which would undo its changes to the match and to the list of running
    // machines.
    std::function<void(JoinTest&)> setup;
    std::string to;
  } cases[] = {
      {"no machine at the address", [](JoinTest&) {}, NOBODY},
      {"a machine there in the menu", [](JoinTest&) {}, "127.0.0.2"},
      {"a host that has gone",
       [](JoinTest& t) {
         t.host_match();
         t.running = {&t.a, &t.b};
       },
       "127.0.0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    c.setup(*this);
    join(b, c.to, "Olga");
    // The default limit of wait_join() has to stay above JOIN_LIMIT_FRAMES + 5, or it would give
    // up before the join ends by itself.
    const int r = wait_join(b);
    EXPECT_GE(r, JOIN_LIMIT_FRAMES - 5);
    EXPECT_LE(r, JOIN_LIMIT_FRAMES + 5) << "about five seconds of frames";
    run_as(b);
    EXPECT_EQ(session.game_mode, MODE_MENU);
    EXPECT_EQ(menu.menu_notice, NO_ANSWER);
    EXPECT_EQ(b.udp->queue_length(), 0) << "no join request left to resend";
    EXPECT_TRUE(world.players[1].address.empty()) << "no host any more";
  }
}

TEST_F(JoinTest, EscCallsOffAWaitingJoinAndTheNextJoinIsSeated) {
  join(b, NOBODY, "Olga");
  rounds(10);
  run_as(b);
  ASSERT_TRUE(join_waiting());
  // The request is still queued because nobody acknowledged it, so the empty queue checked later
  // is the work of Esc.
  ASSERT_GT(b.udp->queue_length(), 0);
  input.keys[VK_ESCAPE] = true;
  round();
  run_as(b);
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_FALSE(input.keys[VK_ESCAPE]);
  EXPECT_EQ(menu.menu_notice, "") << "the player called it off himself";
  EXPECT_EQ(b.udp->queue_length(), 0);

  host_match();
  seat(b, "Olga");
}

TEST_F(JoinTest, AHostNameIsLookedUpWhileTheFramesGoOnAndThenTheMachineIsSeated) {
  HeldResolver resolver("hostbox", host.address);
  lookup_use_backend(resolver.backend());
  host_match();
  join(b, "hostbox", "Olga");
  rounds(60);
  run_as(b);
  ASSERT_TRUE(join_waiting()) << "the frames went on while the name service kept silent";
  // The wait is counted from the join and not from the resolved address: 60 rounds give 60 frames.
  EXPECT_EQ(netmatch.join_wait_frames, 60);
  EXPECT_TRUE(world.players[1].address.empty()) << "no host before the name resolves";
  EXPECT_EQ(b.udp->queue_length(), 0);
  run_as(host);
  EXPECT_FALSE(world.slot_active[2]);

  resolver.release();
  // The lookup finishes on its own thread, so the number of rounds is not fixed. Any result but -1
  // will do.
  ASSERT_GE(rounds_until([&] { return seated(b); }), 0);
  EXPECT_EQ(world.players[1].address, host.address) << "the host is known by its dotted address";
  run_as(host);
  EXPECT_EQ(world.players[2].name, "Olga");
  EXPECT_EQ(world.players[2].address, b.address);
}

TEST_F(JoinTest, AJoinByAHostNameThatGetsNoAddressEndsWithItsReason) {
  struct Case {
    const char* what;
    const char* name;
    bool resolver_answers;
    const std::string& reason;
    // An answered lookup ends the join early, well under half the limit, while a silent one has to
    // run to the limit. A result of -1 fails the lower bound in both cases.
    int min_frames, max_frames;
  } cases[] = {
      {"an unknown name", "nowhere", true, ADDRESS_NOT_FOUND, 1, JOIN_LIMIT_FRAMES / 2},
      {"a name service silent all along", "hostbox", false, NO_ANSWER, JOIN_LIMIT_FRAMES - 5, JOIN_LIMIT_FRAMES + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    HeldResolver resolver("hostbox", host.address);
    lookup_use_backend(resolver.backend());
    if (c.resolver_answers) resolver.release();
    host_match();
    join(b, c.name, "Olga");
    const int frames = rounds_until([&] {
      run_as(b);
      return !join_waiting();
    });
    EXPECT_GE(frames, c.min_frames);
    EXPECT_LE(frames, c.max_frames);
    run_as(b);
    EXPECT_EQ(session.game_mode, MODE_MENU);
    EXPECT_EQ(session.menu_screen, "multi");
    EXPECT_EQ(menu.menu_notice, c.reason);

    // A late answer finds the join over: nothing is sent for it.
    resolver.release();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    rounds(20);
    run_as(b);
    EXPECT_EQ(session.game_mode, MODE_MENU);
    EXPECT_EQ(menu.menu_notice, c.reason);
    EXPECT_TRUE(world.players[1].address.empty());
    EXPECT_EQ(b.udp->queue_length(), 0);
    run_as(host);
    EXPECT_FALSE(world.slot_active[2]);

    // The next join by name is seated.
    join(b, "hostbox", "Olga");
    EXPECT_GE(rounds_until([&] { return seated(b); }), 0);
  }
}

TEST_F(JoinTest, TheHostsTimeOutOfAClientTakesItOffTheOtherClientsTables) {
  host_match();
  seat(a, "Ivan");
  seat(b, "Olga");
  rounds(20);
  run_as(a);
  ASSERT_TRUE(world.slot_active[3]);
  ASSERT_EQ(table_rows(), 3);

  // From here b runs no frames and gets no datagrams, so it cannot send a leave message and the
  // host has to notice its silence.
  running = {&host, &a};  // b's machine is gone without a word
  rounds(110);
  run_as(host);
  EXPECT_FALSE(world.slot_active[3]);
  EXPECT_TRUE(logged("Игрок Olga вылетел по таймауту"));
  run_as(a);
  EXPECT_TRUE(seated(a)) << "the others play on";
  EXPECT_FALSE(world.slot_active[3]);
  EXPECT_EQ(table_rows(), 2);
  // The client does not time b out itself; it hears of it from the host as an ordinary leave,
  // hence the different wording.
  EXPECT_TRUE(logged("Игрок Olga ушёл в мир иной ;)"));
}

TEST_F(JoinTest, ANetworkMatchsReplayPlaysBackWithItsFragsOnHostAndClients) {
  // Every machine had another map loaded before the match.
  for (Machine* m : {&host, &a, &b}) {
    run_as(*m);
    // The replay must name the arena of the match. With another map loaded first, a header or
    // playback that used the old map would show.
    ASSERT_TRUE(open_map(OTHER_MAP, false));
  }
  host_match();
  seat(a, "Ivan");
  seat(b, "Olga");
  rounds(30);
  run_as(host);
  // Set on the host alone; the rounds that follow carry the scores to the clients, whose replays
  // are checked for them too.
  world.players[1].frags = 3;
  world.players[2].frags = 1;
  world.players[3].frags = 2;
  rounds(30);
  // The host goes last, so both clients leave while their host is still in the match.
  for (Machine* m : {&a, &b, &host}) {
    run_as(*m);
    input.keys[VK_ESCAPE] = true;
    round();
  }
  struct Case {
    Machine& m;
    int slot;
  } cases[] = {{host, 1}, {a, 2}, {b, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m.address);
    run_as(c.m);
    ASSERT_EQ(session.game_mode, MODE_MENU);
    ASSERT_FALSE(game.replay_recording);
    ReplayHeader h;
    std::string error;
    // The header is read and the file closed again before playback opens it by its own command.
    ASSERT_TRUE(open_replay_for_reading(replay_path("last.yvr"), h, &error)) << error;
    close_replay_file();
    EXPECT_EQ(h.map_file, NetMatchTest::MAP);
    EXPECT_EQ(h.checksum, map_file_checksum(NetMatchTest::MAP).value());
    EXPECT_EQ(h.player, c.slot);
    EXPECT_EQ(h.last_player, c.slot);

    game_command("load replay go", "");
    ASSERT_TRUE(game.replay_playing);
    ASSERT_EQ(session.game_mode, MODE_SINGLE);
    EXPECT_EQ(level.loaded_map_file, NetMatchTest::MAP);
    // The count bounds the loop, so a replay that never ends fails the next check and does not
    // hang the test. TimerTimer() is called directly, as playback needs no other machine.
    int frames = 0;
    while (session.game_mode == MODE_SINGLE && frames++ < 1000) TimerTimer();
    EXPECT_EQ(session.game_mode, MODE_MENU) << "the replay ends by itself";
    EXPECT_GT(frames, 50);
    EXPECT_EQ(world.players[1].frags, 3);
    EXPECT_EQ(world.players[2].frags, 1);
    EXPECT_EQ(world.players[3].frags, 2);
    EXPECT_EQ(world.players[1].name, "Host");
    EXPECT_EQ(world.players[2].name, "Ivan");
    EXPECT_EQ(world.players[3].name, "Olga");
  }
}

TEST_F(JoinTest, LeaveMessagesOfTheLastMatchDoNotOpenTheNextGame) {
  host_match();
  seat(a, "Ivan");
  rounds(10);
  run_as(host);
  input.keys[VK_ESCAPE] = true;
  // Enough rounds for the client to hear the host leave, time out and send its own goodbye.
  rounds(120);  // the host leaves; the client hears it and times out later
  run_as(a);
  ASSERT_EQ(session.game_mode, MODE_MENU);
  ASSERT_TRUE(logged("Игрок Host ушёл в мир иной ;)"));
  run_as(host);
  ASSERT_TRUE(logged("Игрок Ivan ушёл в мир иной ;)")) << "the client's goodbye reached the host's menu";
  EXPECT_EQ(table_rows(), 2) << "the results of a match left here keep everyone";

  // Both ways into a new game are tried on consoles that still show a leave line: a single game on
  // the client, a new match on the host.
  run_as(a);
  session.game_mode = MODE_SINGLE;
  game_command("begin single", NetMatchTest::MAP);
  ASSERT_EQ(session.game_mode, MODE_SINGLE);
  EXPECT_FALSE(logged("Игрок Host ушёл в мир иной ;)"));
  host_match();
  EXPECT_FALSE(logged("Игрок Ivan ушёл в мир иной ;)"));
  EXPECT_EQ(table_rows(), 1) << "a new match starts with its host alone";
}

TEST_F(JoinTest, AFormerHostJoiningItsFormerClientGetsAClientSlot) {
  host_match("Host");
  seat(a, "Ivan");
  rounds(5);
  // The client leaves first and the host after it, so both are back in the menu before they change
  // roles.
  for (Machine* m : {&a, &host}) {
    run_as(*m);
    input.keys[VK_ESCAPE] = true;
    round();
  }
  rounds(5);
  run_as(a);
  ASSERT_EQ(session.game_mode, MODE_MENU);
  menu.edit_fields[EDIT_NICK] = "Ivan";
  create_server();
  join(host, a.address, "Host");
  EXPECT_LE(wait_join(host), 5);
  ASSERT_TRUE(seated(host));
  // This machine was player 1 in the last match, and that number must not carry over.
  EXPECT_EQ(world.local_player, 2);
  run_as(a);
  EXPECT_EQ(world.players[1].name, "Ivan");
  // While a was a client, slot 1 held its host's address. As the host it is slot 1 itself, so the
  // old address has to be gone.
  EXPECT_TRUE(world.players[1].address.empty());
  EXPECT_EQ(world.players[2].address, host.address);
}

}  // namespace
