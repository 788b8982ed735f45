/*
 * Drives whole games through the frame timer and input handlers, returning a digest of the frames
 * and the replay the game recorded, and runs a stored replay through the same digesting.
 * play_script prepares a local game and play_host a network one; both hand over to play_frames,
 * while play_back runs its own loop without input. All of them step the game with timer_event, so
 * live play and playback share one seeding rule. The game's state is global, so a run first stops
 * any recording and resets that state. A GameFolder must exist beforehand, since it supplies the
 * files and starts the headless display.
 */
#include "games.h"

#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "digest.h"
#include "pilot.h"
#include "reach.h"

namespace fs = std::filesystem;

namespace {
// Ends the loop in play_back if a replay fails to finish; the longest script runs at most 702
// frames.
constexpr int MOST_PLAYBACK_FRAMES = 5000;
}  // namespace

// The bindings every script presses (the default settings' keys).
const char* const GAME_SETTINGS =
    "[setup]\n"
    "m1key1=65\nm1key2=87\nm1key3=68\n"
    "chw0=48\nchw1=49\nchw2=50\nchw3=51\nchw4=52\nchw5=53\nchw6=54\nchw7=55\nchw8=56\nchw9=57\n"
    "m2key11=65\nm2key12=87\nm2key13=68\nm2key14=82\nm2key15=70\nm2key16=71\nm2key17=72\n"
    "m2key21=37\nm2key22=38\nm2key23=39\nm2key24=104\nm2key25=101\nm2key26=96\nm2key27=110\n"
    "name=Ivan\nname2=Petr\nskin=1\nskin2=0\nnumofbots=3\n";

namespace {

// One frame-timer event from its own seed, then the probe draw, digested
// while the game goes on (the event that ends it runs the menu's frame too).
void timer_event(int seed, int frame, bool sheep, DigestWriter& digest) {
  // Reseeding per frame keeps one extra draw from shifting the frames after it. Seed 101 at frame
  // 7 gives 101 * 100003 + 7 = 10100310; the unsigned arithmetic may wrap without harm.
  random_seed(static_cast<uint32_t>(seed) * 100003u + static_cast<uint32_t>(frame));
  TimerTimer();
  // Drawn right after the event and before anything else can use the generator, so its value
  // depends on how many draws the event made.
  const int probe = random_int(1 << 30);
  if (reach::in_game()) digest.add(digest_now(probe, sheep));
}

// The script's frames: its pilots' hands, then Esc until the game is over;
// `after_frame` runs after each frame. The digest, or an error.
std::string play_frames(const GameScript& s, const std::vector<Pilot*>& pilots,
                        const std::function<void(int)>& after_frame, std::string& error) {
  Hold was;
  DigestWriter digest;
  // Two frames beyond the script leave room for Esc. With 700 frames, 701 presses it; 702 holds
  // it, which sends no new key event but gives the game one more timer event to finish.
  for (int f = 1; f <= s.frames + 2 && reach::in_game(); ++f) {
    // Starts from what was held before, because pilots change just their own keys and two of them
    // share this one Hold.
    Hold now = was;
    if (f <= s.frames) {
      for (Pilot* p : pilots) p->frame(now);
    } else {
      // A fresh Hold lets go of whatever the pilots still held and puts the mouse back at its
      // default position.
      now = Hold{};
      now.keys.insert(VK_ESCAPE);
    }
    // Input goes in before the timer event, so the frame digested below already reflects it.
    send_events(was, now);
    was = now;
    timer_event(s.seed, f, s.kind == GameScript::sheep, digest);
    // Runs after the digest was taken, so whatever it feeds the game shows up from the next frame
    // on.
    if (after_frame) after_frame(f);
  }
  if (reach::in_game()) error = "the game did not end on Esc";
  return digest.text();
}

struct Datagram {
  int frame;
  std::string from;
  std::vector<uint8_t> bytes;
};

bool read_wire(const std::string& text, std::vector<Datagram>& out) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // A new stream per line keeps std::hex from leaking into the next frame number, where "12"
    // would be read as 18.
    std::istringstream l(line);
    Datagram d;
    // A blank line fails here and rejects the whole text. "12 a 01 C7" gives frame 12, sender "a"
    // and the bytes 1 and 199.
    if (!(l >> d.frame >> d.from)) return false;
    unsigned v;
    while (l >> std::hex >> v) d.bytes.push_back(static_cast<uint8_t>(v));
    out.push_back(d);
  }
  return !out.empty();
}

