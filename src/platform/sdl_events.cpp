/*
 * Turns queued SDL events into the game's InputEvents. sdl_take_events drains the queue through
 * translate, which appends nothing, one event or several for each SDL event. The other functions
 * serve the loop's sleep: one checks for waiting events, one sleeps until something arrives, and
 * sdl_post_wake ends that sleep with an event translate ignores.
 */
#include "platform/sdl_events.h"

#include <SDL.h>

namespace {
// Each KMOD mask covers the left and the right key, so either one sets the bit.
uint8_t shift_of(Uint16 mod) {
  uint8_t s = 0;
  if (mod & KMOD_SHIFT) s |= MOD_SHIFT;
  if (mod & KMOD_ALT) s |= MOD_ALT;
  if (mod & KMOD_CTRL) s |= MOD_CTRL;
  return s;
}

void translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
  InputEvent e;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A scancode names the physical key, so e.key does not follow the keyboard layout; typed
      // characters arrive separately as SDL_TEXTINPUT.
      e.key = vk_from_scancode(ev.key.keysym.scancode);
      if (e.key == 0) return;  // a key the game has no code for
      e.shift = shift_of(ev.key.keysym.mod);
      if (ev.type == SDL_KEYUP) {
        e.kind = InputEvent::key_up;
        out.push_back(e);
        return;
      }
      e.kind = InputEvent::key_down;
      e.repeat = ev.key.repeat != 0;
      out.push_back(e);
      // Keys that type a control character send it after their key-down.
      if (char c = control_char_of_key(e.key, e.shift)) {
        InputEvent p;
        p.kind = InputEvent::key_press;
        p.ch = c;
        out.push_back(p);
      }
      return;
    }
    case SDL_TEXTINPUT:
      // One SDL text event can carry several characters; each becomes its own key_press, in order.
      for (char c : typed_1251(ev.text.text)) {
        e.kind = InputEvent::key_press;
        e.ch = c;
        out.push_back(e);
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse buttons under this id; those are dropped.
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;
      e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::mouse_down : InputEvent::mouse_up;
      e.button = ev.button.button == SDL_BUTTON_LEFT     ? BUTTON_LEFT
                 : ev.button.button == SDL_BUTTON_RIGHT  ? BUTTON_RIGHT
                 : ev.button.button == SDL_BUTTON_MIDDLE ? BUTTON_MIDDLE
                                                         : 0;
      if (e.button == 0) return;
      // SDL's mouse events carry no modifier keys, so their state is asked for now, when the event
      // is translated.
      e.shift = shift_of(SDL_GetModState());
      e.x = ev.button.x;
      e.y = ev.button.y;
      out.push_back(e);
      return;
    case SDL_MOUSEMOTION:
      e.kind = InputEvent::mouse_move;
      e.shift = shift_of(SDL_GetModState());
      e.x = ev.motion.x;
      e.y = ev.motion.y;
      out.push_back(e);
      return;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        e.kind = InputEvent::activate;
      else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        e.kind = InputEvent::deactivate;
      else
        return;
      out.push_back(e);
      return;
    case SDL_QUIT:  // the window's close (also SIGINT/SIGTERM)
      e.kind = InputEvent::close;
      out.push_back(e);
      return;
    default: return;
  }
}
}  // namespace

void sdl_take_events(std::vector<InputEvent>& out) {
  // One look at the window system, then the queue (SDL_PollEvent would ask
  // the X server again for every event).
  SDL_PumpEvents();
  SDL_Event ev;
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) translate(ev, out);
}

bool sdl_event_waiting() {
  SDL_PumpEvents();
  // With no buffer to fill, the peek only counts; the events stay queued for sdl_take_events.
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void sdl_wait_event(int timeout_ms) { SDL_WaitEventTimeout(nullptr, timeout_ms); }

// The event type is registered once, on the first call; C++ runs that initialisation a single time
// even when two threads arrive together.
void sdl_post_wake() {
  // A user event that translate() passes over.
  static const Uint32 type = SDL_RegisterEvents(1);
  // SDL has no user event types left, so nothing is posted.
  if (type == static_cast<Uint32>(-1)) return;
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}
