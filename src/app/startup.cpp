/*
 * Takes the program from its first hooks to a state where the menu can be drawn, and closes it
 * down again. Start-up is one fixed sequence in which plain assignments to the shared state
 * alternate with guarded loading steps, so a failed step leaves the defaults set before it. Only
 * the result of the picture step decides what the caller gets back. Shutdown ends replays first,
 * then frees the sound and closes the log.
 */
#include "app/startup.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/mode_hooks.h"
#include "app/net_hooks.h"
#include "app/state.h"
#include "level/map_list.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "net/bnet.h"
#include "net/create_network.h"
#include "net/lobby_state.h"
#include "net/netmatch_state.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/graph_dat.h"
#include "platform/image_list.h"
#include "platform/text.h"
#include "render/messages.h"
#include "render/picture_manifest.h"
#include "render/tables.h"
#include "sound/sound.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

namespace {
// graph.dat, checked against the picture list before it replaces the images.
void load_game_pictures(const std::string& path) {
  std::vector<GraphPicture> pictures;
  std::string error;
  // Either throw leaves image_list as it was, because the pictures are still in the local vector;
  // the guard in be then yields false.
  if (!read_graph_dat(path, pictures, &error)) throw std::runtime_error(error);
  std::string missing = check_picture_manifest(pictures);
  if (!missing.empty()) throw std::runtime_error(path + ": " + missing);
  image_list.assign(std::move(pictures));
}
}  // namespace

// File names are appended to this folder directly, so an override must end in a slash too.
std::string get_exe_dir() { return app.exe_dir_override.empty() ? program_folder() : app.exe_dir_override; }

// Each step runs guarded: an error is reported and start-up goes on.
bool be(std::string* fatal) {
  install_net_hooks();
  install_mode_hooks();
  paths.exe_dir = get_exe_dir();
  run_guarded("words.txt", [] { load_words(); });
  // Opened relative to the current folder, not exe_dir, and mode "w" empties a log left by an
  // earlier run.
  app.log_file = std::fopen("logfile.log", "w");
  if (!app.log_file) report_error("cannot create logfile.log in the current folder");
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) world.players[p].skin = 0;
  run_guarded("sound", [] {
    if (!init_sound()) FormClose();
  });
  session.frag_limit_index = 1;
  // message_color := RGB(0, 200, 0) lives with the floating texts.
  run_guarded("message colour", [] { set_message_color(0x00C800); });
  // Odd slots go to team 1 and even ones to team 2, so slot 3 gets 1 and slot 4 gets 2.
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) session.player_team[p] = (p % 2 == 1) ? 1 : 2;
  build_startup_tables();
  menu.edit_fields[EDIT_ADDRESS] = "Enter server IP";
  menu.edit_fields[EDIT_REPLAY_NAME] = "NewRep.yvr";
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) world.players[p].skill = 3;
  lobby.lobby_status = "All ok...";
  // The activate and deactivate events are bound by the main loop.
  netmatch.net_profile = 1;
  session.menu_active = true;
  run_guarded("map lists", [] { list_maps(); });
  world.players[1].name = w1251("Тумик");
  world.slot_active[1] = true;
  menu.edit_fields[EDIT_NICK] = short_string(world.players[1].name);
  session.game_speed = 1;
  // Both calls share one guard: if create_network throws, the address is not looked up and
  // launcher_address stays empty.
  run_guarded("network", [] {
    create_network();
    app.launcher_address = TBlackUDP::get_local_ip();
  });
  random_randomize();
  app.launcher_name = w1251("Тумик") + std::to_string(random_int(1000));
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) netmatch.client_input_age[p] = -1;
  netmatch.snapshot_age = -1;
  netmatch.send_interval = 5;
  // Runs after the defaults above, so they cannot overwrite what it loads.
  run_guarded("settings", [] { load_settings(); });
  std::string picture_error;
  bool pictures_ok = run_guarded("graph.dat", [&] { load_game_pictures(paths.exe_dir + "graph.dat"); });
  random_randomize();
  hide_system_cursor();
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) world.players[p].team = 0;
  if (!pictures_ok) {
    if (fatal) *fatal = "cannot load " + paths.exe_dir + "graph.dat";
    return false;
  }
  return true;
}

void FormClose() {
  // Replays and sound have separate guards, so an error while stopping a replay does not keep the
  // sound from being freed or the log from being closed.
  run_guarded("shutdown", [] {
    if (replay_is_playing()) game_command("load replay stop", "");
    if (replay_is_recording()) game_command("save replay stop", "");
  });
  run_guarded("sound", [] { free_sound(); });
  if (app.log_file) {
    std::fclose(app.log_file);
    // A second call finds null here and skips fclose, which must not run twice on one stream.
    app.log_file = nullptr;
  }
}

// Changes flags only; no connection is closed and no round is cleared here.
void codepanelClick() {
  app.codepanel_visible = false;
  netmatch.net_active = false;
  session.local_game_started = false;
  session.menu_active = true;
}
