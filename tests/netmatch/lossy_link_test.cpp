// A host and two clients in one process over a fake link that loses
// datagrams (acknowledgements too), and a client that restarts. Real match
// frames run on every machine; the transports tick every third frame, as
// their 67 ms timer does beside 22 ms frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "modes/net_match.h"
#include "modes/state.h"
#include "net/match.h"
#include "net/messages.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "netmatch_fixture.h"
#include "platform/input.h"
#include "render/state.h"
#include "two_machines.h"
#include "world/session.h"
#include "world/state.h"

namespace {

struct LossyLinkTest : ::testing::Test {
  Machine host{"127.0.0.2"}, c1{"127.0.0.3"}, c2{"127.0.0.4"};
  Machine* all[3] = {&host, &c1, &c2};
  MachineLink link;
  std::string base;
  int loss_percent = 0;
  std::mt19937 rng{2024};
  long frames = 0;
  // What each machine's dispatcher was handed: chat lines and kills (by the victim's x).
  std::map<Machine*, std::map<std::string, int>> chats;
  std::map<Machine*, std::map<int, int>> kills;

  void SetUp() override {
    base = (fs::temp_directory_path() / ("netmatch_lossy_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(base);
    for (Machine* m : all) start(*m);
  }
  void TearDown() override {
    for (Machine* m : all) {
      link.run_as(*m);
      close_replay_file();
      transport.bnet = nullptr;
    }
    fs::remove_all(base);
  }
  // The machine as a freshly started game, its receipts counted on the way in.
  void start(Machine& m) {
    link.start(m, base, NetMatchTest::make_folder);
    netmatch.snapshot_age = -1;
    for (int k = 1; k <= 8; ++k) netmatch.client_input_age[k] = -1;
    world.slot_active[1] = true;
    m.udp->resend_interval = 10;
    m.udp->try_limit = 10;
    Machine* me = &m;
    m.udp->onReceive = [this, me](TBlackUDP& u) {
      const uint8_t* p = u.payload();
      NetMessage msg;
      if (decode_message(p, static_cast<size_t>(u.payload_length()), msg) && msg.type == msg_game_event) {
        if (msg.sub_code == ge_chat) ++chats[me][msg.text];
        if (msg.sub_code == ge_kill) ++kills[me][msg.x];
      }
      BNET_ReceiveData(u);
    };
  }
  void deliver() {
    std::uniform_int_distribution<int> pct(0, 99);
    ASSERT_TRUE(link.deliver_among({&host, &c1, &c2}, false, [&](const Wire&) { return pct(rng) < loss_percent; }));
  }
  // One frame on every machine, then the link carries what they sent.
  // `before` and `after` run as the machine around its frame (switching
  // machines copies their whole state, so each runs once per round).
  void round(const std::function<void(Machine&)>& before = {}, const std::function<void(Machine&)>& after = {}) {
    ++frames;
    std::vector<Machine*> order(std::begin(all), std::end(all));  // the running one first
    std::stable_partition(order.begin(), order.end(), [this](Machine* m) { return m == link.running; });
    for (Machine* m : order) {
      link.run_as(*m);
      if (before) before(*m);
      if (session.game_mode == MODE_NET_MATCH && netmatch.net_started) timer_run_mult();
      if (frames % 3 == 0) m->udp->on_resend_timer();
      if (after) after(*m);
    }
    deliver();
  }
  void create() {
    link.run_as(host);
    session.map_file_name = NetMatchTest::MAP;
    session.map_name = "Arena";
    menu.edit_fields[EDIT_NICK] = "Host";
    create_server();
  }
  void join(Machine& m, const std::string& nick) {
    link.run_as(m);
    menu.edit_fields[EDIT_ADDRESS] = host.address;
    menu.edit_fields[EDIT_NICK] = nick;
    join_server();
    deliver();
  }
};

TEST_F(LossyLinkTest, HostWithTwoClientsAtTwentyPercentLossKeepsUp) {
  create();
  join(c1, "Ann");
  join(c2, "Bob");
  loss_percent = 20;
  int max_queue = 0, max_age = 0, kills_made = 0;
  long age_sum = 0, age_count = 0;
  std::vector<std::pair<Machine*, std::string>> said;
  for (int f = 0; f < 2000; ++f) {
    Machine* sayer = f % 50 == 25 ? all[(f / 50) % 3] : nullptr;
    auto before = [&](Machine& m) {
      input.mouse_left = (f / 10) % 4 == 0;  // everybody stays in play and fires now and then
      input.keys[VK_RETURN] = false;
      if (&m == sayer) {
        render.chat.active = true;
        render.chat.text = "line" + std::to_string(f);
        input.keys[VK_RETURN] = true;
        said.push_back({&m, render.chat.text});
      }
      // The host's player dies where only this kill happens.
      if (&m == &host && f % 60 == 30 && world.players[1].alive) {
        world.players[1].x = 2000 + kills_made++;
        world.players[1].health = 0;
        world.players[1].last_attacker = 2;
      }
    };
    auto after = [&](Machine& m) {
      if (&m == &host) max_queue = std::max(max_queue, host.udp->queue_length());
      if (&m == &host || f < 100 || netmatch.snapshot_age < 0) return;
      max_age = std::max(max_age, netmatch.snapshot_age);
      age_sum += netmatch.snapshot_age;
      ++age_count;
    };
    round(before, after);
  }
  for (Machine* c : {&c1, &c2}) {
    link.run_as(*c);
    ASSERT_TRUE(netmatch.net_started);
    EXPECT_EQ(session.game_mode, MODE_NET_MATCH) << c->address << " stayed in the match";
  }
  // The queue holds a snapshot per client and what is still in flight.
  EXPECT_LT(max_queue, 64);
  EXPECT_LT(max_age, 25);
  EXPECT_LT(double(age_sum) / double(age_count), 2.0);

  // Let the last resends land before counting.
  loss_percent = 0;
  for (int f = 0; f < 150; ++f) round();
  ASSERT_GT(said.size(), 35u);
  for (auto& [who, text] : said) {
    link.run_as(*who);
    const std::string line = world.players[world.local_player].name + ": " + text;
    for (Machine* m : all) {
      if (m == &host && who == &host) continue;  // the host shows its own line without a message
      EXPECT_EQ(chats[m][line], 1) << line << " at " << m->address;
    }
  }
  ASSERT_GT(kills_made, 25);
  for (Machine* c : {&c1, &c2})
    for (int k = 0; k < kills_made; ++k) EXPECT_EQ(kills[c][2000 + k], 1) << "kill " << k << " at " << c->address;
  EXPECT_EQ(host.udp->queue_length(), 0);
}

TEST_F(LossyLinkTest, AClientRestartedWithinTheResendScheduleJoinsAgain) {
  create();
  join(c1, "Ann");
  for (int f = 0; f < 60; ++f) {
    link.run_as(c1);
    input.mouse_left = f % 2 == 0;  // "born" and "f" use up sequences
    round();
  }
  link.run_as(host);
  ASSERT_TRUE(world.slot_active[2]);
  const uint64_t last_heard = host.udp->tick_count();

  // The client's program dies; the host times its slot out.
  c1.udp = std::make_unique<TBlackUDP>();
  start(c1);
  for (int f = 0; f < 110; ++f) round();
  link.run_as(host);
  ASSERT_FALSE(world.slot_active[2]);
  ASSERT_LT(host.udp->tick_count() - last_heard, 100u) << "still within the resend schedule";

  join(c1, "Ann");
  link.run_as(host);
  EXPECT_TRUE(world.slot_active[2]);
  EXPECT_EQ(world.players[2].address, c1.address);
  round();
  link.run_as(c1);
  EXPECT_TRUE(netmatch.net_started);
  EXPECT_EQ(world.local_player, 2);
}

}  // namespace
