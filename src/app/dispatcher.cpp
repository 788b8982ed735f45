#include "app/dispatcher.h"

#include <cstring>

#include "app/state.h"
#include "menu/menu_frame.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "modes/duel_frame.h"
#include "modes/net_match.h"
#include "modes/sheep_frame.h"
#include "modes/single_frame.h"
#include "modes/two_player_frame.h"
#include "net/match.h"
#include "net/netmatch_state.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/input.h"
#include "render/background.h"
#include "render/state.h"
#include "world/session.h"
#include "world/state.h"

namespace {
void release_all_keys() { std::memset(input.keys, 0, sizeof input.keys); }

void set_key(int key, bool down) {
  if (key >= 0 && key < 256) input.keys[key] = down;
}

// Surfaces are re-created by the display's own events; the level is then
// painted into them again.
void rebuild_display() {
  display_finalize();
  display_initialize();
  build_level_background();
}
}  // namespace

ModeFrames default_mode_frames() {
  return {timer_run_duel, timer_run, timer_run_mult, timer_run_two_split, timer_run_two, timer_run_sheep, menu_run};
}
ModeFrames mode_frames = default_mode_frames();

void TimerTimer() {
  if (session.menu_active) session.game_mode = MODE_MENU;
  if (app.reinit_request) {
    rebuild_display();
    app.reinit_request = false;
  }
  // Each test reads game_mode afresh: a frame that ends its match hands over
  // to the menu within the same event.
  if (session.game_mode == MODE_DUEL) mode_frames.duel();
  if (session.game_mode == MODE_SINGLE) mode_frames.single();
  if (session.game_mode == MODE_NET_MATCH && netmatch.net_started) mode_frames.net_match();
  // A join waiting for the host's first snapshot stays on the LAN screen.
  join_wait_step();
  if (session.game_mode == MODE_TWO_PLAYERS && session.screen_mode == 0) mode_frames.two_split();
  if (session.game_mode == MODE_TWO_PLAYERS && session.screen_mode != 0) mode_frames.two_shared();
  if (session.game_mode == MODE_SHEEP) mode_frames.sheep();
  if (session.game_mode == MODE_MENU || join_waiting()) {
    app.frame_interval = 22;
    mode_frames.menu();
  }
}

void Timer1Timer() {
  // Gated like the frame timer: a client without the host's first snapshot
  // has no world to step, but its join still runs out.
  if (session.game_mode == MODE_NET_MATCH && netmatch.net_started) mode_frames.net_match();
  join_wait_step();
}

void for_dealt_tab() {
  app.active = false;
  session.frame_timer_enabled = false;
  app.plain_interval = app.frame_interval;
  app.plain_timer_enabled = true;
}

void for_alt_tab() {
  app.active = true;
  session.frame_timer_enabled = true;
  app.plain_timer_enabled = false;
  release_all_keys();
  if (display_is_fullscreen() && world.frame_count > 1) app.reinit_request = true;
}

void FormDeactivate() { release_all_keys(); }

void FormKeyDown(int key, uint8_t shift, bool repeat) {
  if (menu.key_bind_select != 0) {
    set_key_binding(menu.key_bind_select, key);
    menu.key_bind_select = 0;
  }
  if (key == VK_F12 && !repeat) {
    render.show_waypoints = !render.show_waypoints;
    render.waypoints_drawn = false;
  }
  if (key == VK_RETURN && (shift & MOD_ALT) && !repeat) {
    display_finalize();
    display_set_fullscreen(!display_is_fullscreen());
    display_initialize();
    build_level_background();
  }
  set_key(key, true);
}

void FormKeyUp(int key) { set_key(key, false); }
void DXDraw1KeyDown(int key) { set_key(key, true); }
void DXDraw1KeyUp(int key) { set_key(key, false); }

void DXDraw1MouseMove(uint8_t, int x, int y) {
  if (x > 0) input.mouse_x = x;
  if (y > 0) input.mouse_y = y;
}

void DXDraw1MouseDown(int button, uint8_t, int, int) {
  if (button == BUTTON_LEFT) {
    input.mouse_left = true;
    input.mouse_right = false;
  } else if (button == BUTTON_RIGHT) {
    input.mouse_right = true;
    input.mouse_left = false;
  }
}

void DXDraw1MouseUp(int, uint8_t, int, int) {
  input.mouse_left = false;
  input.mouse_right = false;
}
