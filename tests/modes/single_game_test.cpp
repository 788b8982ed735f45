#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "menu/state.h"
#include "modes/state.h"
#include "modes_fixture.h"
#include "platform/input.h"
#include "platform/text.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

namespace {

struct Seen {
  int x, y, health, frags;
  bool alive;
};
using Frame = std::vector<Seen>;  // players 1..8

Frame seen_now() {
  Frame f;
  for (int p = 1; p <= 8; ++p) {
    const TPlayer& pl = world.players[p];
    f.push_back(Seen{round_half_even(pl.x), round_half_even(pl.y), pl.health, pl.frags, pl.alive});
  }
  return f;
}

// Scripted input of frame i: walk, jump, fire now and then, and turn round.
void script_input(int i) {
  input.keys['A'] = (i / 60) % 2 == 1;
  input.keys['D'] = (i / 60) % 2 == 0;
  input.keys['W'] = i % 45 < 3;
  input.mouse_left = i % 20 < 2;  // also the respawn request while dead
  input.mouse_x = (i / 60) % 2 == 0 ? 600 : 40;
  input.mouse_y = 240;
}

TEST_F(ModesTest, WholeGameRecordsAReplayThatPlaysBackFrameByFrame) {
  game.keys_single[1] = 'A';
  game.keys_single[2] = 'W';
  game.keys_single[3] = 'D';
  world.players[1].name = "Ivan";
  random_seed(99);
  begin_single(3);
  ASSERT_EQ(session.game_mode, MODE_SINGLE);
  ASSERT_TRUE(game.replay_recording);

  const int frames = 300;
  std::vector<Frame> recorded;
  bool ever_alive = false;
  for (int i = 0; i < frames; ++i) {
    script_input(i);
    ASSERT_TRUE(single_frame_world_half()) << "frame " << i;
    recorded.push_back(seen_now());
    ever_alive = ever_alive || world.players[1].alive;
  }
  EXPECT_TRUE(ever_alive);  // fire brought the player into play
  int moves = 0;
  for (int i = 1; i < frames; ++i) moves += recorded[i][0].x != recorded[i - 1][0].x;
  EXPECT_GT(moves, 50);  // the script walked him both ways
  EXPECT_EQ(world.frame_count, frames);
  EXPECT_EQ(world.players[2].name, "AIVK 1");
  for (int p = 1; p <= 4; ++p) EXPECT_TRUE(world.slot_active[p]) << p;
  input.keys[VK_ESCAPE] = true;
  EXPECT_FALSE(single_frame_world_half());
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(session.menu_screen, "gameover");
  EXPECT_FALSE(game.replay_recording);

  // Playback from the menu, with nobody touching the keys.
  reset_state();
  session.game_mode = MODE_MENU;
  game_command("load replay go", "");
  ASSERT_EQ(session.game_mode, MODE_SINGLE);
  ASSERT_TRUE(game.replay_playing);
  EXPECT_EQ(world.local_player, 1);
  for (int i = 0; i < frames; ++i) {
    ASSERT_TRUE(single_frame_world_half()) << "frame " << i;
    Frame now = seen_now();
    for (int p = 1; p <= 8; ++p) {
      const Seen &a = now[p - 1], &b = recorded[i][p - 1];
      ASSERT_EQ(a.alive, b.alive) << "frame " << i << " player " << p;
      if (!b.alive) continue;
      ASSERT_EQ(a.x, b.x) << "frame " << i << " player " << p;
      ASSERT_EQ(a.y, b.y) << "frame " << i << " player " << p;
      ASSERT_EQ(a.health, b.health) << "frame " << i << " player " << p;
      ASSERT_EQ(a.frags, b.frags) << "frame " << i << " player " << p;
    }
  }
  EXPECT_EQ(world.players[1].name, "Ivan");
  EXPECT_EQ(world.players[3].name, "AIVK 2");
  // The first frame without a record stops playback; the next ends the match.
  EXPECT_TRUE(single_frame_world_half());
  EXPECT_FALSE(game.replay_playing);
  EXPECT_FALSE(single_frame_world_half());
  EXPECT_EQ(session.game_mode, MODE_MENU);
}

TEST_F(ModesTest, FragLimitEndsTheMatchButNotAPlayback) {
  begin_single(1);
  session.frag_limit_index = 1;  // 10
  world.players[2].frags = 10;
  EXPECT_FALSE(single_frame_world_half());
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_FALSE(game.replay_recording);
  EXPECT_EQ(session.menu_return, "");
  EXPECT_EQ(session.menu_screen, "gameover");

  // The recorded match reached the limit; played back under a lower
  // limit it still plays to its end.
  reset_state();
  session.frag_limit_index = 1;
  session.game_mode = MODE_MENU;
  game_command("load replay go", "");
  ASSERT_TRUE(game.replay_playing);
  world.players[1].frags = 50;
  world.slot_active[1] = true;
  EXPECT_TRUE(single_frame_world_half());
}

TEST_F(ModesTest, QuitKeyClosesAfterTheFrameHasRun) {
  begin_single(0);
  input.keys[VK_QUIT] = true;
  EXPECT_TRUE(single_frame_world_half());
  EXPECT_FALSE(session.frame_timer_enabled);
  EXPECT_TRUE(session.quit_requested);
  EXPECT_EQ(world.frame_count, 1);     // the rest of the frame ran
  EXPECT_TRUE(game.replay_recording);  // the shutdown closes it after the frame
}

TEST_F(ModesTest, ChatLineIsPostedOnEnter) {
  begin_single(0);
  world.players[1].name = "Ivan";
  input.keys['T'] = true;
  single_frame_world_half();
  EXPECT_TRUE(render.chat.active);
  render.chat.text = "hello";
  single_frame_world_half();  // T held again: the line is kept
  EXPECT_EQ(render.chat.text, "hello");
  input.keys['T'] = false;
  input.keys[VK_RETURN] = true;
  single_frame_world_half();
  EXPECT_FALSE(render.chat.active);
  bool posted = false;
  for (const std::string& line : render.console_lines) posted = posted || line == "Ivan: hello";
  EXPECT_TRUE(posted);
}

TEST_F(ModesTest, RespawnOnFireOnlyWhereTheMapAllows) {
  begin_single(0);
  for (bool allowed : {false, true}) {
    level.map_respawn_flag = allowed;
    world.players[1].alive = false;
    world.players[1].health = 0;
    input.mouse_left = true;
    single_frame_world_half();
    EXPECT_EQ(world.players[1].alive, allowed);
    EXPECT_EQ(world.players[1].health, allowed ? 100 : 0);
  }
}

}  // namespace

// A player can always move: a missing, empty or damaged settings file, or
// one whose keys read 0, leaves the shipped bindings in place.
TEST_F(ModesTest, TheShippedBindingsMoveThePlayerWhateverTheSettingsFileHolds) {
  const std::string files[] = {"", "\n", std::string("\x01\xff[[=\0==\n\x7f", 10),
                               "[setup]\r\nm1key1=0\r\nm1key3=0\r\nm1key2=x\r\n"};
  for (size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(i);
    fs::remove(dir + "yvsetup.ini");
    if (i > 0) write_file(dir + "yvsetup.ini", files[i]);
    reset_state();
    begin_single(0);
    input.mouse_left = true;  // fire brings the player into play
    single_frame_world_half();
    input.mouse_left = false;
    ASSERT_TRUE(world.players[1].alive);
    double least = world.players[1].x, most = least;
    for (int f = 0; f < 60; ++f) {
      input.keys['D'] = f < 30;
      input.keys['A'] = f >= 30;
      single_frame_world_half();
      least = std::min(least, world.players[1].x);
      most = std::max(most, world.players[1].x);
    }
    input.keys['A'] = false;
    EXPECT_GT(most - least, 20);
    game_command("save replay stop", "");
  }
}
