#pragma once
// The game-command interpreter: local game starts and replay recording and
// playback. Commands, compared exactly and each tested on its own:
//   "begin single" <map file>   start a local game on that map
//   "save replay go" <name>     record into replays/<name> ("" = last.yvr)
//   "save replay stop"          close the recording or playback
//   "load replay go" <name>     play replays/<name> when its map matches
//   "load replay stop"          end playback; the frame then ends the match
//
// Every start is all or nothing: what can fail (the map there and accepted,
// a replay's header and map) is checked before anything changes, and a
// start that cannot happen changes nothing and shows why. A settings file or
// a recording that cannot be written is shown, and the game goes on.
#include <string>

#include "level/map_file.h"

void game_command(const std::string& command, const std::string& argument);

// The folder a local start reads its map from: the sheep arenas' while the
// menu shows the sheep screen (its games, and their script's level loads).
bool maps_from_sheep_folder();

// The reset every game start runs (view, round, effects, the simulation
// flag, the running match), ending with the checked map in the level.
void start_round(const MapData& map, const std::string& map_file, bool simulate_all);
// The common start of a local game on a checked map.
void start_local_game(const MapData& map, const std::string& map_file);
// The same after check_start_map; false, with nothing changed, when the map
// cannot be used.
bool start_local_game(const std::string& map_file);

// "begin single" as game mode `mode` runs it: the mode becomes `mode` only
// once the map is known to be good, and 5 when the game has started (the
// two-player and sheep starts set their own afterwards). False, with
// nothing changed and the reason shown, when the map cannot be used.
bool begin_single(const std::string& map_file, int mode);
// The same on a map already checked.
void begin_single_on(const MapData& map, const std::string& map_file, int mode);

bool replay_is_playing();
bool replay_is_recording();
// The number of bots the frames drive (the map script changes it).
void set_num_bots(int n);
