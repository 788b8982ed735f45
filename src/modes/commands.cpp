#include "modes/commands.h"

#include <algorithm>

#include "bots/state.h"
#include "level/map_file.h"
#include "level/map_list.h"
#include "level/state.h"
#include "modes/hooks.h"
#include "modes/prepare.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "platform/errors.h"
#include "platform/input.h"
#include "platform/text.h"
#include "render/messages.h"
#include "render/state.h"
#include "world/lifecycle.h"
#include "world/map_entry.h"
#include "world/session.h"
#include "world/sheep.h"
#include "world/state.h"

GameState game;
ModeHooks mode_hooks;

bool replay_is_playing() { return game.replay_playing; }
bool replay_is_recording() { return game.replay_recording; }

void set_num_bots(int n) { bots.num_bots = std::clamp(n, 0, MAX_PLAYER_SLOTS - 1); }

bool maps_from_sheep_folder() { return session.menu_screen == "sheep"; }

void start_round(const MapData& map, const std::string& map_file, bool simulate_all) {
  world.view_player = 1;
  render.current_view = 0;
  reset_round();
  clear_effect_pools();
  world.simulate_all = simulate_all;
  game.match_running = true;
  open_map_data(map, map_file);
}

void start_local_game(const MapData& map, const std::string& map_file) {
  clear_bonuses();
  world.jango_timer = 0;
  world.undead_timer = 0;
  for (int p = 2; p <= MAX_ACTIVE_PLAYERS; ++p) bot_record(p).bot_auto = 1;
  session.local_game_started = true;
  world.local_player = 1;
  world.duel_active = false;
  start_round(map, map_file, false);
}

bool start_local_game(const std::string& map_file) {
  MapData map;
  if (!check_start_map(map_file, maps_from_sheep_folder(), map)) return false;
  start_local_game(map, map_file);
  return true;
}

bool begin_single(const std::string& map_file, int mode) {
  // Everything that can fail is checked before anything changes: a map that
  // cannot be used leaves the menu, the mode and the level as they were.
  MapData map;
  if (!check_start_map(map_file, maps_from_sheep_folder(), map)) return false;
  begin_single_on(map, map_file, mode);
  return true;
}

void begin_single_on(const MapData& map, const std::string& map_file, int mode) {
  session.game_mode = mode;
  session.menu_active = false;
  bots.num_bots = session.numofbots;
  if (mode == MODE_TWO_PLAYERS) bots.num_bots = std::min(bots.num_bots, 6);
  world.simulate_all = false;
  world.duel_active = false;
  start_local_game(map, map_file);
  clear_messages();  // nothing of the last game carries over
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) world.slot_active[p] = false;
  const bool records = mode == MODE_SINGLE || mode == MODE_NET_MATCH || mode == MODE_TWO_PLAYERS;
  if (records) {
    // A settings file that cannot be written is shown and the game goes on.
    mode_hooks.save_game_choices();
    int first_bot = 2;
    if (mode == MODE_TWO_PLAYERS) {
      session.numofbots = std::min(session.numofbots, 6);
      world.slot_active[2] = true;
      first_bot = 3;
    }
    world.slot_active[1] = true;
    for (int p = first_bot; p < first_bot + session.numofbots && p <= MAX_ACTIVE_PLAYERS; ++p)
      world.slot_active[p] = true;
  } else if (mode == MODE_SHEEP) {
    world.slot_active[1] = true;
  }
  prepare_level();
  // Recorded once the level stands, so a recording always belongs to a game.
  if (records) game_command("save replay go", "");
  session.game_mode = MODE_SINGLE;
}

namespace {

void save_replay_go(const std::string& name) {
  game.replay_playing = world.replay_playback = false;
  game.replay_recording = true;
  ReplayHeader h;
  h.player = h.last_player = world.local_player;
  h.checksum = map_file_checksum(level.loaded_map_file).value_or(0);
  h.map_file = level.loaded_map_file;
  for (std::string& n : game.replay_names) n.clear();
  std::string error;
  if (!open_replay_for_writing(replay_path(name), h, &error)) {
    // The game goes on unrecorded; an older recording of that name is kept.
    game.replay_recording = false;
    game.replay_error = "cannot write replay " + name;
    add_message(w1251("Не удалось записать реплей..."));
    report_error("Replay not recorded: " + error);
  }
}

void stop_replay() {
  game.replay_playing = world.replay_playback = false;
  game.replay_recording = false;
  close_replay_file();
}

// Shows why a replay does not start, in the log and over the menu.
void refuse_replay(const std::string& log_line, const std::string& why) {
  game.replay_error = why;
  if (!log_line.empty()) add_message(log_line);
  report_error(why);
}

void load_replay_go(const std::string& name) {
  // The file, its header and its map are all checked before anything
  // changes: a refused replay leaves a recording or playback running.
  ReplayHeader h;
  std::string error;
  const std::string shown = name.empty() ? "last.yvr" : name;
  bool damaged = false;
  std::FILE* f = open_replay(replay_path(name), h, &error, &damaged);
  if (!f) {
    refuse_replay(damaged ? w1251("Реплей повреждён...") : "",
                  "Replay " + shown + (damaged ? " is damaged: " + error : " cannot be opened"));
    return;
  }
  auto sum = map_file_checksum(h.map_file);
  MapData map;
  std::string map_error;
  if (!sum || *sum != h.checksum || !read_map(h.map_file, maps_from_sheep_folder(), map, map_error)) {
    std::fclose(f);
    refuse_replay(w1251("Нет нужной карты..."),
                  "Replay " + shown + ": " +
                      (map_error.empty() ? "the map " + h.map_file + " is missing or differs" : map_error));
    return;
  }
  stop_replay();
  world.simulate_all = false;
  world.duel_active = false;
  game.replay_file = f;
  game.replay_playing = world.replay_playback = true;
  game.replay_player = h.player;
  game.replay_error.clear();
  // In the menu's mode the start neither records nor writes settings.
  begin_single_on(map, h.map_file, MODE_MENU);
  world.local_player = h.last_player;
  add_message(w1251("Реплей начался..."));
}

}  // namespace

void game_command(const std::string& command, const std::string& argument) {
  // Each test on its own: a command may run another, and the outer text is
  // still the one compared.
  if (command == "begin single") begin_single(argument, session.game_mode);
  if (command == "save replay go") save_replay_go(argument);
  if (command == "save replay stop") stop_replay();
  if (command == "load replay go") load_replay_go(argument);
  if (command == "load replay stop") {
    stop_replay();
    input.keys[VK_ESCAPE] = true;
  }
}
