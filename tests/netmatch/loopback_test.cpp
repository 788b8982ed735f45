// The receive handler behind real sockets: a host on 127.0.0.2 and a bare
// transport on 127.0.0.3 standing in for the joining machine; then two whole
// game machines whose joins end by themselves in real time.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>

#include "app/dispatcher.h"
#include "lan_machines.h"
#include "modes/net_match.h"
#include "net/match.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "net/transport_state.h"
#include "netmatch_fixture.h"
#include "two_machines.h"
#include "world/session.h"
#include "world/state.h"

namespace {
// The steady clock never jumps with the system time, so the deadlines and durations built on it
// hold.
uint64_t now_ms() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The globals belong to the host here: its socket feeds the real receive handler, while the joiner
// has no game state and only collects decoded messages in joiner_got.
struct LoopbackTest : NetMatchTest {
  TBlackUDP host, joiner;
  std::vector<NetMessage> joiner_got;

  // Both sockets use the same port and differ only by loopback address. On a failed bind it
  // returns false with the reason in error, before transport.bnet is moved from the recording
  // transport to the real host socket.
  bool open_both(std::string* error) {
    if (!host.open("127.0.0.2", NET_PORT, error) || !joiner.open("127.0.0.3", NET_PORT, error)) return false;
    host.onReceive = BNET_ReceiveData;
    joiner.onReceive = [this](TBlackUDP& u) {
      NetMessage m;
      if (decode_message(u.payload(), size_t(u.payload_length()), m)) joiner_got.push_back(m);
    };
    host.set_active(true);
    joiner.set_active(true);
    transport.bnet = &host;
    return true;
  }
  void send_from_joiner(const Bytes& payload, uint32_t flags) {
    ASSERT_TRUE(joiner.send(flags, payload.data(), payload.size(), "127.0.0.2", NET_PORT));
  }
  // Serves both sockets until done() or two seconds have passed.
  template <class Done>
  void serve(Done done) {
    // Running out of time is silent, so a caller has to check its condition again afterwards.
    const uint64_t end = now_ms() + 2000;
    while (!done() && now_ms() < end) {
      pollfd fds[2] = {{host.fd(), POLLIN, 0}, {joiner.fd(), POLLIN, 0}};
      // The 10 ms cap lets the resend timers run even when no datagram arrives.
      poll(fds, 2, 10);
      host.on_readable();
      joiner.on_readable();
      host.poll_timer(now_ms());
      joiner.poll_timer(now_ms());
    }
  }
};

TEST_F(LoopbackTest, AJoinOverRealSocketsGetsASlotTheMapAndTheNames) {
  std::string error;
  if (!open_both(&error)) GTEST_SKIP() << "cannot bind the loopback test addresses: " << error;
  be_host();
  // On the wire this is 03, the length 07 and seven characters. The name is stored as "Ivan",
  // without the "%03".
  send_from_joiner(cat({0x03}, str("Ivan%03")), BNET_RELIABLE);
  // Empty queues on both sides mean the acknowledgements have arrived too, not just the three
  // messages.
  serve([&] { return joiner_got.size() >= 3 && host.queue_length() == 0 && joiner.queue_length() == 0; });
  ASSERT_TRUE(world.slot_active[2]);
  EXPECT_EQ(world.players[2].address, "127.0.0.3");
  EXPECT_EQ(world.players[2].name, "Ivan");
  ASSERT_EQ(joiner_got.size(), 3u);
  EXPECT_EQ(joiner_got[0].sub_code, ge_join);
  EXPECT_EQ(joiner_got[0].text, MAP);
  EXPECT_EQ(joiner_got[2].text, "Ivan");
  EXPECT_EQ(host.queue_length(), 0);

  send_from_joiner(cat({0x02, 0x02}, str(std::string(10, '\0'))), 0);
  serve([&] { return netmatch.client_input_age[2] == 0; });
  EXPECT_EQ(netmatch.client_input_age[2], 0);
  // The global must not keep pointing at host, which dies with this fixture.
  transport.bnet = nullptr;
}

// Two game machines with sockets of their own; every 22 ms each runs its
// frame-timer event, and between frames its socket and resend timer.
struct RealSocketJoinTest : ::testing::Test {
  Machine host{"127.0.0.2"}, joiner{"127.0.0.3"};
  MachineLink states;  // swaps each machine's state into the globals; no fake link
  std::string base;
  bool opened = false;
  std::string error;

