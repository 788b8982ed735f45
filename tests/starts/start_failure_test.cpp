// Every way a game starts, against every way a start can fail: a map that
// is missing or that the loader refuses changes nothing (screen, mode, menu
// flag, the level in memory, the last recording) and says why, each time;
// a settings file or a recording that cannot be written is shown and the
// game starts all the same, with both files as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "level/map_file.h"
#include "level/map_list.h"
#include "menu/menu_fixture.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "modes/net_match.h"
#include "modes/prepare.h"
#include "modes/replay.h"
#include "modes/script.h"
#include "modes/state.h"
#include "net/match.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "net/transport_state.h"
#include "netmatch/netmatch_fixture.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "world/map_entry.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr const char* HOST = "10.0.0.1";
constexpr const char* PEER = "10.0.0.7";
constexpr const char* GOOD = "arena.yvm";
constexpr const char* OLD_RECORDING = "an older recording";
constexpr const char* OLD_SETTINGS = "[setup]\r\nnumofbots=2\r\nmapn=Arena\r\nmapf=arena.yvm\r\n";

enum Failure { missing_map, refused_map, settings_unwritable, recording_unwritable };
const char* const failure_names[] = {"missing map", "refused map", "settings not writable", "recording not writable"};

// A read-only folder for one of the two files: its temporary cannot be made.
const char* g_unwritable = nullptr;
int create_unless_unwritable(const char* path) {
  if (g_unwritable && std::strstr(path, g_unwritable)) return errno = EROFS, -1;
  return real_file_write_ops().create(path);
}

// The red notice over the game, or the one on the menu screen.
std::string shown() { return error_notice() + menu.menu_notice; }

Bytes encoded(const NetMessage& m) {
  uint8_t buf[600];
  const size_t n = encode_message(m, buf, sizeof buf);
  EXPECT_GT(n, 0u);
  return Bytes(buf, buf + n);
}

struct StartFailureTest : MenuTest {
  FakeTransport t;

  void go() { click_button(460, 450); }
  void put_replay(const std::string& bytes) { write_file(dir + "replays/r.yvr", bytes); }
  void SetUp() override {
    MenuTest::SetUp();
    fs::create_directories(dir + "maps/sheeps");
    copy_shipped_map(GOOD);
    fs::copy_file(std::string(GAME_DIR) + "/maps/" + GOOD, dir + "maps/sheeps/" + GOOD);
    // Cut inside the cell layers: listed, but refused by the loader.
    const std::string whole = read_file(dir + "maps/" + GOOD);
    write_file(dir + "maps/cut.yvm", whole.substr(0, 200));
    write_file(dir + "maps/sheeps/cut.yvm", whole.substr(0, 200));
    transport.bnet = t.udp.get();
    netmatch.net_profile = 1;
    file_write_ops = real_file_write_ops();
    file_write_ops.create = create_unless_unwritable;
    set_headless_answer([](const std::string&, const std::string&) { return true; });
  }
  void TearDown() override {
    g_unwritable = nullptr;
    file_write_ops = real_file_write_ops();
    set_headless_answer({});
    close_replay_file();
    transport.bnet = nullptr;
    MenuTest::TearDown();
  }

  // The machine as a player finds it: a level from an earlier game in
  // memory, an earlier recording and the settings on disk.
  void earlier_game() {
    write_file(dir + "yvsetup.ini", OLD_SETTINGS);
    load_settings();
    MapData m;
    ASSERT_TRUE(check_start_map(GOOD, false, m));
    open_map_data(m, GOOD);
    prepare_level();
    write_file(dir + "replays/last.yvr", OLD_RECORDING);
  }

  void receive(const Bytes& payload, const std::string& from) {
    dispatch_payload(payload.data(), payload.size(), from, NET_PORT);
  }
  void duel_request(const std::string& map) {
    NetMessage m;
    m.type = msg_duel_request;
    m.text = "Ann%05";
    m.map_file = map;
    m.checksum = map_file_checksum(map).value_or(0);
    m.game_speed = 1;
    m.frag_limit_index = 1;
    // One address is heard again only a few seconds after its last request.
    for (int i = 0; i < 45; ++i) t.udp->on_resend_timer();
    receive(encoded(m), PEER);
  }
  void join_and_first_snapshot(const std::string& map) {
    menu.edit_fields[EDIT_ADDRESS] = HOST;
    join_server();
    NetMessage join;
    join.type = msg_game_event;
    join.sub_code = ge_join;
    join.slot = 3;
    join.text = map;
    receive(encoded(join), HOST);
    NetMessage snap;
    snap.type = msg_snapshot;
    snap.slot = 3;
    snap.text = "\x01";
    receive(encoded(snap), HOST);
  }
  void run_script(const std::string& text) {
    std::memset(level.script_text, ' ', 1001);
    std::memcpy(level.script_text + 1, text.data(), text.size());
    level.script_len = static_cast<int>(text.size());
    run_map_script();
  }
};

