#pragma once
// The network screens: the LAN game ("multi") and the lobby group ("multif",
// "multilogin", "multiregis", "multilogged", its copy "fastinet", and
// "modemgame", the lobby fed by typed addresses). network_screens() in
// menu/screens.h runs their blocks in the frame's order.

// The captions of game_speed (0 slow, 1 normal).
extern const char* const game_speed_names[2];

// The chat box of the lobby screens: the last 12 lines of the chat log.
void draw_chat_lines();
