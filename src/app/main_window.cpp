/*
 * Routes the main loop's timer, focus, keyboard and mouse events to the dispatcher's functions,
 * which change the shared session, app and input state. The loop holds pointers to the timer flags
 * and intervals, so for_alt_tab and for_dealt_tab swap the two timers just by writing them. The
 * overlay hook draws the panel and the error notice.
 */
#include "app/main_window.h"

#include "app/dispatcher.h"
#include "app/message_panel.h"
#include "app/startup.h"
#include "app/state.h"
#include "menu/text_entry.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/main_loop.h"
#include "platform/message_box.h"
#include "render/display_mode.h"
#include "world/session.h"

void connect_main_window() {
  connect_level_surfaces();
  main_loop.bind_frame_timer(&session.frame_timer_enabled, &app.frame_interval);
  main_loop.bind_plain_timer(&app.plain_timer_enabled, &app.plain_interval);
  LoopHandlers& h = main_loop.handlers;
  h.frame_timer = [] {
    TimerTimer();
    // Tested after the frame, so a quit requested during it ends the loop without waiting for
    // another tick.
    if (session.quit_requested) main_loop.quit();
  };
  h.plain_timer = [] {
    Timer1Timer();
    if (session.quit_requested) main_loop.quit();
  };
  h.activate = [] { for_alt_tab(); };
  h.deactivate = [] {
    for_dealt_tab();
    FormDeactivate();
  };
  h.key_down = [](int key, uint8_t shift, bool repeat) { FormKeyDown(key, shift, repeat); };
  h.key_up = [](int key, uint8_t) { FormKeyUp(key); };
  h.key_press = [](char ch) { FormKeyPress(ch); };
  h.mouse_down = [](int button, uint8_t shift, int x, int y) {
    // A click the panel takes stops here, so input.mouse_left and mouse_right keep their values.
    if (codepanel_mouse_down(x, y)) return;
    DXDraw1MouseDown(button, shift, x, y);
  };
  h.mouse_move = [](uint8_t shift, int x, int y) { DXDraw1MouseMove(shift, x, y); };
  h.mouse_up = [](int button, uint8_t shift, int x, int y) { DXDraw1MouseUp(button, shift, x, y); };
  h.close = [] {};
  // A box of ours taking the focus releases every key, as the window's own
  // deactivation does.
  set_message_box_opened([] { FormDeactivate(); });
  display_set_overlay([](Surface& s) {
    // The notice is drawn second and so lies over the panel where they overlap.
    draw_codepanel(s);
    draw_error_notice(s);
  });
}
