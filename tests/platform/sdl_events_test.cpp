// SDL events as the game sees them, pushed through SDL's own queue (no window needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/sdl_events.h"
#include "platform/text.h"

namespace {
// Pushes hand-made SDL events and compares them with what sdl_take_events hands back. The fixture
// starts SDL's event subsystem before each test and shuts it down afterwards. A test pushes its
// whole sequence, drains it with one take(), and asserts the number of results before indexing
// them, since dropped events shift the later positions.
class SdlEvents : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
  static void key(Uint32 type, SDL_Scancode sc, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    // SDL copies the event into its queue, so a local variable is enough.
    SDL_PushEvent(&e);
  }
  std::vector<InputEvent> take() {
    std::vector<InputEvent> out;
    sdl_take_events(out);
    return out;
  }
};
}  // namespace

TEST_F(SdlEvents, KeysBecomeVirtualKeysAndControlCharacters) {
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, 1);
  key(SDL_KEYDOWN, SDL_SCANCODE_MUTE);  // no code: dropped
  key(SDL_KEYUP, SDL_SCANCODE_A, KMOD_RSHIFT | KMOD_LCTRL);
  key(SDL_KEYDOWN, SDL_SCANCODE_F12);
  auto ev = take();
  // Four pushes give four results by chance of the mix: Enter makes two, Mute none, and the
  // release of A and the press of F12 one each.
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].kind, InputEvent::key_down);
  EXPECT_EQ(ev[0].key, 13);
  EXPECT_EQ(ev[0].shift, MOD_ALT);
  EXPECT_TRUE(ev[0].repeat);
  EXPECT_EQ(ev[1].kind, InputEvent::key_press);  // Enter types character 13 after its key-down
  EXPECT_EQ(ev[1].ch, 13);
  EXPECT_EQ(ev[2].kind, InputEvent::key_up);
  EXPECT_EQ(ev[2].key, 'A');
  // Left and right modifiers fold into one bit each, so right Shift with left Ctrl reads as plain
  // Shift and Ctrl.
  EXPECT_EQ(ev[2].shift, MOD_SHIFT | MOD_CTRL);
  EXPECT_EQ(ev[3].key, 123);
  EXPECT_FALSE(ev[3].repeat);
}

TEST_F(SdlEvents, TypedTextArrivesAs1251Characters) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strcpy(e.text.text, "Жa\xe4\xb8\xad");  // the CJK character has no 1251 byte
  SDL_PushEvent(&e);
  auto ev = take();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, InputEvent::key_press);
  // Compared as a 1251 byte, because the letter takes two bytes in this source's UTF-8.
  EXPECT_EQ(std::string(1, ev[0].ch), w1251("Ж"));
  EXPECT_EQ(ev[1].ch, 'a');
}

TEST_F(SdlEvents, MouseFocusAndClose) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 639;
  e.button.y = 0;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_X1;  // no game button: dropped
  SDL_PushEvent(&e);
  // SDL_Event is a union, so it is cleared before changing to another kind; otherwise leftover
  // button data would be read as motion fields.
  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 12;
  e.motion.y = 34;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  auto ev = take();
  // Six events went in and the X1 release was dropped. The rest must keep the order in which they
  // were pushed.
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].kind, InputEvent::mouse_down);
  EXPECT_EQ(ev[0].button, BUTTON_RIGHT);
  EXPECT_EQ(ev[0].x, 639);
  EXPECT_EQ(ev[1].kind, InputEvent::mouse_move);
  EXPECT_EQ(ev[1].y, 34);
  EXPECT_EQ(ev[2].kind, InputEvent::deactivate);
  EXPECT_EQ(ev[3].kind, InputEvent::activate);
  EXPECT_EQ(ev[4].kind, InputEvent::close);
}