// The host alone: its player scripted as then, what the client sent then
// handed to its transport after the same frames.
Recording play_host(const GameScript& s, const GameFolder& folder) {
  Recording r;
  std::vector<Datagram> wire;
  // A missing file needs no check of its own: it reads as an empty string, inflates to an empty
  // string, and read_wire refuses text without datagrams.
  if (!read_wire(gunzip(read_file(data_path(std::string(s.name) + ".wire.gz"))), wire)) {
    r.error = std::string("no datagrams kept for ") + s.name;
    return r;
  }
  game_command("save replay stop", "");
  reach::reset(folder.dir());
  // Removed so that the file read at the end cannot be one left by an earlier run in the same
  // folder.
  fs::remove(folder.dir() + "replays/last.yvr");
  TBlackUDP udp;
  // Discards outgoing datagrams and returns true, so the host runs with no peer.
  udp.set_transmit([](const std::string&, int, const uint8_t*, size_t) { return true; });
  // The host's sequences as they were, so the kept acknowledgements match them.
  for (const Datagram& d : wire)
    if (d.bytes.size() == 6 && d.bytes[0] == 0x01 && d.bytes[1] == 0xC7) {
      // The number is stored low byte first: 10 27 00 00 in hex is 10000. Widening each byte to
      // uint32_t before shifting avoids overflowing int on the top byte. The break makes the first
      // matching datagram decide.
      udp.next_sequence =
          uint32_t{d.bytes[2]} | uint32_t{d.bytes[3]} << 8 | uint32_t{d.bytes[4]} << 16 | uint32_t{d.bytes[5]} << 24;
      break;
    }
  // The game now holds a pointer to a local object, so each return below must first lend nullptr.
  reach::lend_transport(&udp);
  udp.set_active(true);
  random_seed(static_cast<uint32_t>(s.seed));
  reach::host_match(s.map, "Arena", "Host");
  if (reach::game_mode() != MODE_NET_MATCH || !reach::in_game()) {
    reach::lend_transport(nullptr);
    r.error = std::string("the match on ") + s.map + " did not start";
    return r;
  }
  size_t next = 0;
  // next lives outside the lambda, so each call resumes where the last stopped. The loop ends at
  // the first datagram with a later frame, so the file must be in frame order. n restarts at 0 per
  // call, giving datagrams of one frame different seeds.
  auto receive_up_to = [&](int frame) {
    for (int n = 0; next < wire.size() && wire[next].frame <= frame; ++next, ++n) {
      random_seed(host_receipt_seed(s.seed, frame, n));
      udp.receive_datagram(wire[next].bytes.data(), wire[next].bytes.size(), wire[next].from, NET_PORT);
    }
  };
  // Delivers the datagrams kept under frame 0 before the first timer event.
  receive_up_to(0);
  Pilot pilot(static_cast<uint32_t>(s.seed), MOUSE_KEYS, true);
  r.digest = play_frames(s, {&pilot}, receive_up_to, r.error);
  reach::lend_transport(nullptr);
  r.replay = read_file(folder.dir() + "replays/last.yvr");
  return r;
}

}  // namespace

const std::vector<GameScript>& game_scripts() {
  // Columns are name, kind, map, bots, seed and frames. The name is also the stem of the data
  // files, and changing an entry's seed or length changes its digest, so its kept files must then
  // be recorded again.
  static const std::vector<GameScript> all = {
      {"single_arena", GameScript::single, "arena.yvm", 3, 101, 700},
      {"single_m094", GameScript::single, "m094.yvm", 2, 202, 700},
      {"single_bigmap", GameScript::single, "bigmap.yvm", 3, 620, 600},
      {"single_takep", GameScript::single, "takep.yvm", 4, 612, 600},
      {"two_players_arena", GameScript::two_players, "arena.yvm", 2, 303, 700},
      {"sheep_arena1", GameScript::sheep, "sheep1.yvm", 0, 404, 700},
      {"net_match_arena", GameScript::net_host, "arena.yvm", 0, 505, 700},
  };
  return all;
}

std::string data_path(const std::string& name) { return std::string(SOURCE_DIR) + "/tests/replays/data/" + name; }

