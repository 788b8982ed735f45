#pragma once
// Menu state (one global instance, `menu`). Blocks by concern.
#include <string>

struct MenuState {
  // -- choices the start-up sets and the game starts read
  int frag_limit_index = 0;  // 1..6 into frag_limits
  int player_team[9] = {};   // 1..8: team choice per slot
  int game_speed = 0;        // 0 slow, 1 normal
  int screen_mode = 0;       // two-player display: 0 split screen
  // -- widgets
  std::string edit_fields[21];  // 1..20
  int key_bind_select = 0;      // binding slot waiting for a key; 0 none
  std::string menu_screen;
};

extern MenuState menu;
