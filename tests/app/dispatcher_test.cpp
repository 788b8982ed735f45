/*
 * Checks which mode's frame a timer event runs and how window, mouse and key events change the
 * shared input, menu and display state. The fixture swaps the mode frames for stubs that append a
 * word to g_trace, so a test sets the session globals, calls a handler and reads from the trace
 * what ran and in which order. The handlers work on globals, which is why the fixture resets the
 * session, input, menu and network states before each test and puts the real frames back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/dispatcher.h"
#include "app/state.h"
#include "menu/state.h"
#include "modes/state.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "platform/display.h"
#include "platform/input.h"
#include "render/state.h"
#include "world/session.h"

namespace {
std::string g_trace;

struct DispatcherTest : ::testing::Test {
  void SetUp() override {
    app = AppState{};
    session = SessionState{};
    input = InputState{};
    menu = MenuState{};
    transport = TransportState{};
    netmatch = NetMatchState{};
    lobby = LobbyState{};
    netduel = NetDuelState{};
    g_trace.clear();
    // The order is that of the table's slots: split screen and the shared two-player screen have a
    // frame each, though both belong to MODE_TWO_PLAYERS.
    mode_frames = {
        [] { g_trace += "duel "; },
        [] {
          g_trace += "single ";
          if (end_match_in_single) session.game_mode = MODE_MENU;
        },
        [] { g_trace += "net "; },
        [] { g_trace += "split "; },
        [] { g_trace += "two "; },
        [] { g_trace += "sheep "; },
        [] { g_trace += "menu "; },
    };
    end_match_in_single = false;
  }
  // mode_frames is global and outlives the fixture, so stubs left in it would run in later tests.
  void TearDown() override { mode_frames = default_mode_frames(); }
  // Static because the stub lambdas capture nothing and so have no fixture object to read it from.
  static inline bool end_match_in_single = false;
};
}  // namespace

// screen_mode picks between the two frames of MODE_TWO_PLAYERS: 0 runs "split", 1 runs "two".
TEST_F(DispatcherTest, EachModeRunsItsFrame) {
  struct Case {
    int mode;
    int screen_mode;
    bool net_started;
    const char* expect;
  } cases[] = {
      {MODE_DUEL, 0, false, "duel "},         {MODE_SINGLE, 0, false, "single "},
      {MODE_NET_MATCH, 0, true, "net "},      {MODE_NET_MATCH, 0, false, "menu "},  // a join waits on the LAN screen
      {MODE_TWO_PLAYERS, 0, false, "split "}, {MODE_TWO_PLAYERS, 1, false, "two "},
      {MODE_SHEEP, 0, false, "sheep "},       {MODE_MENU, 0, false, "menu "},
  };
  for (const Case& c : cases) {
    g_trace.clear();
    session.game_mode = c.mode;
    session.screen_mode = c.screen_mode;
    netmatch.net_started = c.net_started;
    TimerTimer();
    EXPECT_EQ(g_trace, c.expect) << "mode " << c.mode;
  }
}

// The single stub switches to MODE_MENU during its frame, and the same TimerTimer call goes on to
// the menu frame, which brings the interval from 30 to 22.
TEST_F(DispatcherTest, MatchEndIsFollowedByMenuInSameEvent) {
  end_match_in_single = true;
  session.game_mode = MODE_SINGLE;
  app.frame_interval = 30;
  TimerTimer();
  EXPECT_EQ(g_trace, "single menu ");
  EXPECT_EQ(app.frame_interval, 22);
}

TEST_F(DispatcherTest, MenuRequestOverridesMode) {
  session.game_mode = MODE_SINGLE;
  session.menu_active = true;
  TimerTimer();
  EXPECT_EQ(g_trace, "menu ");
  EXPECT_EQ(session.game_mode, MODE_MENU);
}

// The trace is not cleared between modes, so one check after the loop covers the four of them.
TEST_F(DispatcherTest, BackgroundTimerRunsOnlyAStartedNetMatch) {
  for (int mode : {MODE_SINGLE, MODE_MENU, MODE_SHEEP, MODE_DUEL}) {
    session.game_mode = mode;
    Timer1Timer();
  }
  EXPECT_EQ(g_trace, "");
  session.game_mode = MODE_NET_MATCH;
  Timer1Timer();
  EXPECT_EQ(g_trace, "");  // no snapshot yet
  netmatch.net_started = true;
  Timer1Timer();
  EXPECT_EQ(g_trace, "net ");
}

TEST_F(DispatcherTest, ActivationSwapsTimersAndReleasesKeys) {
  app.frame_interval = 30;
  for_dealt_tab();
  EXPECT_FALSE(session.frame_timer_enabled);
  EXPECT_TRUE(app.plain_timer_enabled);
  // The plain timer takes over the interval the frame timer had.
  EXPECT_EQ(app.plain_interval, 30);
  // A key held across the switch must not stay down, as its release may go to another window.
  input.keys['A'] = true;
  for_alt_tab();
  EXPECT_TRUE(session.frame_timer_enabled);
  EXPECT_FALSE(app.plain_timer_enabled);
  EXPECT_FALSE(input.keys['A']);
  input.keys['B'] = true;
  FormDeactivate();
  EXPECT_FALSE(input.keys['B']);
}

TEST_F(DispatcherTest, MouseButtonsAndPosition) {
  DXDraw1MouseMove(0, 100, 50);
  DXDraw1MouseMove(0, 0, 60);  // x = 0 keeps the last x
  EXPECT_EQ(input.mouse_x, 100);
  EXPECT_EQ(input.mouse_y, 60);
  DXDraw1MouseDown(BUTTON_LEFT, 0, 1, 1);
  // Pressing right replaces left instead of adding to it, while the middle button below changes
  // neither.
  DXDraw1MouseDown(BUTTON_RIGHT, 0, 1, 1);
  EXPECT_FALSE(input.mouse_left);
  EXPECT_TRUE(input.mouse_right);
  DXDraw1MouseDown(BUTTON_MIDDLE, 0, 1, 1);
  EXPECT_TRUE(input.mouse_right);
  // Releasing left clears the right button too, although right was the one held.
  DXDraw1MouseUp(BUTTON_LEFT, 0, 1, 1);
  EXPECT_FALSE(input.mouse_left);
  EXPECT_FALSE(input.mouse_right);
}

TEST_F(DispatcherTest, KeysAndToggles) {
  FormKeyDown(VK_F12, 0);
  EXPECT_TRUE(render.show_waypoints);
  FormKeyDown(VK_F12, 0, /*repeat=*/true);  // auto-repeat does not toggle back
  EXPECT_TRUE(render.show_waypoints);
  // Set by hand to show that switching the way points off also clears this mark.
  render.waypoints_drawn = true;
  FormKeyUp(VK_F12);
  FormKeyDown(VK_F12, 0);
  EXPECT_FALSE(render.show_waypoints);
  EXPECT_FALSE(render.waypoints_drawn);

  FormKeyDown(VK_RETURN, MOD_ALT);
  EXPECT_TRUE(input.keys[VK_RETURN]);  // down until released
  FormKeyUp(VK_RETURN);
  EXPECT_FALSE(input.keys[VK_RETURN]);

  // Codes outside 0..255 never index the table.
  FormKeyDown(300, 0);
  FormKeyDown(-1, 0);
  FormKeyUp(1000);
  DXDraw1KeyDown(256);
  int down = 0;
  // Each bool adds 0 or 1; F12 was pressed a second time above and not released, hence the sum of
  // 1.
  for (bool k : input.keys) down += k;
  EXPECT_EQ(down, 1);  // only F12 is still held
}