std::string read_file(const std::string& path) {
  // A file that cannot be opened yields an empty string, which callers treat as missing.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

std::string gzip(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);  // the gzip wrapper: zcat reads it
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH completes; the
  // string is then cut to the bytes really written.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string gunzip(const std::string& bytes) {
  z_stream z{};
  inflateInit2(&z, 15 + 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buf[1 << 16];
  int rc = Z_OK;
  // Inflates in pieces of 65536 bytes, so 150000 bytes take three passes. Truncated or empty input
  // ends the loop too, as inflate reports Z_BUF_ERROR once it can make no progress, and the
  // partial output is then dropped.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::string();
}

GameFolder::GameFolder() {
  // The process id keeps test processes running side by side apart. Two objects alive in one
  // process would share the folder, so use one at a time. The trailing slash matters, as paths are
  // built by plain concatenation.
  dir_ = (fs::temp_directory_path() / ("replays_test_" + std::to_string(::getpid()))).string() + "/";
  fs::remove_all(dir_);
  fs::create_directories(dir_ + "maps/sheeps");
  fs::create_directories(dir_ + "replays");
  // Several scripts share arena.yvm; without overwrite_existing the second copy would throw.
  for (const GameScript& s : game_scripts())
    fs::copy_file(data_path(s.map), dir_ + (s.kind == GameScript::sheep ? "maps/sheeps/" : "maps/") + s.map,
                  fs::copy_options::overwrite_existing);
  write_file(dir_ + "yvsetup.ini", GAME_SETTINGS);
  display_use_headless(true);
  std::string error;
  display_start(&error);
}

GameFolder::~GameFolder() {
  // Recording stops before the folder it writes into is deleted.
  game_command("save replay stop", "");
  display_stop();
  fs::remove_all(dir_);
}

Recording play_script(const GameScript& s, const GameFolder& folder) {
  if (s.kind == GameScript::net_host) return play_host(s, folder);
  Recording r;
  game_command("save replay stop", "");
  reach::reset(folder.dir());
  fs::remove(folder.dir() + "replays/last.yvr");
  // Seeded before the game begins, so draws made while it starts repeat as well; timer_event takes
  // over from frame 1.
  random_seed(static_cast<uint32_t>(s.seed));
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    world.players[p].skill = 5;               // the best bots: a fight soon
    // Alternates the teams: players 1, 2, 3 and 4 get 1, 2, 1 and 2.
    reach::team_choice(p) = 1 + (p - 1) % 2;  // on a team map
  }
  const bool sheep = s.kind == GameScript::sheep;
  if (sheep)
    reach::begin_sheep(s.map);
  else
    reach::begin_single(s.map, s.bots, s.kind == GameScript::two_players, 0);
  if (!reach::in_game()) {
    r.error = std::string("the game on ") + s.map + " did not start";
    return r;
  }
  const bool two = s.kind == GameScript::two_players;
  Pilot first(static_cast<uint32_t>(s.seed), two ? FIRST_KEYS : MOUSE_KEYS, !two);
  // The seed differs by one so the two pilots do not make identical choices. Building this pilot
  // when it is not used has no effect on the game, since its dice are its own.
  Pilot second(static_cast<uint32_t>(s.seed) + 1, SECOND_KEYS, false);
  std::vector<Pilot*> pilots{&first};
  if (two) pilots.push_back(&second);
  r.digest = play_frames(s, pilots, {}, r.error);
  if (!sheep) r.replay = read_file(folder.dir() + "replays/last.yvr");
  return r;
}

Playback play_back(const std::string& replay, int seed, const GameFolder& folder) {
  Playback out;
  game_command("save replay stop", "");
  reach::reset(folder.dir());
  write_file(folder.dir() + "replays/played.yvr", replay);
  random_seed(static_cast<uint32_t>(seed));
  reach::load_replay("played.yvr");
  // Success is judged by the mode alone, so this one check serves replays of two-player and
  // network games too.
  if (reach::game_mode() != MODE_SINGLE) {
    out.error = "the replay did not start";
    return out;
  }
  DigestWriter digest;
  // Frames count from 1 with the caller's seed, as in play_frames, so each frame gets the seed it
  // had in live play.
  for (int f = 1; reach::game_mode() == MODE_SINGLE && f <= MOST_PLAYBACK_FRAMES; ++f)
    timer_event(seed, f, false, digest);
  if (reach::game_mode() == MODE_SINGLE) out.error = "the playback did not end";
  out.digest = digest.text();
  return out;
}