struct StartPath {
  const char* name;
  // Puts the machine where this start is made from.
  std::function<void(StartFailureTest&)> arrange;
  // The start, on the map of that name.
  std::function<void(StartFailureTest&, const std::string& map)> start;
  std::function<bool()> started;
  bool writes_settings, records;
};

// What a failed start must leave as it was.
struct Snapshot {
  int game_mode;
  bool menu_active;
  std::string screen, loaded_map, recording, settings;
  int spawn_count, local_player;
  std::vector<int32_t> cells;

  static Snapshot take(const std::string& dir) {
    Snapshot s{session.game_mode,
               session.menu_active,
               session.menu_screen,
               level.loaded_map_file,
               "",
               "",
               level.spawn_count,
               world.local_player,
               {}};
    std::ifstream r(dir + "replays/last.yvr", std::ios::binary), i(dir + "yvsetup.ini", std::ios::binary);
    s.recording.assign(std::istreambuf_iterator<char>(r), {});
    s.settings.assign(std::istreambuf_iterator<char>(i), {});
    for (int cx = -10; cx <= 200; ++cx)
      for (int cy = -10; cy <= 110; ++cy) s.cells.push_back(level.map_cells.get(cx, cy, 0));
    return s;
  }
};

void expect_same(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.game_mode, b.game_mode);
  EXPECT_EQ(a.menu_active, b.menu_active);
  EXPECT_EQ(a.screen, b.screen);
  EXPECT_EQ(a.loaded_map, b.loaded_map);
  EXPECT_EQ(a.spawn_count, b.spawn_count);
  EXPECT_EQ(a.local_player, b.local_player);
  EXPECT_TRUE(a.cells == b.cells) << "the level in memory changed";
  EXPECT_EQ(a.recording, b.recording);
  EXPECT_EQ(a.settings, b.settings);
}

// A set-up screen showing a chosen map, and its start button pressed with
// the map's file in the field the screen starts from.
std::function<void(StartFailureTest&)> screen_with_map(const char* screen, std::string* shown_name) {
  return [screen, shown_name](StartFailureTest&) {
    session.menu_screen = screen;
    *shown_name = "Map";
  };
}
std::function<void(StartFailureTest&, const std::string&)> go_on(std::string* file_field) {
  return [file_field](StartFailureTest& t, const std::string& map) {
    *file_field = map;
    t.go();
  };
}

const StartPath kPaths[] = {
    {"GO!!! of the single game", screen_with_map("single", &session.map_name), go_on(&session.map_file_name),
     [] { return session.game_mode == MODE_SINGLE && !session.menu_active; }, true, true},
    {"Go!!! of the two-player game", screen_with_map("single2", &session.map_name), go_on(&session.map_file_name),
     [] { return session.game_mode == MODE_TWO_PLAYERS && !session.menu_active; }, true, true},
    {"GO!!! of the sheep game", screen_with_map("sheep", &menu.sheep_map_name), go_on(&menu.sheep_map_file),
     [] { return session.game_mode == MODE_SHEEP && world.sheep_mode; }, false, false},
    {"replay playback",
     [](StartFailureTest&) {
       session.menu_screen = "replays";
       menu.replay_selected = "r.yvr";
     },
     [](StartFailureTest& t, const std::string& map) {
       ReplayHeader h;
       h.player = h.last_player = 1;
       h.map_file = map;
       h.checksum = map_file_checksum(map).value_or(0);
       t.put_replay(encode_replay_header(h));
       t.go();
     },
     [] { return session.game_mode == MODE_SINGLE && game.replay_playing; }, false, false},
    {"the map script's level load",
     [](StartFailureTest&) {
       // A single game running on the earlier level.
       session.game_mode = MODE_SINGLE;
       session.menu_active = false;
       session.menu_screen = "single";
     },
     [](StartFailureTest& t, const std::string& map) { t.run_script("yl " + map); },
     [] { return script.level_loaded && level.loaded_map_file != "arena.yvm"; }, false, false},
    {"Create server", [](StartFailureTest&) { session.menu_screen = "multi"; },
     [](StartFailureTest&, const std::string& map) {
       session.map_file_name = map;
       create_server();
     },
     [] { return session.game_mode == MODE_NET_MATCH && netmatch.net_started; }, false, true},
    {"a client's first snapshot", [](StartFailureTest&) { session.menu_screen = "multi"; },
     [](StartFailureTest& t, const std::string& map) { t.join_and_first_snapshot(map); },
     [] { return session.game_mode == MODE_NET_MATCH && netmatch.net_started && world.local_player == 3; }, false,
     true},
    {"accepting a duel", [](StartFailureTest&) { session.menu_screen = "multilogged"; },
     [](StartFailureTest& t, const std::string& map) { t.duel_request(map); },
     [] { return session.game_mode == MODE_DUEL && world.local_player == 1; }, false, true},
    {"the duel's acceptance at the requester", [](StartFailureTest&) { session.menu_screen = "multilogged"; },
     [](StartFailureTest& t, const std::string& map) {
       session.map_file_name = map;
       send_duel_request(PEER);
       NetMessage m;
       m.type = msg_duel_accept;
       m.text = "Ann%05";
       t.receive(encoded(m), PEER);
     },
     [] { return session.game_mode == MODE_DUEL && world.local_player == 2; }, false, true},
};

}  // namespace

