#pragma once
// Menu state (one global instance, `menu`). Blocks by concern.
#include <optional>
#include <string>

#include "platform/ini_file.h"

constexpr int MENU_EDIT_FIELDS = 20;
// The text fields in use (ids into edit_fields).
enum EditField {
  EDIT_ADDRESS = 1,       // a network address: the LAN server to join, the lobby player to challenge, "Add ip"
  EDIT_NICK = 3,          // player 1's name, also the network nick
  EDIT_LOGIN = 5,         // lobby login
  EDIT_PASSWORD = 6,      // lobby password
  EDIT_SECOND_NAME = 9,   // the second player's name
  EDIT_CHAT = 10,         // lobby chat line
  EDIT_REPLAY_NAME = 15,  // file name the last replay is saved under
};
constexpr int MAX_BOTS_SINGLE = 7;  // slots 2..8
constexpr int MAX_BOTS_TWO = 6;     // slots 3..8
constexpr int MAPS_PER_PAGE = 5, REPLAYS_PER_PAGE = 5, SHEEP_MAPS_PER_PAGE = 3;

struct MenuState {
  // -- widgets
  std::string edit_fields[MENU_EDIT_FIELDS + 1];  // 1..20
  int edit_focus = 0;                             // field receiving typed characters; 0 none
  int key_bind_select = 0;                        // binding slot waiting for a key; 0 none

  // -- set-up screens: choices and pages kept between visits
  int map_teams = 0;              // the chosen map's teams byte (0..2): 0 no team choice
  std::string map_select_return;  // the screen "change_map" goes back to
  int map_page = 0;
  bool map_filter_built = false;  // the filtered list holds a real filter result
  int replay_page = 0;
  std::string replay_selected;
  int sheep_map_page = 0;
  std::string sheep_map_name, sheep_map_file;
  // -- a failure the player must see (a map that will not load, a replay
  //    that could not be saved); shown until the screen changes
  std::string menu_notice;
  std::string notice_screen;  // the screen the notice belongs to

  // -- "yvsetup.ini": read by load_settings, or opened by the first write
  std::optional<IniFile> settings;
  // -- addresses the settings file holds for the network and sheep results
};

extern MenuState menu;
