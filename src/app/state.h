#pragma once
// Program-wide state of the frame loop and raw input (one global instance, `app`).
#include <cstdint>
#include <cstdio>
#include <string>

struct AppState {
  bool reinit_request = false;
  bool show_waypoints = false;
  bool waypoints_drawn = false;

  // -- the two timers; the main loop reads these every pass
  bool active = true;             // the application has the focus
  bool frame_timer_enabled = true;
  int frame_interval = 22;        // ms
  bool plain_timer_enabled = false;
  int plain_interval = 22;        // ms
  bool quit_requested = false;    // the window is to close

  // -- start-up
  std::string exe_dir;            // the program's folder, with a trailing "/"
  std::string exe_dir_override;   // tests: the folder to use instead
  std::FILE* log_file = nullptr;  // "logfile.log", created empty, never written
  // -- the hidden launcher panel's boxes
  std::string launcher_address;   // Edit1: the local address
  std::string launcher_name;      // Edit4
  // -- the green message panel
  bool codepanel_visible = false;
  std::string memo1_text;
  bool local_game_started = false;
};

extern AppState app;
