// The duel frame on one machine, the opponent at the far end of a recording
// transport: the send period of shots and respawn requests, the events
// carried out after their state is packed, the frag limit and leaving.
#include <gtest/gtest.h>

#include "app/net_hooks.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "modes/duel_frame.h"
#include "modes/state.h"
#include "net/duel_events.h"
#include "net/netduel_state.h"
#include "netmatch/netmatch_fixture.h"
#include "platform/input.h"
#include "render/state.h"
#include "world/session.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

constexpr const char* PEER = "10.0.0.7";

// Starts a real duel from the lobby against an address on the recording transport. Tests then
// advance it one frame per duel_world_half call and read what was sent from t.
struct DuelFrameTest : NetMatchTest {
  void SetUp() override {
    NetMatchTest::SetUp();
    session.game_mode = MODE_MENU;
    session.menu_screen = "lobby";
    // Speed 1 means a state every third frame, and the tests below count their frames by that.
    session.game_speed = 1;
    session.frag_limit_index = 1;
    world.local_player = 1;
    world.players[2].address = PEER;
    MapData map;
    ASSERT_TRUE(check_start_map(session.map_file_name, false, map));
    start_duel_here(map);
    // Drops what the start itself sent, so tests see only the messages of their own frames.
    t.out.clear();
  }
  int duel_states_sent() const {
    int n = 0;
    for (const NetMessage& m : t.messages_to(PEER)) n += m.type == msg_duel_state;
    return n;
  }
};

TEST_F(DuelFrameTest, ShotsLeaveOnlyInSendFramesWhenCooledDown) {
  TPlayer& me = world.players[1];
  me.weapon = W_ROCKETS;
  me.has_weapon[W_ROCKETS] = true;
  me.ammo[4] = 30;
  input.mouse_left = true;  // fire held from the first frame on
  std::vector<int> shot_frames;
  for (int f = 0; f < 100; ++f) {
    // A drop in ammunition is the sign of a shot. frame_count is read after the call, so it names
    // the frame that fired.
    const int before = me.ammo[4];
    duel_world_half();
    if (me.ammo[4] != before) shot_frames.push_back(world.frame_count);
  }
  ASSERT_GE(shot_frames.size(), 2u);
  for (int fc : shot_frames) EXPECT_EQ(fc % 3, 0) << fc;
  EXPECT_GE(shot_frames[1] - shot_frames[0], 45) << "the rocket's cool-down";
  // 100 frames hold 33 full periods of three. States go out in each of them, whether or not a shot
  // was fired.
  EXPECT_EQ(duel_states_sent(), 100 / 3);
}

TEST_F(DuelFrameTest, DeadPlayerAsksOnceAPeriodToRespawn) {
  while (world.frame_count % 3 != 0) duel_world_half();
  // The loop above stops at a multiple of 3, so the next two frames only collect events and the
  // third one sends.
  world.players[1].alive = false;
  input.mouse_left = true;
  duel_world_half();
  duel_world_half();
  int requests = 0;
  // The queue counts from 1. Two frames with the button held must leave just one request in it.
  for (int i = 1; i <= world.outbox.duel_event_count; ++i) requests += world.outbox.duel_events[i].code == DUEL_RESPAWN;
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(world.players[1].alive) << "not before the send";
  t.out.clear();
  duel_world_half();
  EXPECT_TRUE(world.players[1].alive) << "carried out at the send";
  EXPECT_EQ(world.outbox.duel_event_count, 0);
  EXPECT_EQ(duel_states_sent(), 1);
}

TEST_F(DuelFrameTest, OwnPickupIsReportedBeforeItIsCarriedOut) {
  world.weapon_item_count = 1;
  world.weapon_items[1] = {W_ROCKETS, 0, 0, 0, 0, true};
  TPlayer& me = world.players[1];
  world.weapon_items[1].x = static_cast<int>(me.x);
  // Puts the item on the player, 8 units above its position, so that it is touched without any
  // movement.
  world.weapon_items[1].y = static_cast<int>(me.y) - 8;
  while (world.frame_count % 3 != 1) duel_world_half();
  // The loop stopped at remainder 1, so this is the last frame before a send; the pickup is still
  // waiting in the queue when it ends.
  duel_world_half();  // touched: queued, not yet taken
  EXPECT_TRUE(world.weapon_items[1].present);
  EXPECT_TRUE(duel_event_index_queued(DUEL_WEAPON, 1));
  duel_world_half();  // the send
  EXPECT_FALSE(world.weapon_items[1].present);
  EXPECT_EQ(me.weapon, W_ROCKETS);
  EXPECT_EQ(world.outbox.duel_event_count, 0);
}

TEST_F(DuelFrameTest, MoreThanAStateCarriesWaitsForTheNext) {
  for (int i = 0; i < 40; ++i) queue_duel_event(DUEL_BUTTON, 99, 0, 0);
  while (world.frame_count % 3 != 2) duel_world_half();
  // The send frame, as the loop stopped at remainder 2. It takes 31 of the 40 events, so 9 stay
  // queued in order for a later state.
  duel_world_half();
  EXPECT_EQ(world.outbox.duel_event_count, 9) << "31 went, the rest wait";
}

TEST_F(DuelFrameTest, FragLimitLeavesTheDuelForTheResultsScreen) {
  // SetUp chose frag-limit index 1, which stands for 10 frags.
  world.players[2].frags = 10;
  while (world.frame_count % 3 != 2) duel_world_half();
  duel_world_half();
  // Reaching the limit only presses Escape. The duel is still running after this frame, and the
  // next one acts on the key and leaves.
  EXPECT_TRUE(input.keys[VK_ESCAPE]);
  EXPECT_EQ(session.game_mode, MODE_DUEL);
  t.out.clear();
  duel_world_half();
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(session.menu_screen, "gameover");
  // The lobby was the screen shown when the duel started, and the results screen leads back to it.
  EXPECT_EQ(session.menu_return, "lobby");
  EXPECT_FALSE(world.duel_active);
  EXPECT_FALSE(game.replay_recording);
  // The key press is used up on leaving, so the menu does not receive it as well.
  EXPECT_FALSE(input.keys[VK_ESCAPE]);
  const auto sent = t.messages_to(PEER);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].type, msg_game_event);
  EXPECT_EQ(sent[0].sub_code, ge_leave);
  EXPECT_EQ(sent[0].slot, 1);
}

TEST_F(DuelFrameTest, ChatLineTravelsAloneWithSlotZero) {
  world.players[1].name = "Acc";
  render.chat.active = true;
  render.chat.text = "hi";
  // Enter sends the line typed so far. The text goes out without the player's name, as the check
  // for a plain "hi" shows.
  input.keys[VK_RETURN] = true;
  duel_world_half();
  const auto sent = t.messages_to(PEER);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].sub_code, ge_chat);
  EXPECT_EQ(sent[0].text, "hi");
  EXPECT_EQ(sent[0].slot, 0);
}

}  // namespace
