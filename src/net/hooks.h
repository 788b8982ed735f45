#pragma once
// What the network code asks of the layers above it, at the moment it asks
// today: the game starts and the replay note that belong to the modes, the
// menu's own nick and its notice line. The program installs them
// (install_net_hooks, app/net_hooks.h) at start-up and with every
// reset_game_state; each is set from then on.
#include <string>

struct MapData;

struct NetHooks {
  // The menu's text field with the own nick (the lobby's login writes it).
  std::string* own_nick = nullptr;
  // A line for the menu's notice: why a duel the user accepted does not start.
  void (*notice)(const std::string& text) = nullptr;
  // The host's first snapshot: the client's match starts in `slot`; false
  // when it cannot (the client is then back in the menu).
  bool (*start_joined_match)(int slot) = nullptr;
  // The host seated a joining player in `slot`, his name and skin set.
  void (*player_joined)(int slot) = nullptr;
  // An accepted duel starts here on the checked map, local_player and both
  // players already set.
  void (*start_duel)(const MapData& map) = nullptr;
};

extern NetHooks net_hooks;
