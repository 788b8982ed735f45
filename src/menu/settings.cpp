#include "menu/settings.h"

#include <algorithm>
#include <string>

#include "menu/state.h"
#include "modes/state.h"
#include "net/lobby_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {
// The bindings the game ships with (its own yvsetup.ini): a key that the file
// lacks, or that reads as no key, takes these, so a player can always move.
struct DefaultKey {
  const char* prefix;
  int slot, key_base, key;
};
constexpr DefaultKey kDefaultKeys[] = {
    {"m1key", 1, 0, 'A'},  {"m1key", 2, 0, 'W'},  {"m1key", 3, 0, 'D'},  {"m2key", 11, 0, 'A'}, {"m2key", 12, 0, 'W'},
    {"m2key", 13, 0, 'D'}, {"m2key", 14, 0, 'R'}, {"m2key", 15, 0, 'F'}, {"m2key", 16, 0, 'G'}, {"m2key", 17, 0, 'H'},
    {"m2key", 21, 0, 37},  {"m2key", 22, 0, 38},  {"m2key", 23, 0, 39},  {"m2key", 24, 0, 104}, {"m2key", 25, 0, 101},
    {"m2key", 26, 0, 96},  {"m2key", 27, 0, 110}, {"chw", 30, 30, '0'},  {"chw", 31, 30, '1'},  {"chw", 32, 30, '2'},
    {"chw", 33, 30, '3'},  {"chw", 34, 30, '4'},  {"chw", 35, 30, '5'},  {"chw", 36, 30, '6'},  {"chw", 37, 30, '7'},
    {"chw", 38, 30, '8'},  {"chw", 39, 30, '9'},
};

int* binding_slot(int slot) {
  if (slot >= 1 && slot <= 6) return &game.keys_single[slot];
  if (slot >= 11 && slot <= 18) return &game.keys_two_first[slot];
  if (slot >= 21 && slot <= 28) return &game.keys_two_second[slot];
  if (slot >= 30 && slot <= 39) return &game.keys_weapons[slot];
  return nullptr;
}

std::string key_name(const DefaultKey& k) { return k.prefix + std::to_string(k.slot - k.key_base); }

// Key codes index the 256-entry key table; 0 is no key.
int key_code(int v) { return (v < 0 || v > 255) ? 0 : v; }

// "Setup" in the spelling the options screen writes.
void add_keys(IniFile::Entries& out, const char* prefix) {
  for (const DefaultKey& k : kDefaultKeys)
    if (std::string(k.prefix) == prefix) out.emplace_back(key_name(k), std::to_string(*binding_slot(k.slot)));
}

// One action's keys in one write; a failure is shown and play goes on.
bool save(const std::string& section, const IniFile::Entries& entries) {
  std::string error;
  if (settings_file().write(section, entries, &error)) return true;
  report_error(error);
  return false;
}
}  // namespace

IniFile& settings_file() {
  if (!menu.settings) menu.settings.emplace(paths.exe_dir + "yvsetup.ini");
  return *menu.settings;
}

void load_settings() {
  menu.settings.emplace(paths.exe_dir + "yvsetup.ini");
  std::string error;
  // A file that cannot be read gives the defaults, with the reason on show.
  if (!menu.settings->load(&error)) report_error(error);
  const IniFile& ini = *menu.settings;
  for (const DefaultKey& k : kDefaultKeys) {
    const int code = key_code(ini.read_int("setup", key_name(k), 0));
    *binding_slot(k.slot) = code != 0 ? code : k.key;
  }
  world.players[1].name = short_string(ini.read_string("setup", "name", w1251("Тумик")));
  menu.edit_fields[EDIT_SECOND_NAME] = short_string(ini.read_string("setup", "name2", "Second player"));
  world.players[1].skin = ini.read_int("setup", "skin", 1);
  world.players[2].skin = ini.read_int("setup", "skin2", 0);
  // Slots 2..8 hold the bots of a local game.
  session.numofbots = std::clamp(ini.read_int("setup", "numofbots", 0), 0, 7);
  session.map_name = short_string(ini.read_string("setup", "mapn", "Big map"));
  session.map_file_name = short_string(ini.read_string("setup", "mapf", "bigmap.yvm"));
  menu.edit_fields[EDIT_NICK] = short_string(world.players[1].name);
  // Addresses the program has no built-in value for: empty until set here.
  lobby.lobby_server = short_string(ini.read_string("setup", "lobbyserver", ""));
  game.web_site = short_string(ini.read_string("setup", "website", ""));
  for (int k = 1; k <= 3; ++k) {
    auto& r = game.sheep_records[k];
    std::string n = std::to_string(k);
    r.nick = short_string(ini.read_string("SheepRecords", "nick" + n, "..."));
    r.score = ini.read_int("SheepRecords", "scores" + n, 0);
    r.code = short_string(ini.read_string("SheepRecords", "code" + n, "0"));
  }
}

bool save_options_settings() {
  IniFile::Entries e = {{"name", menu.edit_fields[EDIT_NICK]},
                        {"name2", menu.edit_fields[EDIT_SECOND_NAME]},
                        {"skin", std::to_string(world.players[1].skin)},
                        {"skin2", std::to_string(world.players[2].skin)}};
  add_keys(e, "m1key");
  add_keys(e, "chw");
  add_keys(e, "m2key");
  return save("Setup", e);
}

bool save_game_choice_settings() {
  return save(
      "setup",
      {{"numofbots", std::to_string(session.numofbots)}, {"mapn", session.map_name}, {"mapf", session.map_file_name}});
}

bool save_sheep_record(int k) {
  if (k < 0 || k > 3) return true;
  const auto& r = game.sheep_records[k];
  std::string n = std::to_string(k);
  return save("SheepRecords", {{"nick" + n, r.nick}, {"scores" + n, std::to_string(r.score)}, {"code" + n, r.code}});
}

bool clear_sheep_records() {
  IniFile::Entries e;
  for (int k = 1; k <= 3; ++k) {
    std::string n = std::to_string(k);
    e.insert(e.end(), {{"nick" + n, "none"}, {"scores" + n, "0"}, {"code" + n, "none"}});
  }
  return save("SheepRecords", e);
}

void set_key_binding(int slot, int key) {
  if (int* b = binding_slot(slot)) *b = key & 0xFFFF;
}
