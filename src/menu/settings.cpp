#include "menu/settings.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/state.h"
#include "menu/state.h"
#include "platform/text.h"
#include "world/state.h"

namespace {
std::unique_ptr<IniFile> g_ini;

// Key codes index the 256-entry key table.
int key_code(int v) { return (v < 0 || v > 255) ? 0 : v; }

void read_keys(const IniFile& ini, const char* prefix, int first, int last, int* table,
               int key_base) {
  for (int slot = first; slot <= last; ++slot)
    table[slot] = key_code(
        ini.read_int("setup", prefix + std::to_string(slot - key_base), 0));
}

void write_keys(IniFile& ini, const char* prefix, int first, int last, const int* table,
                int key_base) {
  for (int slot = first; slot <= last; ++slot)
    ini.write_int("Setup", prefix + std::to_string(slot - key_base), table[slot]);
}
}  // namespace

IniFile& settings_file() {
  if (!g_ini) g_ini = std::make_unique<IniFile>(app.exe_dir + "yvsetup.ini");
  return *g_ini;
}

void load_settings() {
  g_ini = std::make_unique<IniFile>(app.exe_dir + "yvsetup.ini");
  const IniFile& ini = *g_ini;
  read_keys(ini, "m1key", 1, 3, menu.keys_single, 0);
  read_keys(ini, "m2key", 11, 17, menu.keys_two_first, 0);
  read_keys(ini, "m2key", 21, 27, menu.keys_two_second, 0);
  read_keys(ini, "chw", 30, 39, menu.keys_weapons, 30);
  world.players[1].name = short_string(ini.read_string("setup", "name", w1251("Тумик")));
  menu.edit_fields[9] = short_string(ini.read_string("setup", "name2", "Second player"));
  world.players[1].skin = ini.read_int("setup", "skin", 1);
  world.players[2].skin = ini.read_int("setup", "skin2", 0);
  // Slots 2..8 hold the bots of a local game.
  menu.numofbots = std::clamp(ini.read_int("setup", "numofbots", 0), 0, 7);
  menu.map_name = short_string(ini.read_string("setup", "mapn", "Big map"));
  menu.map_file_name = short_string(ini.read_string("setup", "mapf", "bigmap.yvm"));
  menu.edit_fields[3] = short_string(world.players[1].name);
  // Addresses the program has no built-in value for: empty until set here.
  menu.lobby_server = short_string(ini.read_string("setup", "lobbyserver", ""));
  menu.web_site = short_string(ini.read_string("setup", "website", ""));
  for (int k = 1; k <= 3; ++k) {
    auto& r = menu.sheep_records[k];
    std::string n = std::to_string(k);
    r.nick = short_string(ini.read_string("SheepRecords", "nick" + n, "..."));
    r.score = ini.read_int("SheepRecords", "scores" + n, 0);
    r.code = short_string(ini.read_string("SheepRecords", "code" + n, "0"));
  }
}

void save_options_settings() {
  IniFile& ini = settings_file();
  ini.write_string("Setup", "name", menu.edit_fields[3]);
  ini.write_string("Setup", "name2", menu.edit_fields[9]);
  ini.write_int("Setup", "skin", world.players[1].skin);
  ini.write_int("Setup", "skin2", world.players[2].skin);
  write_keys(ini, "m1key", 1, 3, menu.keys_single, 0);
  write_keys(ini, "chw", 30, 39, menu.keys_weapons, 30);
  write_keys(ini, "m2key", 11, 17, menu.keys_two_first, 0);
  write_keys(ini, "m2key", 21, 27, menu.keys_two_second, 0);
}

void save_game_choice_settings() {
  IniFile& ini = settings_file();
  ini.write_int("setup", "numofbots", menu.numofbots);
  ini.write_string("setup", "mapn", menu.map_name);
  ini.write_string("setup", "mapf", menu.map_file_name);
}

void save_sheep_record(int k) {
  if (k < 0 || k > 3) return;
  IniFile& ini = settings_file();
  const auto& r = menu.sheep_records[k];
  std::string n = std::to_string(k);
  ini.write_string("SheepRecords", "nick" + n, r.nick);
  ini.write_int("SheepRecords", "scores" + n, r.score);
  ini.write_string("SheepRecords", "code" + n, r.code);
}

void clear_sheep_records() {
  IniFile& ini = settings_file();
  for (int k = 1; k <= 3; ++k) {
    std::string n = std::to_string(k);
    ini.write_string("SheepRecords", "nick" + n, "none");
    ini.write_int("SheepRecords", "scores" + n, 0);
    ini.write_string("SheepRecords", "code" + n, "none");
  }
}

void set_key_binding(int slot, int key) {
  int code = key & 0xFFFF;
  if (slot >= 1 && slot <= 6) menu.keys_single[slot] = code;
  else if (slot >= 11 && slot <= 18) menu.keys_two_first[slot] = code;
  else if (slot >= 21 && slot <= 28) menu.keys_two_second[slot] = code;
  else if (slot >= 30 && slot <= 39) menu.keys_weapons[slot] = code;
}
