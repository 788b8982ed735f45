#include "modes/commands.h"

#include <algorithm>

#include "modes/sheep.h"
#include "app/state.h"
#include "level/map_file.h"
#include "level/map_list.h"
#include "level/prepare.h"
#include "level/state.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "net/state.h"
#include "platform/text.h"
#include "render/messages.h"
#include "render/state.h"
#include "world/lifecycle.h"
#include "world/state.h"

GameState game;

bool replay_is_playing() { return game.replay_playing; }
bool replay_is_recording() { return game.replay_recording; }

void set_num_bots(int n) { game.num_bots = std::clamp(n, 0, MAX_PLAYER_SLOTS - 1); }

bool start_local_game(const std::string& map_file) {
  clear_bonuses();
  world.jango_timer = 0;
  world.undead_timer = 0;
  render.current_view = 0;
  for (int p = 2; p <= MAX_ACTIVE_PLAYERS; ++p) world.players[p].bot_auto = 1;
  app.local_game_started = true;
  world.local_player = 1;
  world.view_player = 1;
  reset_round();
  net.simulate_all = false;
  net.duel_active = false;
  game.match_running = true;
  if (open_map(map_file)) return true;
  add_message(last_map_error());
  return false;
}

namespace {

void begin_single(const std::string& map_file) {
  app.menu_active = false;
  game.num_bots = menu.numofbots;
  if (app.game_mode == MODE_TWO_PLAYERS) game.num_bots = std::min(game.num_bots, 6);
  net.simulate_all = false;
  net.duel_active = false;
  // A map that cannot be opened starts nothing: the menu stays.
  if (!start_local_game(map_file)) return;
  clear_messages();  // nothing of the last game carries over
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) net.slot_active[p] = false;
  int mode = app.game_mode;
  if (mode == MODE_SINGLE || mode == MODE_NET_MATCH || mode == MODE_TWO_PLAYERS) {
    save_game_choice_settings();
    int first_bot = 2;
    if (mode == MODE_TWO_PLAYERS) {
      menu.numofbots = std::min(menu.numofbots, 6);
      net.slot_active[2] = true;
      first_bot = 3;
    }
    net.slot_active[1] = true;
    for (int p = first_bot; p < first_bot + menu.numofbots && p <= MAX_ACTIVE_PLAYERS; ++p)
      net.slot_active[p] = true;
    game_command("save replay go", "");
  } else if (mode == MODE_SHEEP) {
    net.slot_active[1] = true;
  }
  prepare_level();
  app.game_mode = MODE_SINGLE;
}

void save_replay_go(const std::string& name) {
  game.replay_playing = false;
  game.replay_recording = true;
  ReplayHeader h;
  h.player = h.last_player = world.local_player;
  h.checksum = map_file_checksum(level.loaded_map_file).value_or(0);
  h.map_file = level.loaded_map_file;
  for (std::string& n : game.replay_names) n.clear();
  if (!open_replay_for_writing(replay_path(name), h)) {
    game.replay_recording = false;
    game.replay_error = "cannot write replay " + name;
    add_message(w1251("Не удалось записать реплей..."));
  }
}

void stop_replay() {
  game.replay_playing = false;
  game.replay_recording = false;
  close_replay_file();
}

void load_replay_go(const std::string& name) {
  net.simulate_all = false;
  net.duel_active = false;
  game.replay_playing = true;
  game.replay_recording = false;
  ReplayHeader h;
  std::string error;
  bool ok = open_replay_for_reading(replay_path(name), h, &error);
  if (ok) {
    auto sum = map_file_checksum(h.map_file);
    ok = sum && *sum == h.checksum;
  }
  if (!ok) {
    close_replay_file();
    game.replay_error = error;
    add_message(w1251("Нет нужной карты..."));
    game.replay_playing = false;
    return;
  }
  game.replay_player = h.player;
  // In the menu's mode "begin single" starts the game without recording and
  // leaves the open file alone.
  game_command("begin single", h.map_file);
  if (!game.replay_playing || app.game_mode != MODE_SINGLE) {
    if (game.replay_playing) stop_replay();
    return;
  }
  world.local_player = h.last_player;
  add_message(w1251("Реплей начался..."));
}

}  // namespace

void game_command(const std::string& command, const std::string& argument) {
  // Each test on its own: a command may run another, and the outer text is
  // still the one compared.
  if (command == "begin single") begin_single(argument);
  if (command == "save replay go") save_replay_go(argument);
  if (command == "save replay stop") stop_replay();
  if (command == "load replay go") load_replay_go(argument);
  if (command == "load replay stop") {
    stop_replay();
    app.keys[VK_ESCAPE] = true;
  }
}
