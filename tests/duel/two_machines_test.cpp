// Two duel machines in one process: each machine's game state is swapped
// into the globals while it runs, and their transports meet over a fake
// link. The requester (slot 2) shoots the acceptor (slot 1) with the rail
// until the frag limit ends the duel on both machines.
#include <gtest/gtest.h>

#include <map>

#include "modes/duel_frame.h"
#include "modes/state.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "net/transport_state.h"
#include "netmatch/netmatch_fixture.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "render/hud.h"
#include "two_machines.h"
#include "world/session.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

struct DuelTwoMachinesTest : ::testing::Test {
  Machine acceptor{"127.0.0.4"}, requester{"127.0.0.5"};
  MachineLink link;
  int duel_states = 0, states_to_requester = 0, answers_to_attacker = 0;
  static constexpr const char* ATTACKER = "127.0.0.66";

  void run_as(Machine& m) { link.run_as(m); }
  void SetUp() override {
    const std::string base = (fs::temp_directory_path() / ("duel_two_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(base);
    for (Machine* m : {&acceptor, &requester}) {
      link.start(*m, base, NetMatchTest::make_folder);
      session.game_mode = MODE_MENU;
      session.menu_screen = "lobby";
      session.map_file_name = NetMatchTest::MAP;
    }
    set_headless_answer([](const std::string&, const std::string&) { return true; });
  }
  void TearDown() override {
    set_headless_answer({});
    for (Machine* m : {&acceptor, &requester}) {
      run_as(*m);
      close_replay_file();
      transport.bnet = nullptr;
    }
    fs::remove_all(fs::path(acceptor.dir).parent_path().parent_path());
  }
  void deliver() {
    for (const Wire& w : link.wire) {  // raw reliable duel states
      const bool state = w.data.size() > 8 && w.data[0] == 0x01 && w.data[1] == 0xB7 && w.data[8] == msg_duel_state;
      duel_states += state;
      states_to_requester += state && w.to == requester.address;
      answers_to_attacker += w.to == ATTACKER && w.data.size() > 2 && w.data[1] == 0xB7;
    }
    // Nobody serves the attacker's address: what goes there is lost.
    ASSERT_TRUE(link.deliver_among({&acceptor, &requester}, true));
  }
  // The machine's player stands at x on the bottom floor, aiming level to
  // the right, holding fire when `fire` (and always while dead, to respawn).
  void frame(Machine& m, double x, bool fire) {
    run_as(m);
    if (session.game_mode != MODE_DUEL) return;
    TPlayer& pl = world.players[world.local_player];
    if (pl.alive) {
      pl.x = x;
      pl.y = 469;
      pl.vx = pl.vy = 0;
    }
    input.mouse_x = static_cast<int>(x) + 200 - render.camera_x;
    input.mouse_y = 469 - 18 - render.camera_y;
    input.mouse_left = fire || !pl.alive;
    timer_run_duel();
    deliver();
  }

  // The requester asks, the acceptor says yes; the requester (slot 2)
  // holds the rail on a clear floor.
  void start_rail_duel() {
    run_as(requester);
    menu.edit_fields[EDIT_NICK] = "Req";
    session.game_speed = 1;
    session.frag_limit_index = 1;  // 10 frags
    ASSERT_TRUE(send_duel_request(acceptor.address));
    run_as(acceptor);
    menu.edit_fields[EDIT_NICK] = "Acc";
    deliver();

    for (Machine* m : {&acceptor, &requester}) {
      run_as(*m);
      ASSERT_EQ(session.game_mode, MODE_DUEL);
      EXPECT_EQ(netmatch.send_interval, 3);
      EXPECT_EQ(session.frag_limit_index, 1);
    }
    // A clear line of fire above the bottom floor (the map has platforms there).
    for (Machine* m : {&acceptor, &requester}) {
      run_as(*m);
      for (int cx = 1; cx <= 62; ++cx)
        for (int cy = 41; cy <= 45; ++cy) level.map_cells.set(cx, cy, CELL_EMPTY);
    }
    run_as(acceptor);
    EXPECT_EQ(world.local_player, 1);
    EXPECT_EQ(world.players[2].name, "Req");
    run_as(requester);
    EXPECT_EQ(world.local_player, 2);
    EXPECT_EQ(world.players[1].name, "Acc");
    TPlayer& shooter = world.players[2];
    shooter.has_weapon[W_RAIL] = true;
    shooter.weapon = W_RAIL;
    shooter.ammo[5] = 50;
  }
};

TEST_F(DuelTwoMachinesTest, RailDuelRunsToTheFragLimitOnBothMachines) {
  start_rail_duel();
  int frames = 0;
  for (; frames < 3000; ++frames) {
    frame(requester, 100, true);
    frame(acceptor, 300, false);
    run_as(requester);
    const bool req_done = session.game_mode != MODE_DUEL;
    run_as(acceptor);
    if (req_done && session.game_mode != MODE_DUEL) break;
  }
  EXPECT_LT(frames, 3000) << "the duel ends by itself";
  EXPECT_GT(frames, 500) << "ten kills take ten rail cool-downs";

  for (Machine* m : {&acceptor, &requester}) {
    SCOPED_TRACE(m->address);
    run_as(*m);
    EXPECT_EQ(session.game_mode, MODE_MENU);
    EXPECT_EQ(session.menu_screen, "gameover");
    EXPECT_EQ(session.menu_return, "lobby");
    EXPECT_FALSE(world.duel_active);
    EXPECT_EQ(world.players[2].frags, 10) << "both machines counted the same frags";
    EXPECT_EQ(world.players[1].frags, 0);
    int rows[8];
    EXPECT_EQ(scoreboard_players(rows), 2) << "the results list both duellists";
    EXPECT_FALSE(game.replay_recording);
    EXPECT_TRUE(fs::exists(m->dir + "replays/last.yvr"));
    EXPECT_EQ(m->udp->queue_length(), 0) << "every duel state was acknowledged";
  }
  EXPECT_GT(duel_states, 2 * frames / 3 - 10) << "each machine sends every third frame";
}

// A machine that never acknowledges floods the acceptor with presence
// queries, each from a new nick, throughout the duel: the duel's state
// stream keeps its rate, its kills count once on both machines, chat lines
// arrive once, and the answers to the flood stay within their quota.
TEST_F(DuelTwoMachinesTest, APresenceFloodFromAPeerThatNeverAcknowledgesLeavesTheDuelAlone) {
  start_rail_duel();
  std::map<std::string, int> chat_at[2];
  for (int i = 0; i < 2; ++i) {
    Machine* m = i == 0 ? &acceptor : &requester;
    m->udp->onReceive = [&chat_at, i](TBlackUDP& u) {
      NetMessage msg;
      if (decode_message(u.payload(), static_cast<size_t>(u.payload_length()), msg) && msg.type == msg_game_event &&
          msg.sub_code == ge_chat)
        ++chat_at[i][msg.text];
      BNET_ReceiveData(u);
    };
  }
  uint32_t queries = 0;
  int frames = 0, last_window = 0, said = 0;
  for (; frames < 3000; ++frames) {
    run_as(acceptor);
    for (int k = 0; k < 16 && queries < 10000; ++k, ++queries) {
      NetMessage q;
      q.type = msg_live_query;
      q.text = "nick" + std::to_string(queries);
      uint8_t d[300] = {0x01, 0xB7, uint8_t(queries), uint8_t(queries >> 8), 0, 0, 0x00, 0xC0};
      const size_t n = encode_message(q, d + 8, sizeof d - 8);
      acceptor.udp->receive_datagram(d, 8 + n, ATTACKER, NET_PORT);
    }
    deliver();
    if (frames % 100 == 50) {  // each side says a line now and then
      Machine& m = said % 2 ? requester : acceptor;
      run_as(m);
      render.chat.active = true;
      render.chat.text = "line" + std::to_string(said++);
      input.keys[VK_RETURN] = true;
    }
    frame(requester, 100, true);
    frame(acceptor, 300, false);
    for (Machine* m : {&acceptor, &requester}) {
      run_as(*m);
      input.keys[VK_RETURN] = false;
    }
    if (frames % 3 == 0) {
      acceptor.udp->on_resend_timer();
      requester.udp->on_resend_timer();
    }
    EXPECT_LE(acceptor.udp->limited_length(), BNET_LIMITED_QUOTA) << "only the attacker is limited";
    EXPECT_LT(acceptor.udp->queue_length(), 32);
    if (frames % 300 == 299) {
      EXPECT_GE(states_to_requester - last_window, 95) << "frames " << frames - 299 << ".." << frames;
      last_window = states_to_requester;
    }
    run_as(requester);
    const bool req_done = session.game_mode != MODE_DUEL;
    run_as(acceptor);
    if (req_done && session.game_mode != MODE_DUEL) break;
  }
  EXPECT_LT(frames, 3000) << "the duel ends by itself";
  EXPECT_EQ(queries, 10000u) << "the flood lasted the duel";
  for (Machine* m : {&acceptor, &requester}) {
    run_as(*m);
    EXPECT_EQ(world.players[2].frags, 10) << m->address << " counted each kill once";
  }
  ASSERT_GE(said, 8);
  for (int k = 0; k < said; ++k) {
    const std::string line = "line" + std::to_string(k);
    EXPECT_EQ(chat_at[k % 2 ? 0 : 1][line], 1) << line;
  }
  // The burst allowance at first, then the rate of one per four ticks.
  EXPECT_LE(answers_to_attacker, BNET_LIMITED_BURST + frames / 3 / BNET_LIMITED_REFILL_TICKS + 1);
}

}  // namespace
