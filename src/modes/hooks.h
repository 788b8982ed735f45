#pragma once
// What the modes ask of the menu and the program, at the moment they ask
// today: the settings file's writes, the program's message panel and the
// network screens' fields. The program installs them (install_mode_hooks,
// app/mode_hooks.h) at start-up and with every reset_game_state; until then
// each does nothing. The menu's nick and notice line come through net_hooks.
#include <string>

struct ModeHooks {
  // The settings file: the next game's choices (bot count, map), and the
  // record of sheep arena k (0..3). A file that cannot be written is shown.
  void (*save_game_choices)() = [] {};
  void (*save_sheep_record)(int k) = [](int) {};
  // The program's message panel comes up over the menu with these lines.
  void (*show_panel)(const std::string& lines) = [](const std::string&) {};
  // The LAN screen: the host typed for a join; its notice line emptied.
  std::string (*join_host)() = [] { return std::string(); };
  void (*clear_notice)() = [] {};
  // A match start: the menu's text fields lose the focus, and the local
  // address found goes to the launcher panel's box.
  void (*clear_edit_focus)() = [] {};
  void (*show_local_address)(const std::string& address) = [](const std::string&) {};
};

extern ModeHooks mode_hooks;
