// The widgets and text entry, driven through the menu frame and the key handlers.
#include "menu/widgets.h"
#include "menu/screens.h"
#include "menu/state.h"
#include "menu/text_entry.h"
#include "menu_fixture.h"
#include "modes/frame_steps.h"
#include "modes/state.h"
#include "platform/input.h"
#include "render/state.h"
#include "world/session.h"

TEST_F(MenuTest, HitBoxesTakeBothXEdgesAndNeitherYEdge) {
  struct Case {
    int mx, my;
    bool in;
  } cases[] = {
      {100, 55, true}, {120, 55, true},                                       // left and right edges belong
      {99, 55, false}, {121, 55, false}, {110, 50, false}, {110, 60, false},  // top and bottom edges do not
      {110, 51, true}, {110, 59, true},
  };
  for (const Case& c : cases) {
    input.mouse_x = c.mx;
    input.mouse_y = c.my;
    EXPECT_EQ(mouse_in_rect(100, 50, 20, 10), c.in) << c.mx << "," << c.my;
  }
}

TEST_F(MenuTest, TextButtonHoversRedAndConsumesItsClick) {
  back_buffer().fill(0);
  input.mouse_x = 50 + 13 * 3;  // "abc": 13 pixels per character, right edge included
  input.mouse_y = 100 - 7;
  menu.edit_focus = EDIT_NICK;
  EXPECT_FALSE(menu_text_button("abc", 50, 100, 0));
  EXPECT_EQ(menu.edit_focus, 0);  // hovering takes the focus away
  bool red = false;
  for (int y = 85; y < 100; ++y)
    for (int x = 50; x < 80; ++x) red = red || raw(x, y) == rgb565_from_tcolor(rgb(220, 0, 0));
  EXPECT_TRUE(red);
  input.mouse_left = true;
  EXPECT_TRUE(menu_text_button("abc", 50, 100, 0));
  EXPECT_FALSE(input.mouse_left);
  EXPECT_FALSE(menu_text_button("abc", 50, 100, 0));  // the same press acts once
  EXPECT_EQ(sounds(), std::vector<std::string>{"noammo"});
  // An empty caption still hovers where the cursor's x is its x.
  input.mouse_x = 50;
  input.mouse_left = true;
  EXPECT_TRUE(menu_text_button("", 50, 100, 1));
}

TEST_F(MenuTest, SpinnerStepsWithinItsBoundsOncePerPress) {
  session.menu_screen = "single";
  struct Case {
    int start;
    int x;  // plus at 360, minus at 390
    int presses;
    int expected;
    int sounds;
  } cases[] = {
      {3, 365, 2, 5, 2},  // two presses in two frames: two steps
      {6, 365, 3, 7, 1},  // stops at the maximum, silently
      {1, 395, 3, 0, 1},  // and at the minimum
      {7, 395, 1, 6, 1},
  };
  for (const Case& c : cases) {
    session.numofbots = c.start;
    audio_clear_recorded_calls();
    for (int i = 0; i < c.presses; ++i) click(c.x, 150);
    EXPECT_EQ(session.numofbots, c.expected) << c.start;
    EXPECT_EQ(static_cast<int>(sounds().size()), c.sounds) << c.start;
  }
  // One press held over many frames counts once.
  session.numofbots = 0;
  move(365, 150);
  press();
  frames(5);
  release();
  EXPECT_EQ(session.numofbots, 1);
}

