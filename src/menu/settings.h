#pragma once
// "yvsetup.ini" in the program's folder: names, skins, key bindings, the
// next game's bots and map, and the sheep-mode records.
#include "platform/ini_file.h"

// Reads the file once and every key from it (defaults for what is missing);
// writes nothing.
void load_settings();
// The settings file opened by load_settings.
IniFile& settings_file();

// Writers: each writes its keys at once, all or none. A failure ("Unable to
// write to <path>: <reason>") is shown on screen every time and never stops
// the caller: false then, and the file is as it was.
bool save_options_settings();      // options screen "Ok"
bool save_game_choice_settings();  // game start and the set-up screens' Cancel
bool save_sheep_record(int k);     // k 0..3
bool clear_sheep_records();        // "Clear records"

// Stores a key code at a binding slot (1..6, 11..18, 21..28, 30..39).
void set_key_binding(int slot, int key);
