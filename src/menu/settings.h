#pragma once
// "yvsetup.ini" in the program's folder: names, skins, key bindings, the
// next game's bots and map, and the sheep-mode records.
#include "platform/ini_file.h"

// Reads every key (defaults for what is missing); writes nothing.
void load_settings();
// The settings file opened by load_settings.
IniFile& settings_file();

// Writers; each throws "Unable to write to <path>" and stops at the failing key.
void save_options_settings();     // options screen "Ok"
void save_game_choice_settings(); // game start and the set-up screens' Cancel
void save_sheep_record(int k);    // k 0..3
void clear_sheep_records();       // "Clear records"

// Stores a key code at a binding slot (1..6, 11..18, 21..28, 30..39).
void set_key_binding(int slot, int key);