TEST_F(MenuTest, KeyButtonWaitsForTheNextKeyAnyKey) {
  session.menu_screen = "options";
  draw_recording(true);
  for (int vk : {int(VK_ESCAPE), int(VK_RETURN), int('Q')}) {
    click(95 + 5, 144 + 5);  // slot 2: jump of the mouse-and-keyboard player
    EXPECT_EQ(menu.key_bind_select, 2);
    clear_draw_calls();
    menu_run();
    bool waiting_drawn = false;
    for (const DrawCall& c : draw_calls()) waiting_drawn |= c.name == "btn" && c.x == 90 && c.y == 139;
    EXPECT_TRUE(waiting_drawn);
    key(vk);
    EXPECT_EQ(game.keys_single[2], vk);
    EXPECT_EQ(menu.key_bind_select, 0);
  }
  // With no button waiting a key binds nothing.
  key('Z');
  EXPECT_EQ(game.keys_single[2], 'Q');
  // A waiting button ignores the mouse; another button takes the wait over.
  click(95 + 5, 144 + 5);
  click(90 + 25 * 2 + 5, 214 + 5);  // slot 13: right of the first keyboard player
  EXPECT_EQ(menu.key_bind_select, 13);
  // Hovered: pattern + 7.
  clear_draw_calls();
  move(70 + 5, 144 + 5);
  menu_run();
  bool hovered = false;
  for (const DrawCall& c : draw_calls()) hovered |= c.name == "upr" && c.x == 70 && c.pattern == 7;
  EXPECT_TRUE(hovered);
}

TEST_F(MenuTest, TextFieldFocusFollowsTheMouseAndTypingIsBounded) {
  session.menu_screen = "options";
  menu.edit_fields[EDIT_NICK] = "ab";
  move(90 + 10, 90 + 5);  // over field 3, no click needed
  menu_run();
  EXPECT_EQ(menu.edit_focus, EDIT_NICK);
  move(5, 5);  // leaving the field keeps the focus
  menu_run();
  EXPECT_EQ(menu.edit_focus, EDIT_NICK);
  struct Case {
    std::string before;
    char ch;
    std::string after;
  } cases[] = {
      {"ab", 'c', "abc"},
      {"ab", 8, "a"},                             // backspace
      {"", 8, ""},                                // on an empty field
      {"ab", 13, "ab"},                           // Enter
      {"ab", 10, "ab"},                           // a line feed would split the settings line
      {"ab", 1, "ab"},                            // nor any other control character
      {"ab", static_cast<char>(0xE0), "ab\xE0"},  // Windows-1251 letters
      {std::string(254, 'x'), 'y', std::string(254, 'x') + "y"},
      {std::string(255, 'x'), 'y', std::string(255, 'x')},  // full
  };
  for (const Case& c : cases) {
    menu.edit_fields[EDIT_NICK] = c.before;
    FormKeyPress(c.ch);
    EXPECT_EQ(menu.edit_fields[EDIT_NICK], c.after) << int(c.ch);
  }
  // A text button under the mouse takes the focus.
  click_button(560, 450);
  EXPECT_EQ(menu.edit_focus, 0);
  FormKeyPress('q');
  EXPECT_EQ(menu.edit_fields[EDIT_NICK], std::string(255, 'x'));
}

TEST_F(MenuTest, PasswordFieldShowsStars) {
  move(5, 5);
  auto field = [](EditField id, const std::string& text) {
    menu.edit_fields[id] = text;
    back_buffer().fill(0);
    menu_text_field(id, 100, 100, 140);
    const uint16_t* p = back_buffer().pixels();
    return std::vector<uint16_t>(p, p + 640 * 480);
  };
  auto stars = field(EDIT_ADDRESS, "***");
  EXPECT_EQ(field(EDIT_PASSWORD, "abc"), stars);  // three characters, three "*"
  EXPECT_NE(field(EDIT_ADDRESS, "abc"), stars);   // any other field shows its text
  EXPECT_NE(field(EDIT_PASSWORD, ""), stars);     // emptied, nothing
}

TEST_F(MenuTest, ChatLineTypesEachHeldCharacterOnce) {
  render.chat.active = true;
  render.chat.last_char = ' ';
  for (char ch : std::string("aab")) FormKeyPress(ch);
  EXPECT_EQ(render.chat.text, "ab");
  // Once the window has run out the same character is taken again.
  for (int i = 0; i < 5; ++i) chat_repeat_step();
  FormKeyPress('b');
  EXPECT_EQ(render.chat.text, "abb");
  FormKeyPress(8);
  FormKeyPress(13);
  FormKeyPress(10);
  EXPECT_EQ(render.chat.text, "ab");
  render.chat.text = std::string(255, 'x');
  FormKeyPress('z');
  EXPECT_EQ(render.chat.text.size(), 255u);
}
