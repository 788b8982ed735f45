#pragma once
// Program-wide state of the frame loop and raw input (one global instance, `app`).
#include <cstdint>
#include <cstdio>
#include <string>

struct AppState {
  bool reinit_request = false;

  // -- the two timers; the main loop reads these every pass
  bool active = true;       // the application has the focus
  int frame_interval = 22;  // ms
  bool plain_timer_enabled = false;
  int plain_interval = 22;  // ms

  // -- start-up
  std::string exe_dir_override;   // tests: the program folder to use instead
  std::FILE* log_file = nullptr;  // "logfile.log", created empty, never written
  // -- the hidden launcher panel's boxes
  std::string launcher_address;  // Edit1: the local address
  std::string launcher_name;     // Edit4
  // -- the green message panel
  bool codepanel_visible = false;
  std::string memo1_text;
};

extern AppState app;
