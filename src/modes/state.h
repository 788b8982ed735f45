#pragma once
// State of the running local game and of the replay (one global instance,
// `game`). Tests reset it with `game = GameState{};` after closing a replay.
#include <cstdio>
#include <string>

constexpr int FRAME_COUNT_WRAP = 2000000000;
constexpr int REPLAY_NAME_RECORD = 255;

// A sheep arena's high score.
struct TSheepRecord {
  std::string nick;
  int score = 0;
  std::string code;
};

struct GameState {
  // -- key bindings: virtual-key codes (0 unbound), indexed by binding slot; the settings file sets them
  int keys_single[7] = {};       // 1 left, 2 jump, 3 right (4..6 never read)
  int keys_two_first[19] = {};   // 11 left, 12 jump, 13 right, 14 aim up, 15 aim down, 16 fire, 17 next
  int keys_two_second[29] = {};  // 21..28, the same order
  int keys_weapons[40] = {};     // 30..39: select weapon 0..9

  // -- the running game
  bool match_running = false;

  // -- the single-game frame (the scoreboard and the chat line are the drawing's)
  std::string own_snapshot;  // this frame's snapshot for the local player

  // -- sheep-mode high scores: 1..3 the arenas, 0 any other map; the settings file holds them
  TSheepRecord sheep_records[4];
  std::string web_site;  // the settings' address shown with a new record

  // -- replay recording and playback (at most one flag set, one file open)
  bool replay_recording = false;
  bool replay_playing = false;
  std::FILE* replay_file = nullptr;
  int replay_player = 0;        // header byte 0 of the replay being played
  std::string replay_names[9];  // 1..8: names last written to the recording
  std::string replay_error;     // why the last replay was refused or ended early
};

extern GameState game;
