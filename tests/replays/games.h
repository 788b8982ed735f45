#pragma once
// The recorded games: scripted players and bots driven through the frame
// timer and the window's key and mouse handlers, recorded by the game's own
// recording, and played back through its own playback.
//
// Each frame starts from a known random seed (the game's seed plus the
// frame number), and a probe draw after the frame goes into the digest: a
// frame that draws a number more or fewer than before shows at once.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The seed before the host's dispatcher takes the n-th datagram after its
// frame: a network machine draws from the generator on a join or a respawn.
inline uint32_t host_receipt_seed(int seed, int frame, int n) {
  return static_cast<uint32_t>(seed) * 100003u + 900000u + static_cast<uint32_t>(frame) * 64u +
         static_cast<uint32_t>(n);
}

struct GameScript {
  const char* name;  // the files under tests/replays/data are named after it
  // net_host: the host of a network match, its client's datagrams as they
  // came then (NAME.wire.gz: one per line, "frame from hex bytes", taken
  // after the host's frame of that number; frame 0 is the join)
  enum Kind { single, two_players, sheep, net_host } kind;
  const char* map;  // a map file under tests/replays/data
  int bots;
  int seed;
  int frames;  // frames played before Esc
};

const std::vector<GameScript>& game_scripts();
inline void PrintTo(const GameScript& s, std::ostream* os) { *os << s.name; }

// The settings file of every game folder: names, skins and key bindings.
extern const char* const GAME_SETTINGS;

// A game folder of its own: the pinned maps and a settings file. Removed
// with the object.
class GameFolder {
 public:
  GameFolder();
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

struct Recording {
  std::string replay;  // the file the game recorded ("" for the sheep mode, which records none)
  std::string digest;  // the live game's digest
  std::string error;   // why the game did not run
};

// Plays the script in `folder` from a fresh program state.
Recording play_script(const GameScript& s, const GameFolder& folder);

struct Playback {
  std::string digest;
  std::string error;
};
// Plays `replay` back (its map must be in the folder), digesting every
// frame of the playback until the game is over.
Playback play_back(const std::string& replay, int seed, const GameFolder& folder);

// tests/replays/data/<name>
std::string data_path(const std::string& name);
std::string read_file(const std::string& path);
bool write_file(const std::string& path, const std::string& bytes);
// The digests are kept gzipped; empty for bytes that do not inflate whole.
std::string gzip(const std::string& bytes);
std::string gunzip(const std::string& bytes);