  void SetUp() override {
    base = (fs::temp_directory_path() / ("netmatch_real_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(base);
    // TimerTimer runs on machines that may be in the menu, so the menu frame is made empty;
    // TearDown restores the defaults.
    mode_frames.menu = [] {};
    opened = true;
    for (Machine* m : {&host, &joiner}) {
      states.start_unlinked(*m, base, NetMatchTest::make_folder);
      on_lan_screen();
      m->udp->onReceive = BNET_ReceiveData;
      // After one failed open the next is not tried, so error keeps the first reason.
      opened = opened && m->udp->open(m->address, NET_PORT, &error);
      m->udp->set_active(true);
    }
  }
  void TearDown() override {
    mode_frames = default_mode_frames();
    // The replay file and the transport pointer are part of each machine's swapped state, so both
    // machines have to be run in turn to release them.
    for (Machine* m : {&host, &joiner}) {
      states.run_as(*m);
      close_replay_file();
      transport.bnet = nullptr;
    }
    fs::remove_all(base);
  }
  // Runs both machines until the joiner's join has ended; the seconds it took.
  double serve_join() {
    // A join that never ends stops at ten seconds, which is over every limit the test sets.
    const uint64_t start = now_ms(), end = start + 10000;
    uint64_t next_frame = start;
    while (now_ms() < end) {
      pollfd fds[2] = {{host.udp->fd(), POLLIN, 0}, {joiner.udp->fd(), POLLIN, 0}};
      poll(fds, 2, 5);
      const bool frame = now_ms() >= next_frame;
      // Adding 22 to the planned time, not to the current one, keeps the average pace: after a 50
      // ms stall the overdue frames run on successive passes.
      if (frame) next_frame += 22;
      for (Machine* m : {&host, &joiner}) {
        states.run_as(*m);
        m->udp->on_readable();
        m->udp->poll_timer(now_ms());
        if (frame) TimerTimer();
      }
      // join_waiting looks at the globals, so the joiner must be swapped in before asking.
      states.run_as(joiner);
      if (!join_waiting()) break;
    }
    return double(now_ms() - start) / 1000;
  }
  void join(const std::string& to, const std::string& nick) {
    states.run_as(joiner);
    menu.edit_fields[EDIT_ADDRESS] = to;
    menu.edit_fields[EDIT_NICK] = nick;
    join_server();
  }
};

TEST_F(RealSocketJoinTest, RefusedAndUnansweredJoinsComeBackWithTheirReasons) {
  if (!opened) GTEST_SKIP() << "cannot bind the loopback test addresses: " << error;
  states.run_as(host);
  menu.edit_fields[EDIT_NICK] = "Host";
  create_server();

  struct Case {
    const char* what;
    std::string to, nick;
    const std::string& reason;
    // An unanswered join waits 5000 / 22 = 227 frames of 22 ms, about 5 s, so 6.5 leaves some
    // slack.
    double within_s;
  } cases[] = {
      {"the host's name", "127.0.0.2", "Host", NAME_TAKEN, 2.5},
      {"nobody at the address", "127.0.0.5", "Olga", NO_ANSWER, 6.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    join(c.to, c.nick);
    const double seconds = serve_join();
    EXPECT_LT(seconds, c.within_s);
    states.run_as(joiner);
    EXPECT_EQ(session.game_mode, MODE_MENU);
    EXPECT_EQ(menu.menu_notice, c.reason);
  }
  // The same joiner has just failed twice, so this also shows that an ended join leaves nothing
  // behind that blocks the next.
  join("127.0.0.2", "Olga");
  EXPECT_LT(serve_join(), 1.0);
  states.run_as(joiner);
  EXPECT_TRUE(netmatch.net_started) << "seated under a name of its own";
  EXPECT_EQ(world.local_player, 2);
}

}  // namespace
