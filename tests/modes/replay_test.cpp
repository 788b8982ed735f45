/*
 * Pins down the replay file format in both directions, then plays damaged files through the real
 * load command. A file is a header followed by groups: name records for players whose names
 * changed, then one length-prefixed frame. The two helpers below build those records by hand, so
 * the writer and the reader are compared with independent bytes. Reading reports a frame or the
 * end, and the end also clears the playing flag and raises Esc, which lets the frame loop return
 * to the menu.
 */
#include <gtest/gtest.h>

#include <functional>

#include "menu/state.h"
#include "modes_fixture.h"
#include "net/snapshot.h"
#include "platform/input.h"
#include "platform/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// A name record is the marker 0xFF, the player number, the name length and the name: player 2
// called "ok" gives FF 02 02 6F 6B.
std::string name_record(int p, const std::string& name) {
  return std::string(1, '\xFF') + static_cast<char>(p) + static_cast<char>(name.size()) + name;
}
// The length is a single byte standing where a marker could stand, so a snapshot passed here must
// stay below 255 bytes or its length would read as 0xFF.
std::string frame_record(const std::string& snap) { return static_cast<char>(snap.size()) + snap; }

TEST(ReplayHeader, DocumentedBytesRoundTrip) {
  ReplayHeader h{1, 513, "a.yvm", 1};
  const std::string bytes = encode_replay_header(h);
  // Player, digit count, digits, name length, name and last player: 1 + 1 + 3 + 1 + 5 + 1 = 12
  // bytes. The literals are split because a hex escape would otherwise swallow the digits after
  // it.
  EXPECT_EQ(bytes, std::string("\x01\x03"
                               "513"
                               "\x05"
                               "a.yvm"
                               "\x01",
                               12));
  ReplayHeader back;
  ASSERT_TRUE(parse_replay_header(bytes, back, nullptr));
  EXPECT_EQ(back.player, 1);
  EXPECT_EQ(back.checksum, 513u);
  EXPECT_EQ(back.map_file, "a.yvm");
  EXPECT_EQ(back.last_player, 1);
  // The largest 32-bit checksum must survive as ten digits; one more is refused in the next test.
  ASSERT_TRUE(parse_replay_header(encode_replay_header({3, 4294967295u, "m.yvm", 3}), back, nullptr));
  EXPECT_EQ(back.checksum, 4294967295u);
}

