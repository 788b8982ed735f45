/*
 * Gives tests a fresh start by assigning a default-constructed value to each global state record,
 * then installing the network and mode hooks again as start-up does. The pictures in image_list
 * are not touched.
 */
#include "app/state_reset.h"

#include "app/mode_hooks.h"
#include "app/net_hooks.h"
#include "app/state.h"
#include "bots/state.h"
#include "level/state.h"
#include "menu/state.h"
#include "modes/replay.h"
#include "modes/script.h"
#include "modes/state.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/snapshot_state.h"
#include "net/transport_state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "render/state.h"
#include "render/world_view.h"
#include "world/session.h"
#include "world/state.h"

void reset_game_state() {
  // This also clears exe_dir_override, so a test has to set its folder after the reset and before
  // calling be.
  app = AppState{};
  paths = PathState{};
  session = SessionState{};
  input = InputState{};
  world = WorldState{};
  bots = BotsState{};
  level = LevelState{};
  script = ScriptState{};
  menu = MenuState{};
  transport = TransportState{};
  netmatch = NetMatchState{};
  lobby = LobbyState{};
  netduel = NetDuelState{};
  snapshot_state = SnapshotState{};
  render = RenderState{};
  close_replay_file();  // a replay left open by the last test
  game = GameState{};
  view = WorldView{};
  install_net_hooks();
  install_mode_hooks();
}
