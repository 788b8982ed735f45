#pragma once
// Raw input as the game reads it: Windows virtual-key codes 0..255 (the
// settings file stores bindings that way), shift-state bits and mouse
// buttons, and typed characters as Windows-1251 bytes.
#include <cstdint>
#include <string>
#include <string_view>

// Shift-state bits of key and mouse events.
enum : uint8_t { MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4 };
// Mouse buttons.
enum : int { BUTTON_LEFT = 1, BUTTON_MIDDLE = 2, BUTTON_RIGHT = 3 };

struct InputEvent {
  enum Kind { key_down, key_up, key_press, mouse_down, mouse_move, mouse_up, activate, deactivate, close };
  Kind kind = close;
  int key = 0;          // key events: virtual-key code
  uint8_t shift = 0;    // key and mouse events
  bool repeat = false;  // key_down: auto-repeat of a held key
  char ch = 0;          // key_press
  int button = 0;       // mouse_down, mouse_up
  int x = 0, y = 0;     // mouse events, game coordinates
};

// Virtual-key code of an SDL scancode; 0 for a key without one.
int vk_from_scancode(int sdl_scancode);
// Character a key sends by itself (Backspace 8, Tab 9, Enter 13, Esc 27, Ctrl+letter 1..26); 0 for none.
char control_char_of_key(int vk, uint8_t shift);
// Typed UTF-8 text as Windows-1251 characters; characters without a byte are dropped.
std::string typed_1251(std::string_view utf8);

// Virtual-key codes the game reads by name.
enum VirtualKey {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_F1 = 112,
  VK_F12 = 123,
  VK_OEM_3 = 192,
  VK_QUIT = 255,
};

// Keys and mouse as they stand now (one global instance, `input`); the main
// window's event handling keeps it current.
struct InputState {
  bool keys[256] = {};  // by virtual-key code
  int mouse_x = 0, mouse_y = 0;
  bool mouse_left = false, mouse_right = false;
};

extern InputState input;
