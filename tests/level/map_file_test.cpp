/*
 * Exercises the map loader, the header reader, open_map, the button mounting rule and the compiler
 * for map sources. Most tests compile a short source, sometimes alter the MapData or the encoded
 * bytes, load the result and read the global level back. The fixture gives each of its tests a
 * default level and world and an empty folder, but loads within one test share the same level, and
 * the label and refusal tests depend on that. The compiler tests at the end do without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "level/map_file.h"
#include "level/state.h"
#include "level_fixture.h"
#include "menu/state.h"
#include "world/map_entry.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// 5 columns by 3 rows, every cell different, so a swap of rows and columns
// or of the two layers shows at once.
const char* kLopsided = R"(# a lopsided fixture
category ctf
decoration 100
back 150
respawn 1
teams 2
team_scoring 1
name Lopsided
author Тест
about five by three
script / a comment line
script a
script :5 b
legend1 A 60
legend1 B 61
legend1 C 62
legend1 D 63
legend1 E 64
legend1 F 65
legend1 G 66
legend1 I 67
legend1 J 68
legend1 K 69
layer1
S=#AB
CDEFG
#IJK|
end
layer2
12345
67812
34567
end
door 4 2 1 7 3
button 1 1 2 3 1
teleport 0 0 4 2
jumppad 3 1 90 60
waypoint 300 100
waypoint 5 65535
)";

// The loader writes into globals, so they are replaced before each test; dir ends in a slash and
// file names are appended to it directly.
class MapFile : public ::testing::Test {
 protected:
  void SetUp() override {
    level = LevelState{};
    world = WorldState{};
    dir = temp_dir("mapfile");
  }
  std::string dir;
};

// Goes through encode_map, a real file and load_map. A mistake made alike in encoder and loader
// would cancel out here, which is why the next test compares raw bytes.
TEST_F(MapFile, GoldenRoundTripFillsEveryGlobal) {
  const MapData m = compile_or_die(kLopsided);
  write_file(dir + "lop.yvm", encode_map(m));
  ASSERT_TRUE(load_map(dir + "lop.yvm")) << last_map_error();

  EXPECT_EQ(level.loaded_map_file, "lop.yvm");
  EXPECT_EQ(level.decoration_style, 1);     // 100 reads as 1
  EXPECT_EQ(level.default_back_code, 201);  // 200 or less means the first texture
  EXPECT_TRUE(level.map_respawn_flag);
  EXPECT_EQ(level.team_count, 2);
  EXPECT_TRUE(level.team_game);
  EXPECT_TRUE(level.team_scoring);
  EXPECT_EQ(level.map_info[1], "Lopsided");
  EXPECT_EQ(level.map_info[2], w1251("Тест"));
  EXPECT_EQ(level.map_info[3], "five by three");

  // These are the last column and row index, not sizes: 5 columns give 4 and 3 rows give 2.
  EXPECT_EQ(level.map_w, 4);
  EXPECT_EQ(level.map_h, 2);
  // Indexed row first, like the source text, while the grids take the column first. S gives 40, =
  // gives 1, # and | both give 2, and the letters take their legend codes.
  const int expect1[3][5] = {{40, 1, 2, 60, 61}, {62, 63, 64, 65, 66}, {2, 67, 68, 69, 2}};
  for (int cy = 0; cy <= 2; ++cy)
    for (int cx = 0; cx <= 4; ++cx) {
      EXPECT_EQ(level.map_cells.get(cx, cy, -1), expect1[cy][cx]) << cx << "," << cy;
      // The digits of layer2 run 1 to 8 over and over in reading order. Cell (2, 1) is number 1 *
      // 5 + 2 = 7, so 200 + 1 + 7 = 208, and the source has an 8 there; the next cell wraps to
      // 201.
      EXPECT_EQ(level.back_cells.get(cx, cy, -1), 200 + 1 + (cy * 5 + cx) % 8) << cx << "," << cy;
    }
  // The wall border around the map, and the accessors outside the grid.
  EXPECT_EQ(level.map_cells.get(5, 0, -1), CELL_WALL);
  EXPECT_EQ(level.map_cells.get(0, 3, -1), CELL_WALL);
  EXPECT_EQ(level.map_cells.get(-1, -1, -1), CELL_WALL);
  // Outside the grid each accessor has its own answer: cell_solid reports a wall, cell_open an
  // empty cell and hazard_cell no hazard.
  EXPECT_EQ(cell_solid(500, 0), CELL_WALL);
  EXPECT_EQ(cell_open(500, 0), CELL_EMPTY);
  EXPECT_EQ(hazard_cell(-500, 0), 0);

  // Script: the comment dropped, the text joined by one blank, label 5.
  EXPECT_EQ(level.script_line_count, 2);
  EXPECT_EQ(level.script_lines[1], "a");
  EXPECT_EQ(level.script_lines[2], ":5 b");
  // One character, the joining blank and four characters: 1 + 1 + 4 = 6. The text starts at index
  // 1 of script_text, so index 7 is the first one after it.
  EXPECT_EQ(level.script_len, 6);
  EXPECT_EQ(std::string(level.script_text + 1, 6), "a :5 b");
  EXPECT_EQ(level.script_text[7], ' ');
  // A label holds the index just after its digits: the colon is at 3, the digit at 4, so label 5
  // points at 5.
  EXPECT_EQ(level.script_labels[5], 5);
  EXPECT_EQ(level.script_pos, 0);
  EXPECT_TRUE(level.script_timers[1].running);
  for (int t = 2; t <= MAX_SCRIPT_TIMERS; ++t) EXPECT_FALSE(level.script_timers[t].running);

  ASSERT_EQ(level.door_count, 1);
  const TDoor& d = level.doors[1];
  EXPECT_EQ(d.x, 4);
  EXPECT_EQ(d.y, 2);
  EXPECT_EQ(d.length, 1);
  EXPECT_EQ(d.hold, 7);
  EXPECT_EQ(d.flags, 3);
  EXPECT_FALSE(d.auto_close);
  EXPECT_FALSE(d.auto_open);
  ASSERT_EQ(level.button_count, 1);
  const TButton& b = level.buttons[1];
  EXPECT_EQ(b.x, 1);
  EXPECT_EQ(b.y, 1);
  EXPECT_EQ(b.style, 3);
  EXPECT_EQ(b.door, 1);
  // The button's flags value in the source is 2, which sets closes and leaves opens false.
  EXPECT_TRUE(b.closes);
  EXPECT_FALSE(b.opens);
  EXPECT_EQ(b.mount, 5);  // style 3 with nothing solid below
  ASSERT_EQ(level.teleport_count, 1);
  EXPECT_EQ(level.teleports[1].dest_x, 4);
  EXPECT_EQ(level.teleports[1].dest_y, 2);
  ASSERT_EQ(level.jump_pad_count, 1);
  EXPECT_EQ(level.jump_pads[1].angle, 90);
  EXPECT_EQ(level.jump_pads[1].strength, 60);
  ASSERT_EQ(level.way_point_count, 2);
  EXPECT_EQ(level.way_points[1].x, 300);
  EXPECT_EQ(level.way_points[1].y, 100);
  // The largest 16-bit value must come back unsigned, not as -1.
  EXPECT_EQ(level.way_points[2].y, 65535);
  // A map preview's camera follows player 1, placed at the map's centre.
  EXPECT_EQ(world.players[1].x, 20);
  // With cells 10 units wide, half of last column 4 is 20 and half of last row 2 is 10.
  EXPECT_EQ(world.players[1].y, 10);
}

TEST_F(MapFile, GoldenBytesOfTheSmallestMap) {
  const MapData m = compile_or_die("category deathmatch\nname A\nlayer1\nS\nend\n");
  // Written out by hand, so a change of the format fails here even if encoder and loader still
  // agree with each other.
  const std::vector<uint8_t> expect = {0, 0, 201, 0, 0, 0, 0, 0, 1, 'A', 0, 0, 0, 0, 0, 0, 40, 0, 5, 0, 0, 0, 0, 0};
  EXPECT_EQ(encode_map(m), expect);
}

TEST_F(MapFile, ExtraCountBytesAreSkipped) {
  MapData m = compile_or_die("category deathmatch\nname A\nlayer1\nS.\nend\nwaypoint 300 100\n");
  std::vector<uint8_t> bytes = encode_map(m);
  // The way point (300, 100) is stored high byte first.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0x01, 0x2C, 0x00, 0x64}));
  // C = 7: two more count bytes before the object lists.
  const size_t c_at = bytes.size() - 4 - 6;
  // Counted back from the end: 4 bytes of way point, then five counts and C itself. The assertion
  // stops the test before the wrong byte is patched if that layout shifts.
  ASSERT_EQ(bytes[c_at], 5);
  bytes[c_at] = 7;
  // c_at + 6 is the first byte after the five known counts. A loader that ignored C would take the
  // filler for the way point and read x as 0xEEEE, 61166, instead of 300.
  bytes.insert(bytes.begin() + c_at + 6, {0xEE, 0xEE});
  ASSERT_TRUE(load_map_bytes(bytes.data(), bytes.size(), "c7.yvm")) << last_map_error();
  ASSERT_EQ(level.way_point_count, 1);
  EXPECT_EQ(level.way_points[1].x, 300);
  EXPECT_EQ(level.way_points[1].y, 100);
}

TEST_F(MapFile, LabelsAndTeams) {
  struct Case {
    std::vector<std::string> lines;
    std::string text;
    // A position of 0 means the label was not recorded. In ":12 x :3" label 3 gets 9, one past the
    // 8 characters of text.
    std::vector<std::pair<int, int>> labels;  // number, position
  } cases[] = {
      {{"/c", "a", ":5 b"}, "a :5 b", {{5, 5}}},
      {{":7 x"}, ":7 x", {{7, 3}}},
      {{":12 x :3"}, ":12 x :3", {{12, 4}, {3, 9}}},
      {{"a:5 b"}, "a:5 b", {{5, 0}}},     // after a letter: no label
      {{":0 x"}, ":0 x", {{0, 0}}},       // label 0 is never recorded
      {{":123 x"}, ":123 x", {{12, 4}}},  // at most two digits
  };
  // ASSERT_TRUE returns from the enclosing void function, so a failed load leaves this lambda but
  // not the test.
  auto load_script = [](const std::vector<std::string>& lines) {
    MapData m = compile_or_die("category deathmatch\nname A\nlayer1\nS\nend\n");
    // Set after compiling, so the lines reach the encoder without passing the compiler's own
    // script checks.
    m.script_lines = lines;
    const std::vector<uint8_t> bytes = encode_map(m);
    ASSERT_TRUE(load_map_bytes(bytes.data(), bytes.size(), "l.yvm"));
  };
  for (const Case& c : cases) {
    // Without this, the 5 that the first case gave label 5 would still be there for "a:5 b", which
    // expects 0.
    for (int& l : level.script_labels) l = 0;
    load_script(c.lines);
    EXPECT_EQ(std::string(level.script_text + 1, level.script_len), c.text);
    for (auto [n, pos] : c.labels) EXPECT_EQ(level.script_labels[n], pos) << c.text << " label " << n;
  }
  // A load does not clear the table: a label the new script lacks keeps the
  // position an earlier map gave it.
  load_script({":5 b"});
  load_script({"x :7 y"});
  EXPECT_EQ(level.script_labels[5], 3);
  EXPECT_EQ(level.script_labels[7], 5);
  // So does reading a map's header for the lists, comment lines included.
  write_file(dir + "h.yvm", [&] {
    MapData m = compile_or_die("category deathmatch\nname H\nlayer1\nS\nend\n");
    m.script_lines = {"/ :9 in a comment", ":8 z"};
    return encode_map(m);
  }());
  MapHeader h;
  ASSERT_TRUE(read_map_header(dir + "h.yvm", h));
  EXPECT_EQ(h.name, "H");
  EXPECT_EQ(level.script_labels[9], 5);
  // The header reader keeps the comment line in its count: 17 characters and a blank put the colon
  // at 19 and the label at 21. A full load drops comments and would give 3.
  EXPECT_EQ(level.script_labels[8], 21);
  EXPECT_EQ(level.script_labels[5], 3);

  // The stored byte is one less than the number of teams, except that 0 means no teams at all.
  for (auto [teams_byte, count, game] : {std::tuple{0, 0, false}, {1, 2, true}, {2, 3, true}}) {
    MapData m = compile_or_die("category team\nname A\nlayer1\nS\nend\n");
    m.teams_byte = teams_byte;
    const std::vector<uint8_t> bytes = encode_map(m);
    ASSERT_TRUE(load_map_bytes(bytes.data(), bytes.size(), "t.yvm"));
    EXPECT_EQ(level.team_count, count);
    EXPECT_EQ(level.team_game, game);
  }
}

TEST(ButtonMount, TableAndFloorStyle) {
  // The index adds 1 for a wall on the left, 2 above, 4 on the right and 8 below. Opposite walls
  // cancel out, and of what is left a side wall wins over one above or below: 3 (left, above)
  // gives 1, 7 (left, above, right) gives 2, and 15 gives 5, as does no wall at all.
  const int table[16] = {5, 1, 2, 1, 3, 5, 3, 2, 4, 1, 5, 1, 3, 4, 3, 5};
  for (int m = 0; m < 16; ++m) {
    const bool l = m & 1, a = m & 2, r = m & 4, b = m & 8;
    EXPECT_EQ(button_mount(1, l, a, r, b), table[m]) << "m " << m;
    // Style 3 looks only at the cell below, so the other three bits must make no difference.
    EXPECT_EQ(button_mount(3, l, a, r, b), m >= 8 ? 4 : 5) << "m " << m;
  }
}

TEST_F(MapFile, ButtonMountFromTheLoadedCells) {
  // A style-3 button standing on a floor, a style-1 button with a wall to its left.
  const MapData m = compile_or_die(
      "category deathmatch\nname A\nlayer1\n#..|\n#...\n#=S#\nend\n"
      "door 3 0 1 0 0\nbutton 1 1 0 3 1\nbutton 1 0 0 1 1\n");
  const std::vector<uint8_t> bytes = encode_map(m);
  ASSERT_TRUE(load_map_bytes(bytes.data(), bytes.size(), "b.yvm"));
  // The cell below, (1, 2), is a floor (=) and not a wall; it counts as solid here.
  EXPECT_EQ(level.buttons[1].mount, 4);
  // Wall left (1) and the border wall above (2): m = 3, mount 1.
  EXPECT_EQ(level.buttons[2].mount, 1);
}

// Builds a valid map and lets each case break one thing.
std::vector<uint8_t> valid_bytes() { return encode_map(compile_or_die(kLopsided)); }

TEST_F(MapFile, MalformedFilesAreRefusedAndChangeNothing) {
  const MapData good = compile_or_die(kLopsided);
  // Works on a copy, so each case differs from the good map in just its own change.
  auto with = [&](auto change) {
    MapData m = good;
    change(m);
    return encode_map(m);
  };
  // The script cases go just past the limits: 102 lines where 101 are taken, and 40 lines of 250
  // characters, which with 39 joining blanks make 10039.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty file", {}},
      {"category 6", with([](MapData& m) { m.category = 6; })},
      {"202 columns last index 201", with([](MapData& m) {
         // The layers grow along with the index, so the data still matches the header and only the
         // size limit can refuse the file.
         m.w = 201;
         m.layer1.assign(202 * 3, 0);
         m.layer2.assign(202 * 3, 0);
       })},
      {"112 rows last index 111", with([](MapData& m) {
         m.h = 111;
         m.layer1.assign(5 * 112, 0);
         m.layer2.assign(5 * 112, 0);
       })},
      {"51 doors", with([](MapData& m) { m.doors.assign(51, m.doors[0]); })},
      {"51 buttons", with([](MapData& m) { m.buttons.assign(51, m.buttons[0]); })},
      {"51 teleporters", with([](MapData& m) { m.teleports.assign(51, m.teleports[0]); })},
      {"51 jump pads", with([](MapData& m) { m.jump_pads.assign(51, m.jump_pads[0]); })},
      {"102 kept script lines", with([](MapData& m) { m.script_lines.assign(102, "x"); })},
      {"script text beyond 10000", with([](MapData& m) { m.script_lines.assign(40, std::string(250, 'x')); })},
  };
  // A good map first; every refused file must leave it exactly as it is.
  const std::vector<uint8_t> ok = valid_bytes();
  ASSERT_TRUE(load_map_bytes(ok.data(), ok.size(), "good.yvm"));
  level.script_timers[3].count = 77;  // run-time state the loader must not touch either
  // Taken after the good load, so it also covers the file name, script and objects a refused load
  // could overwrite.
  const std::string before = level_fingerprint();
  for (const Case& c : cases) {
    EXPECT_FALSE(load_map_bytes(c.bytes.data(), c.bytes.size(), "bad.yvm")) << c.what;
    EXPECT_FALSE(last_map_error().empty()) << c.what;
    EXPECT_EQ(level_fingerprint(), before) << c.what;
  }
  // Every truncation of a good file is refused the same way.
  for (size_t n = 0; n < ok.size(); ++n) {
    // The buffer still holds the whole file and only the length is cut, so a loader reading past n
    // would find valid data, succeed and be caught here.
    ASSERT_FALSE(load_map_bytes(ok.data(), n, "cut.yvm")) << n;
    ASSERT_EQ(level_fingerprint(), before) << n;
  }
  // Files that are not there, or not files.
  std::filesystem::create_directories(dir + "folder.yvm");
  for (const std::string& path : {dir + "missing.yvm", dir + "folder.yvm", std::string()}) {
    EXPECT_FALSE(load_map(path)) << path;
    EXPECT_EQ(level_fingerprint(), before) << path;
  }
}

TEST_F(MapFile, ScriptAtTheLimitsLoads) {
  MapData m = compile_or_die(kLopsided);
  m.script_lines.assign(101, "x");
  m.script_lines.push_back("/ comments do not count");
  std::vector<uint8_t> bytes = encode_map(m);
  ASSERT_TRUE(load_map_bytes(bytes.data(), bytes.size(), "s.yvm")) << last_map_error();
  EXPECT_EQ(level.script_line_count, 101);
  m.script_lines.assign(1, std::string(255, 'y'));
  for (int i = 0; i < 38; ++i) m.script_lines.push_back(std::string(255, 'z'));
  // The 39 lines before take 255 characters and a blank each, 39 * 256 = 9984, so this last one is
  // 16 long and has no blank after it.
  m.script_lines.push_back(std::string(10000 - 39 * 256, 'w'));  // exactly 10000 with the blanks
  bytes = encode_map(m);
  ASSERT_TRUE(load_map_bytes(bytes.data(), bytes.size(), "s.yvm")) << last_map_error();
  EXPECT_EQ(level.script_len, 10000);
  EXPECT_EQ(level.script_text[10000], 'w');
}

TEST_F(MapFile, OpenMapAppliesTeamsAndConvertsWallCodeThreeEverywhere) {
  level.data_folder = dir;
  std::string rows;
  // 70 columns by 60 rows, with row 50 made entirely of the % cells whose conversion is checked
  // below.
  for (int y = 0; y < 60; ++y) rows += std::string(70, y == 50 ? '%' : '.') + "\n";
  // The compiler refuses a layer1 without a spawn point.
  rows[0] = 'S';
  const MapData m = compile_or_die("category team\nname A\nteams 2\nlayer1\n" + rows + "end\n");
  write_file(dir + "maps/t.yvm", encode_map(m));
  // Set before open_map, which copies the session's teams to the players only when the map is a
  // team map.
  session.player_team[1] = 2;
  session.player_team[8] = 1;
  ASSERT_TRUE(open_map("t.yvm", false)) << last_map_error();
  EXPECT_EQ(world.players[1].team, 2);
  EXPECT_EQ(world.players[8].team, 1);
  // Also beyond the first screen (columns 64.., rows 48..).
  for (int cx : {0, 63, 64, 69}) {
    EXPECT_EQ(level.map_cells.get(cx, 50, -1), CELL_WALL) << cx;
    // The cell itself now reads as a plain wall; block3_cell is what still tells where the special
    // ones were.
    EXPECT_EQ(block3_cell(cx, 50), 1) << cx;
  }
  EXPECT_EQ(block3_cell(0, 49), 0);

  const std::string before = level_fingerprint();
  // The first name leads to a file that exists, so it is refused for its form and not because
  // nothing was found.
  for (const char* name : {"../maps/t.yvm", "sub/t.yvm", "..", "", "nothere.yvm"}) {
    EXPECT_FALSE(open_map(name, false)) << name;
    EXPECT_EQ(level_fingerprint(), before) << name;
  }
  // The sheep arenas' folder.
  write_file(dir + "maps/sheeps/t.yvm", encode_map(compile_or_die("category other\nname B\nlayer1\nS\nend\n")));
  // Both folders hold a t.yvm; the map name B shows which one was opened.
  ASSERT_TRUE(open_map("t.yvm", true));
  EXPECT_EQ(level.map_info[1], "B");
  EXPECT_EQ(world.players[1].team, 0);  // not a team map
}

std::string script_lines(int n, const std::string& line) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

TEST(MapCompiler, RefusesBrokenSourcesWithLineAndReason) {
  const std::string base = "category deathmatch\nname A\n";
  struct Case {
    std::string source;
    std::string error;  // expected start of the message
  } cases[] = {
      {"name A\nlayer1\nS\nend\n", "line 0: no category"},
      {"category deathmatch\nlayer1\nS\nend\n", "line 0: no name"},
      {base + "layer1\nS.\nS\nend\n", "line 5: layer1 row is 1 characters"},
      {base + "layer1\nSk\nend\n", "line 4: no legend for 'k'"},
      {base + "layer1\n..\nend\n", "line 3: layer1 has no spawn point"},
      {base + "layer1\nS\n", "line 3: layer1 has no \"end\""},
      {base + "colour red\n", "line 3: unknown statement"},
      {base + "category chess\n", "line 3: unknown category"},
      {base + "layer1\nS.\nend\ndoor 1 0 1 0 0\n", "line 6: door cell 1,0 is not a wall"},
      {base + "layer1\nS#\nend\ndoor 1 0 1 0 0\nbutton 0 0 0 0 2\n", "line 7: button works a door"},
      {base + "layer1\nS#\nend\nteleport 0 0 2 0\n", "line 6: teleporter outside the map"},
      {base + "layer1\nS#\nend\njumppad 0 0 90\n", "line 6: jumppad needs 4 numbers"},
      {base + "layer1\n" + std::string(201, 'S') + "\nend\n", "line 3: map is 201 x 1 cells"},
      {base + script_lines(101, "script x\n") + "script / a comment\nscript y\n",
       "line 105: more than 101 script lines"},
      {base + script_lines(40, "script " + std::string(250, 'z') + "\n"), "line 42: the script text passes 10000"},
  };
  for (const Case& c : cases) {
    MapData m;
    std::string error;
    EXPECT_FALSE(mapsrc::compile_map_source(c.source, m, error)) << c.source;
    // Only the start is compared, so the rest of a message can be reworded freely; the full text
    // is printed on a mismatch.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
  }
}

TEST(MapCompiler, ToolWritesTheFileAndRefusesWithoutWriting) {
  const std::string dir = temp_dir("mapc");
  // The unnamed stream is closed at the end of the statement, so the source is on disk before the
  // tool runs.
  std::ofstream(dir + "good.txt") << "category deathmatch\nname A\nlayer1\nS\nend\n";
  std::ofstream(dir + "bad.txt") << "category deathmatch\nname A\nlayer1\n.\nend\n";
  const std::string tool = std::string(TOOLS_DIR) + "/mapc ";
  EXPECT_EQ(std::system((tool + dir + "good.txt " + dir + "good.yvm").c_str()), 0);
  EXPECT_TRUE(load_map(dir + "good.yvm"));
  // The error output is dropped because a refusal is expected; the exit status has to report it.
  EXPECT_NE(std::system((tool + dir + "bad.txt " + dir + "bad.yvm 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "bad.yvm"));
}

}  // namespace
