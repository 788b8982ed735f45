#pragma once
// Replay files (".yvr" in the folder "replays"). All numbers are single
// bytes; a text is a length byte and that many Windows-1251 bytes.
//   header: recorder's player number (1..8); text: the map file's checksum
//           in decimal; text: the map file name; the player number again
//   body:   records to the end of the file, each starting with one byte:
//           255 p (1..8) text   name record: player p is called text
//           L (0..254) L bytes  frame record: one packed world snapshot
//                               (every player's movement included)
// Example: recorded by player 1 on "a.yvm" with checksum 513, then one
// frame in which player 1 is named "Ivan":
//   01 03 '5' '1' '3' 05 'a' '.' 'y' 'v' 'm' 01  FF 01 04 'I' 'v' 'a' 'n'  L ...
// The writer never makes a frame of 255 bytes (snapshots stop at 254), so a
// length byte is never a name-record marker.
#include <cstdint>
#include <cstdio>
#include <string>

// "replays/" under the data folder.
std::string replays_folder();
// The default replay "last.yvr" for an empty name; else the bare name given.
// Empty when the name would leave the folder.
std::string replay_path(const std::string& name);

struct ReplayHeader {
  int player = 0;
  uint32_t checksum = 0;
  std::string map_file;
  int last_player = 0;
};
// Checks the header bytes; false with the reason in *error.
bool parse_replay_header(const std::string& bytes, ReplayHeader& out, std::string* error);
std::string encode_replay_header(const ReplayHeader& h);

// Creates the file with its header, taking the place of an old file of that
// name only once the header is on disk; false, with the reason, when it
// cannot (the old file is then as it was).
bool open_replay_for_writing(const std::string& path, const ReplayHeader& h, std::string* error = nullptr);
// Opens a replay and reads and checks its header, touching no game state:
// the file, open at its first record, or null with the reason; *damaged
// tells a file that opened but holds no valid header from one that did not open.
std::FILE* open_replay(const std::string& path, ReplayHeader& out, std::string* error, bool* damaged = nullptr);
// open_replay into the replay file of the game.
bool open_replay_for_reading(const std::string& path, ReplayHeader& out, std::string* error);
void close_replay_file();

// Appends one frame group: the name records of active players whose name
// changed since the last group, then the frame record.
void write_replay_frame(const std::string& frame);
// Appends a name record for player p.
void write_replay_name_record(int p);

enum class ReplayRead { frame, end, damaged };
// Reads the next frame group: name records set the names, the frame goes
// into `frame`. At the end of the file, or on a cut record, playback stops
// ("load replay stop") and `frame` keeps its contents.
ReplayRead read_replay_frame(std::string& frame);
// The rest of a name record after its 255: sets that player's name (a number
// outside 1..8 is read and ignored). False when the file ends inside it.
bool read_replay_name_record();
