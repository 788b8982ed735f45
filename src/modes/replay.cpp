/*
 * Records a match to a replay file and plays it back. A file is opened with its header written or
 * checked first, then frame groups are appended or read one at a time through game.replay_file.
 * Recording and playback share that one handle, so opening either closes whatever was open. A
 * failed write or a damaged record leaves its text in game.replay_error, shows it, and stops
 * through game_command.
 */
#include "modes/replay.h"

#include <cstdio>

#include "level/state.h"
#include "modes/commands.h"
#include "modes/state.h"
#include "platform/byte_reader.h"
#include "platform/files.h"
#include "platform/text.h"
#include "render/messages.h"
#include "world/state.h"

std::string replays_folder() { return level.data_folder + "replays/"; }

// The empty result for a refused name makes both open functions fail with a reason instead of
// touching a file.
std::string replay_path(const std::string& name) {
  if (name.empty()) return replays_folder() + "last.yvr";
  // A bare file name only: the name may come from a list or another machine.
  if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
      name.find('\0') != std::string::npos)
    return {};
  return replays_folder() + name;
}

namespace {

// Ten digits hold every 32-bit value and cannot overflow the 64-bit sum: 4294967295 passes,
// 4294967296 is refused. `out` is set only on success.
bool parse_decimal(const std::string& s, uint32_t& out) {
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > UINT32_MAX) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool player_number_ok(int p) { return p >= 1 && p <= MAX_ACTIVE_PLAYERS; }

// The length goes out as one byte, so the text is cut by short_string before its size is taken.
void put_text(std::string& out, const std::string& s) {
  std::string t = short_string(s);
  out += static_cast<char>(t.size());
  out += t;
}

// Writes all of `bytes` or stops the recording with a message.
void write_bytes(const std::string& bytes) {
  if (!game.replay_file) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), game.replay_file) == bytes.size()) return;
  game.replay_error = w1251("Не удалось записать реплей...");
  add_message(game.replay_error);
  game_command("save replay stop", "");
}

// One byte of the file, or -1 at its end.
int read_byte() { return std::fgetc(game.replay_file); }

// Reads the length byte, then that many bytes. A length of 0 is a valid empty text; false means
// the file ended first, and `out` may then hold a partial text.
bool read_text(std::FILE* f, std::string& out) {
  int n = std::fgetc(f);
  if (n < 0) return false;
  out.resize(static_cast<size_t>(n));
  return n == 0 || std::fread(out.data(), 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
}

}  // namespace