TEST(ReplayHeader, RefusesWhatCannotBeARecording) {
  const struct {
    const char* name;
    // Built with explicit byte counts, since a plain C string would end at the first zero byte.
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"player 0", std::string("\x00\x01"
                               "5"
                               "\x01"
                               "a"
                               "\x01",
                               6)},
      {"player 9", std::string("\x09\x01"
                               "5"
                               "\x01"
                               "a"
                               "\x09",
                               6)},
      {"last player 0", std::string("\x01\x01"
                                    "5"
                                    "\x01"
                                    "a"
                                    "\x00",
                                    6)},
      {"checksum not decimal", std::string("\x01\x02"
                                           "5x"
                                           "\x01"
                                           "a"
                                           "\x01",
                                           7)},
      {"checksum empty", std::string("\x01\x00\x01"
                                     "a"
                                     "\x01",
                                     5)},
      {"checksum above 32 bits", std::string("\x01\x0A"
                                             "4294967296"
                                             "\x01"
                                             "a"
                                             "\x01",
                                             15)},
      {"map in another folder", std::string("\x01\x01"
                                            "5"
                                            "\x06"
                                            "../a.y"
                                            "\x01",
                                            11)},
      {"no map name", std::string("\x01\x01"
                                  "5"
                                  "\x00\x01",
                                  5)},
      {"cut in the map name", std::string("\x01\x01"
                                          "5"
                                          "\x05"
                                          "ab",
                                          6)},
  };
  for (const auto& c : cases) {
    ReplayHeader h;
    std::string why;
    // A caller may pass nullptr for the reason, as the round trip does; when a string is given, a
    // refusal has to fill it.
    EXPECT_FALSE(parse_replay_header(c.bytes, h, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

TEST_F(ModesTest, FrameGroupsCarryNameRecordsOnlyForChangedNames) {
  level.loaded_map_file = MAP;
  game_command("save replay go", "");
  world.slot_active[1] = world.slot_active[2] = true;
  world.players[1].name = "Ivan";
  world.players[2].name = "AIVK 1";
  world.players[3].name = "idle";  // not in play: no record
  // The writer treats a snapshot as opaque bytes, so filler will do; its 30 bytes give a length
  // byte of 0x1E.
  const std::string snap(30, 'x');
  write_replay_frame(snap);
  write_replay_frame(snap);
  world.players[2].name = "Bot";
  write_replay_frame(snap);
  game_command("save replay stop", "");
  // The first group names both active players, the second has no names because nothing changed,
  // and the third repeats player 2 alone.
  const std::string want = header() + name_record(1, "Ivan") + name_record(2, "AIVK 1") + frame_record(snap) +
                           frame_record(snap) + name_record(2, "Bot") + frame_record(snap);
  EXPECT_EQ(read_file(dir + "replays/last.yvr"), want);
}

TEST_F(ModesTest, ReadingBackSetsNamesBeforeTheFrame) {
  // An empty frame is a lone zero length byte. It counts as a frame and must not be taken for the
  // end of the file.
  write_file(dir + "replays/r.yvr", header() + name_record(2, "Petr") + frame_record("abc") + frame_record(""));
  ReplayHeader h;
  ASSERT_TRUE(open_replay_for_reading(dir + "replays/r.yvr", h, nullptr));
  // Opening the file directly bypasses the load command, so the flag is set here for the end of
  // the file to clear.
  game.replay_playing = true;
  std::string frame = "old";
  ASSERT_EQ(read_replay_frame(frame), ReplayRead::frame);
  EXPECT_EQ(frame, "abc");
  EXPECT_EQ(world.players[2].name, "Petr");
  ASSERT_EQ(read_replay_frame(frame), ReplayRead::frame);
  EXPECT_EQ(frame, "");
  EXPECT_EQ(read_replay_frame(frame), ReplayRead::end);
  EXPECT_EQ(frame, "");  // kept
  EXPECT_FALSE(game.replay_playing);
  EXPECT_TRUE(input.keys[VK_ESCAPE]);
}

// Outside input: every damaged or foreign replay either is refused at once
// or plays to a clean end, within a bounded number of frames.
TEST_F(ModesTest, MalformedReplaysAreRefusedOrEndCleanly) {
  // A valid snapshot for the copied map, as the recorder would pack it.
  session.game_mode = MODE_MENU;
  // Started from the menu mode, the game loads the map without recording, so no replay file is
  // open while the snapshot is made.
  game_command("begin single", MAP);
  world.slot_active[1] = true;
  world.players[1].health = 100;
  world.players[1].x = 333;
  collect_world_view();
  const std::string snap = pack_world_snapshot(1, true);
  std::string wrong_map = header();
  // Index 2 skips the player byte and the digit count. Swapping one digit changes the checksum but
  // leaves the header's length and layout alone.
  wrong_map[2] = wrong_map[2] == '9' ? '8' : '9';  // the checksum's first digit

  // In the marker case, 300 bytes of 0xFF read as a name record for player 255 with a 255-byte
  // name, 258 bytes in all. The 42 left start another such record that cannot be completed, so the
  // file ends as damaged.
  const struct {
    const char* name;
    std::string file;
    bool starts;       // the header is accepted and a game starts
    // Shows whether the reader kept its place: "ok" is found only if the bad record before it was
    // skipped by its full length.
    int name_of_2_is;  // 0: untouched, 1: "ok"
    bool damaged;      // ends with the damaged-replay message, or is refused with it
  } cases[] = {
      {"empty file", "", false, 0, true},
      {"header player 0", header(0, 1), false, 0, true},
      {"header player 9", header(9, 9), false, 0, true},
      {"header last byte 0", header(1, 0), false, 0, true},
      {"header cut in the map name", header().substr(0, 6), false, 0, true},
      {"checksum of another map", wrong_map, false, 0, false},
      {"missing map",
       std::string("\x01\x01"
                   "5"
                   "\x07"
                   "gone.ym"
                   "\x01",
                   12),
       false, 0, false},
      {"empty body", header(), true, 0, false},
      {"one good frame", header() + frame_record(snap), true, 0, false},
      {"name record of player 0", header() + name_record(0, "zz") + name_record(2, "ok") + frame_record(snap), true, 1,
       false},
      {"name record of player 9", header() + name_record(9, "zz") + frame_record(snap), true, 0, false},
      {"cut frame", header() + frame_record(snap).substr(0, 10), true, 0, true},
      {"cut name record", header() + name_record(2, "abcdef").substr(0, 5), true, 0, true},
      {"ends after the marker", header() + "\xFF", true, 0, true},
      {"markers to the end", header() + std::string(300, '\xFF'), true, 0, true},
      {"garbage frame is dropped", header() + frame_record(std::string(20, '\x7F')) + frame_record(snap), true, 0,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Names, console lines and the replay error outlive a playback, so without a reset one case
    // could pass on the results of the one before.
    reset_state();
    write_file(dir + "replays/bad.yvr", c.file);
    session.game_mode = MODE_MENU;
    game_command("load replay go", "bad.yvr");
    EXPECT_EQ(session.game_mode == MODE_SINGLE, c.starts);
    EXPECT_EQ(game.replay_playing, c.starts);
    if (!c.starts) {
      EXPECT_EQ(game.replay_file, nullptr);
      // A refusal tells a damaged header from a sound one whose map is missing or has another
      // checksum. The console holds Windows-1251 text, hence the conversion.
      EXPECT_EQ(render.console_lines[1], w1251(c.damaged ? "Реплей повреждён..." : "Нет нужной карты..."));
      EXPECT_EQ(session.game_mode, MODE_MENU);
      continue;
    }
    EXPECT_EQ(render.console_lines[1], w1251("Реплей начался..."));
    // With an empty body, the first world half finds no record and stops playback, and the second
    // ends the match, which makes 2. A playback that never ended would return the cap of 20 and
    // fail.
    EXPECT_LE(run_until_menu(20), 5);
    EXPECT_EQ(session.game_mode, MODE_MENU);
    EXPECT_FALSE(game.replay_playing);
    EXPECT_EQ(game.replay_file, nullptr);
    EXPECT_EQ(session.menu_screen, "gameover");
    // A cut record must not set part of a name: five bytes of "abcdef" leave FF 02 06 and "ab",
    // and player 2 stays unnamed.
    EXPECT_EQ(world.players[2].name, c.name_of_2_is ? "ok" : "");
    // Running out exactly between records is a normal end and leaves no error; running out inside
    // one is damage.
    EXPECT_EQ(!game.replay_error.empty(), c.damaged);
  }
}

}  // namespace
