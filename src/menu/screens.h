#pragma once
// The blocks of the menu frame, one per screen id; each draws its widgets and
// acts on the mouse. menu_run calls them in its fixed order.
#include <string>

void main_screen();      // "" or "first"
void gameover_screen();  // results
void about_screen();
void exit_screen();
void single_screen(bool two_players);  // "single", "single2"
void change_map_screen();
void replays_screen();
void sheep_screen();
void options_screen();
// The network blocks "multif" .. "multiregis" in frame order (network_screens.cpp).
void network_screens();

// A failure shown on the current screen until the screen changes.
void menu_notice(const std::string& text);

// The caption tables of the set-up screens.
extern const char* const map_type_names[6];
extern const char* const ai_level_names[6];  // 1..5
extern const char* const team_names[4];      // 1..3
extern const char* const screen_mode_names[2];
