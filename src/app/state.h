#pragma once
// Program-wide state of the frame loop and raw input (one global instance, `app`).
#include <cstdint>
#include <cstdio>
#include <string>

enum GameMode {
  MODE_NET_MATCH = 1,
  MODE_DUEL = 2,
  MODE_TWO_PLAYERS = 3,
  MODE_MENU = 4,
  MODE_SINGLE = 5,
  MODE_SHEEP = 6,
};

struct AppState {
  int game_mode = 0;
  bool menu_active = false;
  bool reinit_request = false;
  bool keys[256] = {};  // by virtual-key code
  int mouse_x = 0, mouse_y = 0;
  bool mouse_left = false, mouse_right = false;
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

// Virtual-key codes the game reads by name.
enum VirtualKey {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
  VK_ESCAPE = 27, VK_SPACE = 32, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
  VK_F1 = 112, VK_F12 = 123, VK_OEM_3 = 192, VK_QUIT = 255,
};
