#pragma once
// The game-command interpreter: local game starts and replay recording and
// playback. Commands, compared exactly and each tested on its own:
//   "begin single" <map file>   start a local game on that map
//   "save replay go" <name>     record into replays/<name> ("" = last.yvr)
//   "save replay stop"          close the recording or playback
//   "load replay go" <name>     play replays/<name> when its map matches
//   "load replay stop"          end playback; the frame then ends the match
#include <string>

void game_command(const std::string& command, const std::string& argument);

// The common start of a local game on a map of the maps folder. False, with
// a message, when the map cannot be opened.
bool start_local_game(const std::string& map_file);

bool replay_is_playing();
bool replay_is_recording();
// The number of bots the frames drive (the map script changes it).
void set_num_bots(int n);