TEST_F(StartFailureTest, EveryStartAgainstEveryFailure) {
  // The script's level load of a map with the earlier map's name would be
  // no change; it loads the other good map, so a start can be told apart.
  copy_shipped_map("m094.yvm");
  for (const StartPath& path : kPaths) {
    for (Failure f : {missing_map, refused_map, settings_unwritable, recording_unwritable}) {
      SCOPED_TRACE(std::string(path.name) + " x " + failure_names[f]);
      reset_game_state();
      paths.exe_dir = dir;
      level.data_folder = dir;
      session.game_mode = MODE_MENU;
      session.menu_active = true;
      session.local_game_started = true;
      transport.bnet = t.udp.get();
      netmatch.net_profile = 1;
      g_unwritable = nullptr;
      earlier_game();
      path.arrange(*this);
      const bool by_script = std::string(path.name).find("script") != std::string::npos;
      const std::string good = by_script ? "m094.yvm" : GOOD;
      const std::string map = f == missing_map ? "gone.yvm" : f == refused_map ? "cut.yvm" : good;
      if (f == settings_unwritable) g_unwritable = "yvsetup.ini";
      if (f == recording_unwritable) g_unwritable = "last.yvr";
      const Snapshot before = Snapshot::take(dir);
      t.out.clear();

      for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        reset_errors();
        menu.menu_notice.clear();
        path.start(*this, map);
        release();
        const Snapshot after = Snapshot::take(dir);
        if (f == missing_map || f == refused_map) {
          EXPECT_FALSE(path.started());
          expect_same(before, after);
          EXPECT_NE(shown().find(map), std::string::npos) << shown();
          continue;
        }
        // Not writable: the game is on, and says what it could not write.
        EXPECT_TRUE(path.started());
        if (f == settings_unwritable) {
          EXPECT_EQ(after.settings, before.settings);
        }
        if (f == recording_unwritable) {
          EXPECT_EQ(after.recording, before.recording);
        }
        const bool expect_notice = f == settings_unwritable ? path.writes_settings : path.records;
        EXPECT_EQ(!shown().empty(), expect_notice) << shown();
        break;
      }
    }
  }
}

// The client whose map is refused hands its slot back to the host.
TEST_F(StartFailureTest, AClientThatCannotOpenTheHostsMapLeavesTheMatch) {
  earlier_game();
  session.menu_screen = "multi";
  join_and_first_snapshot("cut.yvm");
  const auto to_host = t.messages_to(HOST);
  ASSERT_FALSE(to_host.empty());
  EXPECT_EQ(to_host.back().type, msg_game_event);
  EXPECT_EQ(to_host.back().sub_code, ge_leave);
  EXPECT_EQ(to_host.back().slot, 3);
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_TRUE(session.menu_active);
  // A later snapshot of that match starts nothing.
  NetMessage snap;
  snap.type = msg_snapshot;
  snap.slot = 3;
  snap.text = "\x01";
  receive(encoded(snap), HOST);
  EXPECT_EQ(session.game_mode, MODE_MENU);
}