// All fields are read before the one check for a short header. `out` is assigned only after every
// test passes, so a refused header leaves the caller's copy alone.
bool parse_replay_header(const std::string& bytes, ReplayHeader& out, std::string* error) {
  ByteReader r(bytes);
  ReplayHeader h;
  h.player = r.u8();
  std::string checksum = r.pstring();
  h.map_file = r.pstring();
  h.last_player = r.u8();
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (r.failed()) return fail("the header is cut short");
  if (!player_number_ok(h.player) || !player_number_ok(h.last_player)) return fail("the player number is outside 1..8");
  if (!parse_decimal(checksum, h.checksum)) return fail("the checksum is not a decimal number");
  // The explicit length 3 keeps the zero byte in the search set; without it the string would end
  // before that byte.
  if (h.map_file.empty() || h.map_file == "." || h.map_file == ".." ||
      h.map_file.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    return fail("the map name is not a bare file name");
  out = h;
  return true;
}

std::string encode_replay_header(const ReplayHeader& h) {
  std::string out;
  out += static_cast<char>(h.player);
  put_text(out, std::to_string(h.checksum));
  put_text(out, h.map_file);
  out += static_cast<char>(h.last_player);
  return out;
}

// Clearing the pointer makes a second call harmless, and a null pointer is what write_bytes and
// read_replay_frame take as no replay.
void close_replay_file() {
  if (game.replay_file) std::fclose(game.replay_file);
  game.replay_file = nullptr;
}

// Whatever replay was open is closed first, even when the new path is then refused.
bool open_replay_for_writing(const std::string& path, const ReplayHeader& h, std::string* error) {
  close_replay_file();
  if (path.empty()) {
    if (error) *error = "not a plain file name";
    return false;
  }
  // The header takes the old file's place whole or not at all; the frames
  // are then appended to it.
  if (!write_file_atomic(path, encode_replay_header(h), error)) return false;
  game.replay_file = std::fopen(path.c_str(), "ab");
  if (!game.replay_file && error) *error = path + ": cannot be opened for writing";
  return game.replay_file != nullptr;
}

// The caller owns the returned file and must close it. On a bad header it is closed here.
std::FILE* open_replay(const std::string& path, ReplayHeader& out, std::string* error, bool* damaged) {
  if (damaged) *damaged = false;
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  // The header is at most 1 + 256 + 256 + 1 bytes; read it field by field.
  std::string bytes;
  int p = std::fgetc(f);
  std::string checksum, map;
  bool ok = p >= 0 && read_text(f, checksum) && read_text(f, map);
  int last = ok ? std::fgetc(f) : -1;
  // A file cut inside the header leaves `bytes` empty, so the parser below reports it as cut
  // short; a whole one is rebuilt in the written form and checked there.
  if (ok && last >= 0) {
    bytes += static_cast<char>(p);
    put_text(bytes, checksum);
    put_text(bytes, map);
    bytes += static_cast<char>(last);
  }
  if (!parse_replay_header(bytes, out, error)) {
    std::fclose(f);
    if (damaged) *damaged = true;
    return nullptr;
  }
  return f;
}

// The current replay file is closed only once the new one has a valid header, so a failed open
// leaves it in place.
bool open_replay_for_reading(const std::string& path, ReplayHeader& out, std::string* error) {
  std::FILE* f = open_replay(path, out, error);
  if (!f) return false;
  close_replay_file();
  game.replay_file = f;
  return true;
}

void write_replay_name_record(int p) {
  if (!player_number_ok(p)) return;
  std::string rec;
  rec += static_cast<char>(REPLAY_NAME_RECORD);
  rec += static_cast<char>(p);
  put_text(rec, world.players[p].name);
  write_bytes(rec);
}

// Name records go before the frame, so playback has the new names set when it gets the snapshot.
// game.replay_names holds the name last written for each player, which keeps unchanged names out
// of the file.
void write_replay_frame(const std::string& frame) {
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    if (!world.slot_active[p] || world.players[p].name == game.replay_names[p]) continue;
    write_replay_name_record(p);
    game.replay_names[p] = world.players[p].name;
  }
  // Snapshots stay within 254 bytes; a longer frame could not be read back.
  if (frame.size() > static_cast<size_t>(REPLAY_NAME_RECORD - 1)) return;
  static std::string rec;  // kept: no allocation per frame
  rec.assign(1, static_cast<char>(frame.size()));
  rec += frame;
  write_bytes(rec);
}

// The replay file must be open and its marker byte already consumed.
bool read_replay_name_record() {
  int p = read_byte();
  std::string name;
  if (p < 0 || !read_text(game.replay_file, name)) return false;
  // A foreign player number is read whole and ignored, to stay in step.
  if (player_number_ok(p)) world.players[p].name = name;
  return true;
}

// Only an end before the group's first byte is a normal end, which stops without a message. A file
// that ends after a name record, with no frame following, counts as damaged.
ReplayRead read_replay_frame(std::string& frame) {
  if (!game.replay_file) return ReplayRead::end;
  int b = read_byte();
  if (b < 0) {
    game_command("load replay stop", "");
    return ReplayRead::end;
  }
  bool damaged = false;
  // Several name records may precede one frame. Once the loop ends undamaged, b is the frame's
  // length.
  while (b == REPLAY_NAME_RECORD && !damaged) {
    damaged = !read_replay_name_record();
    if (!damaged) b = read_byte();
    damaged = damaged || b < 0;
  }
  static std::string bytes;  // kept: no allocation per frame
  if (!damaged) {
    bytes.resize(static_cast<size_t>(b));
    // A length of 0 reads nothing and is returned as an empty frame.
    damaged = b > 0 && std::fread(bytes.data(), 1, bytes.size(), game.replay_file) != bytes.size();
  }
  if (damaged) {
    game.replay_error = w1251("Реплей повреждён...");
    add_message(game.replay_error);
    game_command("load replay stop", "");
    return ReplayRead::damaged;
  }
  // Copied only after a complete read, so a cut record never reaches the caller's frame.
  frame.assign(bytes);
  return ReplayRead::frame;
}
