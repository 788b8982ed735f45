#pragma once
// Scripted humans: what each holds in a frame, turned into the window's key
// and mouse events as a person's hands would make them.
#include <cstdint>
#include <set>

#include "app/dispatcher.h"

// The scripts' own generator, apart from the game's.
struct Dice {
  uint32_t s;
  int below(int n) {
    s = s * 1664525u + 1013904223u;
    return static_cast<int>((s >> 8) % static_cast<uint32_t>(n));
  }
};

// What a player holds: keys by virtual-key code, the mouse and its buttons.
struct Hold {
  std::set<int> keys;
  int mouse_x = 320, mouse_y = 240;
  bool left = false, right = false;
};

// A human at the keyboard: every so often a new intent (a direction, jumps,
// fire, a weapon key, an aim), held for a while.
class Pilot {
 public:
  struct Keys {
    int left, jump, right, aim_up, aim_down, fire, next;  // 0: the mouse does it
  };
  Pilot(uint32_t seed, Keys k, bool mouse) : dice_{seed}, k_(k), mouse_(mouse) {}

  void frame(Hold& h) {
    if (--left_ <= 0) choose();
    put(h, k_.left, dir_ < 0);
    put(h, k_.right, dir_ > 0);
    put(h, k_.jump, jump_ && (phase_++ % 12) < 4);
    put(h, k_.aim_up, aim_ < 0);
    put(h, k_.aim_down, aim_ > 0);
    put(h, k_.fire, fire_);
    put(h, k_.next, next_frames_ > 0);
    for (int w = 0; w < 10; ++w) put(h, '0' + w, weapon_frames_ > 0 && w == weapon_);
    if (weapon_frames_ > 0) --weapon_frames_;
    if (next_frames_ > 0) --next_frames_;
    if (mouse_) {
      h.mouse_x += (target_x_ - h.mouse_x) / 4;
      h.mouse_y += (target_y_ - h.mouse_y) / 4;
      h.left = fire_;
      h.right = !fire_ && next_frames_ > 0;
    }
  }

 private:
  void choose() {
    left_ = 10 + dice_.below(40);
    dir_ = dice_.below(3) - 1;
    jump_ = dice_.below(3) == 0;
    fire_ = dice_.below(5) < 3;
    aim_ = dice_.below(3) - 1;
    target_x_ = 20 + dice_.below(600);
    target_y_ = 20 + dice_.below(440);
    if (dice_.below(3) == 0) weapon_ = dice_.below(10), weapon_frames_ = 3;
    if (dice_.below(4) == 0) next_frames_ = 2;
  }
  static void put(Hold& h, int key, bool down) {
    if (key <= 0) return;
    if (down)
      h.keys.insert(key);
    else
      h.keys.erase(key);
  }

  Dice dice_;
  Keys k_;
  bool mouse_;
  int left_ = 0, dir_ = 0, aim_ = 0, phase_ = 0;
  bool jump_ = false, fire_ = false;
  int target_x_ = 320, target_y_ = 240;
  int weapon_ = 1, weapon_frames_ = 0, next_frames_ = 0;
};

inline const Pilot::Keys MOUSE_KEYS{65, 87, 68, 0, 0, 0, 0};
inline const Pilot::Keys FIRST_KEYS{65, 87, 68, 82, 70, 71, 72};
inline const Pilot::Keys SECOND_KEYS{37, 38, 39, 104, 101, 96, 110};

// Turns the change from `was` to `now` into the window's key and mouse events.
inline void send_events(const Hold& was, const Hold& now) {
  for (int k : was.keys)
    if (!now.keys.count(k)) FormKeyUp(k);
  for (int k : now.keys)
    if (!was.keys.count(k)) FormKeyDown(k, 0);
  if (now.mouse_x != was.mouse_x || now.mouse_y != was.mouse_y) DXDraw1MouseMove(0, now.mouse_x, now.mouse_y);
  if ((was.left && !now.left) || (was.right && !now.right)) DXDraw1MouseUp(BUTTON_LEFT, 0, now.mouse_x, now.mouse_y);
  if (now.left && !was.left) DXDraw1MouseDown(BUTTON_LEFT, 0, now.mouse_x, now.mouse_y);
  if (now.right && !was.right) DXDraw1MouseDown(BUTTON_RIGHT, 0, now.mouse_x, now.mouse_y);
}