TEST_F(DispatcherTest, KeyCaptureBindsTheNextKeyAndMarksItDown) {
  // The button number is also the index into the key table: 12 lands in keys_two_first[12], 30 in
  // keys_weapons[30]. 0 means that no button waits.
  menu.key_bind_select = 12;  // first keyboard player's jump
  FormKeyDown('Q', 0);
  EXPECT_EQ(game.keys_two_first[12], 'Q');
  EXPECT_EQ(menu.key_bind_select, 0);
  EXPECT_TRUE(input.keys['Q']);
  FormKeyDown(VK_ESCAPE, 0);  // no button waits: nothing is bound
  EXPECT_EQ(game.keys_two_first[12], 'Q');
  menu.key_bind_select = 30;
  FormKeyDown(VK_ESCAPE, 0);  // any key binds, Escape included
  EXPECT_EQ(game.keys_weapons[30], VK_ESCAPE);
}

TEST_F(DispatcherTest, AltEnterTogglesFullScreenBothWays) {
  display_set_fullscreen(false);
  FormKeyDown(VK_RETURN, MOD_ALT);
  EXPECT_TRUE(display_is_fullscreen());
  FormKeyUp(VK_RETURN);
  // The key was released just above, so it is the repeat flag, not the key table, that stops this
  // switch.
  FormKeyDown(VK_RETURN, MOD_ALT, /*repeat=*/true);  // a held key does not switch back
  EXPECT_TRUE(display_is_fullscreen());
  FormKeyDown(VK_RETURN, MOD_ALT);
  EXPECT_FALSE(display_is_fullscreen());
  EXPECT_TRUE(input.keys[VK_RETURN]);
}
