#pragma once
// Where the replay tests reach the game: the state they set before a game
// starts and the few records they read. When code moves, only this file
// follows it; the recorded replays and digests stay as they are.
#include "app/dispatcher.h"
#include "app/state.h"
#include "app/state_reset.h"
#include "level/state.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "modes/net_match.h"
#include "modes/state.h"
#include "net/bnet.h"
#include "net/dispatcher.h"
#include "net/match.h"
#include "net/transport_state.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

namespace reach {

inline int& team_choice(int p) { return session.player_team[p]; }
inline int& game_mode() { return session.game_mode; }
inline bool in_game() { return session.game_mode != MODE_MENU && !session.menu_active; }

// A fresh program in the game folder `dir` with the settings file there.
inline void reset(const std::string& dir) {
  reset_game_state();
  paths.exe_dir = dir;
  level.data_folder = dir;
  load_settings();
}

// The single game's and the two-player game's start, as the set-up screen makes it.
inline void begin_single(const std::string& map, int bot_count, bool two_players, int screen_mode) {
  session.numofbots = bot_count;
  session.frag_limit_index = 6;
  session.screen_mode = screen_mode;
  session.game_mode = two_players ? MODE_TWO_PLAYERS : MODE_SINGLE;
  game_command("begin single", map);
  world.sheep_mode = false;
  if (!two_players) return;
  world.players[2].name = "Second";
  session.game_mode = MODE_TWO_PLAYERS;
}

// The sheep screen's start: no settings write, no recording.
inline void begin_sheep(const std::string& map) {
  session.menu_screen = "sheep";  // the arenas' folder
  session.numofbots = 0;
  session.game_mode = MODE_MENU;
  game_command("begin single", map);
  world.bonus_pending = false;
  world.sheep_mode = true;
  for (int u = 1; u <= 10; ++u) world.upgrade_levels[u] = 0;
  session.game_mode = MODE_SHEEP;
}

// A transport the test holds, its datagrams received by the game's dispatcher.
inline void lend_transport(TBlackUDP* udp) {
  if (udp) attach_dispatcher(*udp);
  transport.bnet = udp;
}

// "Create server" on the LAN screen, with the nick typed there; this
// machine's own slot is in play there already.
inline void host_match(const std::string& map, const std::string& map_name, const std::string& nick) {
  world.slot_active[1] = true;
  session.map_file_name = map;
  session.map_name = map_name;
  menu.edit_fields[EDIT_NICK] = nick;
  create_server();
}

inline void load_replay(const std::string& name) {
  session.game_mode = MODE_MENU;
  game_command("load replay go", name);
}

// The sheep mode's own records.
inline const auto& sheep_pool() { return world.sheep; }
inline const auto& bonus_pool() { return world.bonuses; }

}  // namespace reach
