// The two-player frames: their steps against the single game's, both
// players' keys, the two display forms, and the end of a match.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/dispatcher.h"
#include "app/state.h"
#include "app/state_reset.h"
#include "level/state.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "modes/two_player_frame.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "render/draw.h"
#include "render/state.h"
#include "world/lifecycle.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/sheep.h"
#include "world/state.h"
#include "world/weapons.h"

namespace fs = std::filesystem;

namespace {

// Keys of the two keyboard players: left, jump, right, aim up, aim down, fire, next.
constexpr int P1_KEYS[7] = {'A', 'W', 'D', 'Q', 'E', 'F', 'G'};
constexpr int P2_KEYS[7] = {'J', 'I', 'L', 'U', 'O', 'H', 'K'};
// Indexes into both key arrays, so the order here must stay that of the arrays; NEXT is 6, the
// last of the seven entries.
enum { LEFT, JUMP, RIGHT, AIM_UP, AIM_DOWN, FIRE, NEXT };

// The tests work on the game's global state, so each one starts from a reset, a fresh folder
// holding one map, and known keys. The headless display still counts its flips, which some tests
// compare.
struct TwoPlayerTest : ::testing::Test {
  std::string dir;
  static constexpr const char* MAP = "arena.yvm";

  void SetUp() override {
    display_use_headless(true);
    display_initialize();
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process share the name, so leftovers are removed first.
    dir = (fs::temp_directory_path() / ("twoplayer_test_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(dir);
    fs::create_directories(dir + "maps");
    fs::create_directories(dir + "replays");
    fs::copy_file(std::string(GAME_DIR) + "/maps/" + MAP, dir + "maps/" + MAP);
    reset_game_state();
    paths.exe_dir = dir;
    level.data_folder = dir;
    load_settings();
    // Set after load_settings(), like the keys below, so that the tests do not depend on what the
    // settings hold.
    session.frag_limit_index = 6;
    for (int i = 0; i < 7; ++i) {
      // The first player's keys take entries 11..17 of his table, the second player's 21..27 of
      // the other.
      game.keys_two_first[11 + i] = P1_KEYS[i];
      game.keys_two_second[21 + i] = P2_KEYS[i];
    }
    random_seed(31);
  }
  void TearDown() override {
    // The recording lies inside dir, so it is closed before the folder is removed.
    close_replay_file();
    fs::remove_all(dir);
  }

  // As the two-player set-up screen starts a game.
  void start(int bots) {
    // The tests that end a match expect this screen back in menu_return.
    session.menu_screen = "single2";
    session.game_mode = MODE_TWO_PLAYERS;
    session.numofbots = bots;
    game_command("begin single", MAP);
    // The command leaves the mode at MODE_SINGLE, which is why the two-player mode is set again
    // below. A failed ASSERT returns from start() alone; the calling test goes on.
    ASSERT_EQ(session.game_mode, MODE_SINGLE);
    session.game_mode = MODE_TWO_PLAYERS;
  }
  static void into_play(int p, int spawn) { respawn_player(p, spawn); }
  static void hold(const int* keys, int k, bool down) { input.keys[keys[k]] = down; }
};

TEST_F(TwoPlayerTest, BotsFollowTheTwoHumansAndTheGameIsRecorded) {
  start(2);
  for (int p = 1; p <= 8; ++p) EXPECT_EQ(world.slot_active[p], p <= 4) << p;
  EXPECT_TRUE(game.replay_recording);
  const auto size0 = fs::file_size(dir + "replays/last.yvr");
  // A wrong name planted before the frame shows that the frame writes bot names itself. The bots
  // are numbered from slot 3, so slot 3 is "AIVK 1" and slot 4 is "AIVK 2".
  world.players[3].name = "renamed";
  two_player_world_half();
  EXPECT_EQ(world.players[3].name, "AIVK 1");
  EXPECT_EQ(world.players[4].name, "AIVK 2");
  EXPECT_EQ(world.frame_count, 1);
  // The frame's record may still sit in the stdio buffer, where file_size() would not see it.
  std::fflush(game.replay_file);
  EXPECT_GT(fs::file_size(dir + "replays/last.yvr"), size0);
}

TEST_F(TwoPlayerTest, EachPlayerWalksByHisOwnKeys) {
  start(0);
  into_play(1, 1);
  into_play(2, 2);
  for (int i = 0; i < 20; ++i) two_player_world_half();  // let them land
  const double x1 = world.players[1].x, x2 = world.players[2].x;
  // The two walk in opposite directions, so swapped or shared key tables would fail the checks on
  // x.
  hold(P1_KEYS, RIGHT, true);
  hold(P2_KEYS, LEFT, true);
  for (int i = 0; i < 15; ++i) two_player_world_half();
  EXPECT_GT(world.players[1].x, x1);
  EXPECT_LT(world.players[2].x, x2);
  // Their aim keys turn only their own aim.
  hold(P1_KEYS, RIGHT, false);
  hold(P2_KEYS, LEFT, false);
  const int aim1 = world.players[1].aim, aim2 = world.players[2].aim;
  // Only the second player's key is down, so a change in the first player's aim could not come
  // from a key of his own.
  hold(P2_KEYS, AIM_UP, true);
  for (int i = 0; i < 5; ++i) two_player_world_half();
  EXPECT_EQ(world.players[1].aim, aim1);
  EXPECT_NE(world.players[2].aim, aim2);
}

TEST_F(TwoPlayerTest, FireKeyRespawnsOnlyWhereTheMapAllows) {
  start(0);
  for (bool allowed : {false, true}) {
    level.map_respawn_flag = allowed;
    for (int p : {1, 2}) {
      // Both are put down anew in each pass, so the result of a pass depends on the map flag and
      // the fire keys, not on the pass before.
      world.players[p].alive = false;
      world.players[p].health = 0;
    }
    hold(P1_KEYS, FIRE, true);
    hold(P2_KEYS, FIRE, true);
    two_player_world_half();
    EXPECT_EQ(world.players[1].alive, allowed);
    EXPECT_EQ(world.players[2].alive, allowed);
  }
}

TEST_F(TwoPlayerTest, EscShowsTheResultsAfterOneMoreFullFrame) {
  start(1);
  const int flips = display_flip_count();
  // A marked pixel: it reads 0 afterwards only if the surface was cleared on the way to the
  // results.
  map_surface.put(5, 5, 0xFFFF);
  input.keys[VK_ESCAPE] = true;
  timer_run_two();
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(session.menu_screen, "gameover");
  EXPECT_EQ(session.menu_return, "single2");
  EXPECT_EQ(map_surface.get(5, 5), 0);
  EXPECT_EQ(world.frame_count, 1);             // the world half ran on
  EXPECT_EQ(display_flip_count(), flips + 1);  // and the picture was drawn
  EXPECT_TRUE(game.replay_recording);          // left open until the next game command
}

TEST_F(TwoPlayerTest, FragLimitEndsTheMatchOnceWithTheWayBack) {
  struct Case {
    bool esc;
    // Zeros are unused places and are skipped below, as players count from 1.
    int at_limit[3];  // players reaching it
    // Whether the marked pixel must have been cleared: expected with Esc, and not when the frag
    // limit alone ends the match.
    bool filled;
  } cases[] = {
      {false, {3, 0, 0}, false},
      {false, {1, 2, 0}, false},  // two at once: the way back is noted once
      {true, {2, 0, 0}, true},    // with Esc in the same frame too
  };
  for (const Case& c : cases) {
    start(1);
    session.frag_limit_index = 1;  // 10
    for (int p : c.at_limit)
      if (p) world.players[p].frags = 10;
    map_surface.put(5, 5, 0xFFFF);
    input.keys[VK_ESCAPE] = c.esc;
    two_player_world_half();
    EXPECT_EQ(session.game_mode, MODE_MENU);
    EXPECT_EQ(session.menu_screen, "gameover");
    // Noting the way back a second time, after menu_screen had become "gameover", would leave
    // "gameover" here instead of the set-up screen.
    EXPECT_EQ(session.menu_return, "single2");
    EXPECT_EQ(map_surface.get(5, 5) == 0, c.filled);
    input.keys[VK_ESCAPE] = false;
    session.frag_limit_index = 6;
  }
}

TEST_F(TwoPlayerTest, ScoreboardOnlyByItsKey) {
  start(0);
  // A dead player must not bring up the scoreboard by himself; the key pressed below does.
  world.players[1].alive = false;
  two_player_world_half();
  EXPECT_FALSE(render.show_scoreboard);
  input.keys[VK_OEM_3] = true;
  two_player_world_half();
  EXPECT_TRUE(render.show_scoreboard);
}

TEST_F(TwoPlayerTest, StepsTheSingleGameHasAndTheseFramesDoNot) {
  start(0);
  into_play(1, 1);
  // Both cooldowns start at 5, so one frame tells the two apart: the living player's falls to 4,
  // the dead one's stays.
  world.players[1].cooldown = 5;
  world.players[2].alive = false;
  world.players[2].cooldown = 5;
  world.players[2].ammo[1] = max_ammo[1] + 40;  // no ammunition caps
  world.player_inputs[1][IN_RESPAWN] = false;
  TSheep& s = world.sheep[1];  // no sheep steps
  s.active = true;
  s.kind = SHEEP_BITER;
  s.x = 50;
  s.y = 50;
  world.effect_lists[1].count = 3;  // emptied only after the drawing plays it
  two_player_world_half();
  EXPECT_EQ(world.players[1].cooldown, 4);
  EXPECT_EQ(world.players[2].cooldown, 5);  // dead: stands still
  EXPECT_EQ(world.players[2].ammo[1], max_ammo[1] + 40);
  EXPECT_EQ(s.x, 50);
  EXPECT_EQ(world.effect_lists[1].count, 3);
  // The world half left the list at 3; this call also draws, and the list is empty after it.
  timer_run_two();
  EXPECT_EQ(world.effect_lists[1].count, 0);
}

TEST_F(TwoPlayerTest, DispatcherPicksTheDisplayFormEveryFrame) {
  start(0);
  // TimerTimer() reaches the two-player frames through this table, so it is filled before the
  // first call.
  mode_frames = default_mode_frames();
  session.screen_mode = 0;
  const int flips = display_flip_count();
  TimerTimer();
  EXPECT_EQ(render.current_view, 2);  // drawn in two views
  // Changed between two timer calls without starting a new game: the next frame must already use
  // the other form.
  session.screen_mode = 1;
  TimerTimer();
  EXPECT_EQ(render.current_view, 0);
  EXPECT_EQ(display_flip_count(), flips + 2);
  EXPECT_EQ(world.frame_count, 2);
}

TEST_F(TwoPlayerTest, SplitCamerasStopAtTheBottomOfAShortLevel) {
  start(0);
  // Rows 0..29 make 30 rows, which at 300 px is 10 px a row.
  level.map_h = 29;  // 300 px high
  for (int p : {1, 2}) {
    world.players[p].alive = false;  // standing still where they are put
    world.players[p].x = 200;
    world.players[p].y = 290;
  }
  timer_run_two_split();
  // 300 - 240 = 60: the lowest camera position at which a view 240 px high still ends at the
  // level's bottom.
  EXPECT_EQ(render.view_camera_y[1], 60);
  // The stored value is therefore -190.
  EXPECT_EQ(render.view_camera_y[2], 50 - 240);  // kept 240 lower for the bottom half
  EXPECT_EQ(render.view_camera_x[1], 0);
}

// A few hundred frames with bots and both players on the keys, switching
// the display form now and then.
TEST_F(TwoPlayerTest, GameWithBotsRunsThroughBothDisplayForms) {
  start(3);
  // The players come in by their fire keys, which respawn them only with this flag on.
  level.map_respawn_flag = true;
  mode_frames = default_mode_frames();
  int moved[3] = {};
  for (int i = 0; i < 400; ++i) {
    const double x1 = world.players[1].x, x2 = world.players[2].x;
    // Frames 0-99 and 200-299 use form 0, the other two hundreds form 1.
    session.screen_mode = (i / 100) % 2;
    // One direction is pressed as the other is lifted, so a player never holds both. The first
    // turns every 40 frames and the second every 30, which keeps their walks out of step.
    hold(P1_KEYS, i % 80 < 40 ? RIGHT : LEFT, true);
    hold(P1_KEYS, i % 80 < 40 ? LEFT : RIGHT, false);
    hold(P2_KEYS, i % 60 < 30 ? LEFT : RIGHT, true);
    hold(P2_KEYS, i % 60 < 30 ? RIGHT : LEFT, false);
    // A tap of one frame in ten, with the second player five frames behind the first.
    hold(P1_KEYS, FIRE, i % 10 == 0);
    hold(P2_KEYS, FIRE, i % 10 == 5);
    hold(P1_KEYS, JUMP, i % 45 == 0);
    TimerTimer();
    ASSERT_EQ(session.game_mode, MODE_TWO_PLAYERS) << "frame " << i;
    // Counts the frames in which a living player changed x; a respawn is among them, but 100 of
    // 400 frames takes real walking.
    moved[1] += world.players[1].alive && world.players[1].x != x1;
    moved[2] += world.players[2].alive && world.players[2].x != x2;
  }
  EXPECT_GT(moved[1], 100);  // fire brought them in, their keys walked them
  EXPECT_GT(moved[2], 100);
  EXPECT_EQ(world.frame_count, 400);
  for (int p = 1; p <= 5; ++p) EXPECT_TRUE(world.slot_active[p]) << p;
  EXPECT_EQ(world.players[5].name, "AIVK 3");
}

TEST_F(TwoPlayerTest, QuitKeyClosesAfterTheFrame) {
  start(0);
  input.keys[VK_QUIT] = true;
  two_player_world_half();
  EXPECT_FALSE(session.frame_timer_enabled);
  EXPECT_TRUE(session.quit_requested);
  // The quit request does not cut the frame short: it is still counted.
  EXPECT_EQ(world.frame_count, 1);
}

}  // namespace
