#pragma once
// What the joins tests share: a machine fresh on the LAN screen with the
// arena chosen, and the reasons a join ends with.
#include <string>

#include "menu/state.h"
#include "net/netmatch_state.h"
#include "netmatch_fixture.h"
#include "world/session.h"
#include "world/state.h"

inline const std::string NAME_TAKEN = "Name taken: change it under Game setup";
inline const std::string SERVER_FULL = "Server full";
inline const std::string NO_ANSWER = "No answer";
inline const std::string ADDRESS_NOT_FOUND = "Address not found";

// Frames of about five seconds: how long a join may wait for its host.
constexpr int JOIN_LIMIT_FRAMES = 5000 / 22;

inline void on_lan_screen() {
  netmatch.snapshot_age = -1;
  for (int k = 1; k <= 8; ++k) netmatch.client_input_age[k] = -1;
  world.slot_active[1] = true;
  session.game_mode = MODE_MENU;
  session.menu_screen = "multi";
  session.map_file_name = NetMatchTest::MAP;
  session.map_name = "Arena";
}
