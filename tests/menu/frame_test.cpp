// The menu frame and the screen graph.
#include "menu/state.h"
#include "menu/text_entry.h"
#include "menu_fixture.h"
#include "modes/state.h"
#include "platform/input.h"
#include "platform/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {
// Counts the recorded draws with exactly this name since the last clear_draw_calls(). The
// comparison is a bool, so each match adds 1 and each other call adds 0.
int draws_named(const std::string& name) {
  int n = 0;
  for (const DrawCall& c : draw_calls()) n += c.name == name;
  return n;
}
}  // namespace

// Each row puts the session on one screen, clicks one caption and runs one frame. click_button
// shifts the caption's point by 3 right and 7 up, so the row at (340, 122) really clicks (343,
// 115).
TEST_F(MenuTest, TransitionsOverTheScreenGraph) {
  struct Case {
    const char* from;
    const char* menu_return;  // for "gameover"
    int x, y;                 // the caption's point as drawn
    const char* to;
  } cases[] = {
      {"", "", 340, 122, "single"},
      {"", "", 340, 142, "single2"},
      {"", "", 340, 162, "replays"},
      {"", "", 340, 202, "multi"},
      {"", "", 340, 257, "sheep"},
      {"", "", 340, 317, "options"},
      {"", "", 340, 372, "about"},
      {"", "", 340, 433, "exit"},
      {"first", "", 340, 122, "single"},
      {"single", "", 320, 450, "change_map"},
      {"single", "", 340, 190, "change_map"},
      {"single", "", 560, 450, ""},
      {"single2", "", 320, 450, "change_map"},
      {"single2", "", 560, 450, ""},
      {"replays", "", 560, 450, ""},
      {"sheep", "", 560, 450, ""},
      {"options", "", 560, 450, ""},
      {"about", "", 560, 450, ""},
      {"about", "", 625, 475, ""},  // the corner beside "Ok..." answers too
      {"gameover", "single", 590, 450, "single"},
      {"gameover", "replays", 590, 450, "replays"},
      // A results screen never returns to itself.
      {"gameover", "gameover", 590, 450, ""},
      {"multi", "", 560, 450, ""},
  };
  // The rows share one fixture, so the screen, the return screen and the map name are set again
  // for each row; other state carries over from the row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " at " + std::to_string(c.x));
    session.menu_screen = c.from;
    session.menu_return = c.menu_return;
    session.map_name = "Big map";
    click_button(c.x, c.y);
    EXPECT_EQ(session.menu_screen, c.to);
  }
}

// Two starting screens are tried because a fixed return target would pass for one of them and fail
// for the other.
TEST_F(MenuTest, ChangeMapGoesBackWhereItCameFrom) {
  for (const char* from : {"single", "single2"}) {
    session.menu_screen = from;
    click_button(320, 450);
    ASSERT_EQ(session.menu_screen, "change_map");
    click_button(600, 470);
    EXPECT_EQ(session.menu_screen, from);
  }
}

// The click lands on the main screen and switches to "single" while that frame is still being
// drawn. The single "noammo" in the sound list shows that the new screen, drawn under the same
// pressed mouse, did not take the click a second time.
TEST_F(MenuTest, AClickActsOnceAndTheNextBlockDrawsInTheSameFrame) {
  draw_recording(true);
  clear_draw_calls();
  click_button(340, 122);
  ASSERT_EQ(session.menu_screen, "single");
  // The main screen and the one-player screen both drew in the click's frame.
  EXPECT_EQ(draws_named("menutest"), 1);
  EXPECT_EQ(draws_named("pg1"), 1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"noammo"});
  clear_draw_calls();
  // By now click() has released the button, so this is a plain frame of the new screen, and the
  // main screen's picture must be gone.
  menu_run();
  EXPECT_EQ(draws_named("menutest"), 0);
  EXPECT_EQ(draws_named("pg1"), 1);
  EXPECT_EQ(draws_named("cursor"), 1);
}

