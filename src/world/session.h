#pragma once
#include <string>
// Which game the program runs (one global instance, `session`). The modes and
// the menu set it; drawing, the network and the modes read it. The world's
// rules do not branch on it: they read their own flags in `world`.

enum GameMode {
  MODE_NET_MATCH = 1,
  MODE_DUEL = 2,
  MODE_TWO_PLAYERS = 3,
  MODE_MENU = 4,
  MODE_SINGLE = 5,
  MODE_SHEEP = 6,
};

constexpr int frag_limits[7] = {0, 10, 20, 30, 50, 100, 250};  // by frag_limit_index 1..6

struct SessionState {
  int game_mode = 0;
  bool menu_active = false;         // the menu takes over when the running frame ends
  bool local_game_started = false;  // without it the first menu frame goes full screen
  bool quit_requested = false;      // the window is to close after this frame
  bool frame_timer_enabled = true;  // the frame timer fires (off while inactive and after the quit key)
  std::string menu_screen;          // the screen the menu shows
  std::string menu_return;          // the screen a finished game goes back to
  // -- choices for the next game: the start-up and the set-up screens set them, the starts read them
  int frag_limit_index = 0;  // 1..6 into frag_limits
  int player_team[9] = {};   // 1..8: team choice per slot
  int game_speed = 0;        // 0 slow, 1 normal
  int screen_mode = 0;       // two-player display: 0 split screen
  int numofbots = 0;
  std::string map_name, map_file_name;
};

extern SessionState session;
