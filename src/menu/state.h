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
  int edit_focus = 0;           // field receiving typed characters; 0 none
  int key_bind_select = 0;      // binding slot waiting for a key; 0 none
  std::string menu_screen;
  std::string menu_return;  // the screen a finished game goes back to

  // -- key bindings: virtual-key codes (0 unbound), indexed by binding slot
  int keys_single[7] = {};       // 1 left, 2 jump, 3 right (4..6 never read)
  int keys_two_first[19] = {};   // 11 left, 12 jump, 13 right, 14 aim up, 15 aim down, 16 fire, 17 next
  int keys_two_second[29] = {};  // 21..28, the same order
  int keys_weapons[40] = {};     // 30..39: select weapon 0..9

  // -- the next local game
  int numofbots = 0;
  std::string map_name, map_file_name;

  // -- sheep-mode high scores: 1..3 the arenas, 0 any other map
  struct TSheepRecord {
    std::string nick;
    int score = 0;
    std::string code;
  } sheep_records[4];
};

extern MenuState menu;