TEST_F(MenuTest, EscapeDoesNothingInTheMenu) {
  session.menu_screen = "options";
  // No FormKeyUp follows, so the flag found false below was not cleared by a release of the key.
  FormKeyDown(VK_ESCAPE, 0);
  menu_run();
  EXPECT_FALSE(input.keys[VK_ESCAPE]);
  EXPECT_EQ(session.menu_screen, "options");
}

TEST_F(MenuTest, FrameCounterRestartsBeforeItOverflows) {
  // This is two below the largest 32-bit int, 2147483647. The counter must come out as 10, not as
  // 0, the value the start-up test below sets for a first frame, and then go on by one per frame.
  world.frame_count = 2147483645;
  menu_run();
  EXPECT_EQ(world.frame_count, 10);
  menu_run();
  EXPECT_EQ(world.frame_count, 11);
}

TEST_F(MenuTest, FirstFrameAfterStartUpGoesFullScreenOnce) {
  display_set_fullscreen(false);
  // SetUp sets this flag to keep the switch away from the other tests; here it is taken back.
  // After the first frame the window mode is forced again, and the second frame must leave it
  // alone.
  session.local_game_started = false;
  world.frame_count = 0;
  menu_run();
  EXPECT_TRUE(display_is_fullscreen());
  display_set_fullscreen(false);
  menu_run();
  EXPECT_FALSE(display_is_fullscreen());
}

TEST_F(MenuTest, ExitClosesTheWindowEveryFrame) {
  session.menu_screen = "exit";
  menu_run();
  EXPECT_TRUE(session.quit_requested);
  // The flag is cleared by hand to show that the request is made again on each frame spent on
  // "exit", not just on arrival.
  session.quit_requested = false;
  menu_run();
  EXPECT_TRUE(session.quit_requested);
}

TEST_F(MenuTest, LeavingTheMenuForAGameDropsFocusAndAWaitingBinding) {
  copy_shipped_map("arena.yvm");
  session.map_name = "Arena";
  session.map_file_name = "arena.yvm";
  session.menu_screen = "single";
  menu.edit_fields[EDIT_NICK] = "Me";
  menu.edit_focus = EDIT_NICK;
  menu.key_bind_select = 12;
  game.keys_two_first[12] = 87;
  // Moving onto "GO!!!" takes the focus anyway; the waiting binding stays
  // until the game starts.
  click_button(460, 450);
  ASSERT_EQ(session.game_mode, MODE_SINGLE);
  EXPECT_EQ(menu.edit_focus, 0);
  EXPECT_EQ(menu.key_bind_select, 0);
  // The character would have gone into the focused nick field and the key code into waiting slot
  // 12. Both must keep their values: "Me", and 87, the code of 'W'.
  FormKeyPress('x');
  FormKeyDown('Q', 0);
  EXPECT_EQ(menu.edit_fields[EDIT_NICK], "Me");
  EXPECT_EQ(game.keys_two_first[12], 87);
}

TEST_F(MenuTest, MainScreenDrawsItsVersionAndTakesTheFocus) {
  menu.edit_focus = EDIT_SECOND_NAME;
  menu_run();
  EXPECT_EQ(menu.edit_focus, 0);
  // "v 1.06" in red near the bottom right.
  bool red = false;
  // One matching pixel is enough and ends both loops. The wanted colour is converted to the back
  // buffer's 16-bit format first, because that format drops low colour bits.
  for (int y = 465; y < 480 && !red; ++y)
    for (int x = 570; x < 620 && !red; ++x) red = raw(x, y) == rgb565_from_tcolor(rgb(220, 0, 0));
  EXPECT_TRUE(red);
}

TEST_F(MenuTest, AnUnknownScreenDrawsOnlyTheBackgroundAndCursor) {
  session.menu_screen = "inetfast";
  draw_recording(true);
  clear_draw_calls();
  menu_run();
  // The size is asserted first, since the next two lines index the list. The order matters too:
  // the background comes first and the cursor is drawn over it.
  ASSERT_EQ(draw_calls().size(), 2u);
  EXPECT_EQ(draw_calls()[0].name, "menu_back");
  EXPECT_EQ(draw_calls()[1].name, "cursor");
}
