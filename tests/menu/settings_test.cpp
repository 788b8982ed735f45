/*
 * Checks how settings are loaded and saved, without running the menu. Each test has a temporary
 * folder and fresh global state; it writes yvsetup.ini or changes the globals, calls the load or
 * save functions, and then looks at the globals or the raw file text. Round trips wipe globals
 * between saving and loading, so that what comes back must have come from the file. The write
 * functions in file_write_ops are global too, so a test that replaces them has to put the real
 * ones back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/state.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "modes/state.h"
#include "net/lobby_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {
struct SettingsTest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/settingsXXXXXX";
    dir = std::string(mkdtemp(tmpl)) + "/";
    app = AppState{};
    session = SessionState{};
    input = InputState{};
    paths.exe_dir = dir;
    menu = MenuState{};
    game = GameState{};
    world = WorldState{};
  }
  void TearDown() override {
    // The file goes first because rmdir removes only an empty folder. Where a test left no file,
    // the failed remove does no harm.
    std::remove((dir + "yvsetup.ini").c_str());
    rmdir(dir.c_str());
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before a following load_settings().
  void write(const std::string& text) { std::ofstream(dir + "yvsetup.ini") << text; }
  // Returns the bytes unchanged, or an empty string when there is no file.
  std::string contents() {
    std::ifstream in(dir + "yvsetup.ini", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};
}  // namespace

TEST_F(SettingsTest, DefaultsWithoutAFile) {
  load_settings();
  // The source text is UTF-8, while names are held in Windows-1251 with one byte per letter, so
  // the expected string is converted before comparing.
  EXPECT_EQ(world.players[1].name, w1251("Тумик"));
  EXPECT_EQ(menu.edit_fields[EDIT_NICK], w1251("Тумик"));
  EXPECT_EQ(menu.edit_fields[EDIT_SECOND_NAME], "Second player");
  EXPECT_EQ(world.players[1].skin, 1);
  EXPECT_EQ(world.players[2].skin, 0);
  EXPECT_EQ(game.keys_single[1], 'A');  // the shipped bindings, so the player can move
  EXPECT_EQ(game.keys_weapons[39], '9');
  EXPECT_EQ(session.numofbots, 0);
  EXPECT_EQ(session.map_name, "Big map");
  EXPECT_EQ(session.map_file_name, "bigmap.yvm");
  EXPECT_EQ(game.sheep_records[2].score, 0);
  EXPECT_EQ(game.sheep_records[2].code, "0");
  EXPECT_EQ(lobby.lobby_server, "");
  EXPECT_EQ(game.web_site, "");
  EXPECT_NE(access((dir + "yvsetup.ini").c_str(), F_OK), 0);  // nothing written
}

// Out-of-range values are treated in two ways: 12 bots are cut to the limit of 7, but key code 400
// is dropped for the default 'A'. The m2key number picks the table, 13 for the first player and 27
// for the second, and chw0 lands in slot 30.
TEST_F(SettingsTest, ReadsKeysAnyCaseAndClampsWhatTablesIndex) {
  write(
      "[SETUP]\nName=Vasya\nm1key2=87\nm2key13=39\nm2key27=45\nchw0=48\nm1key1=400\n"
      "numofbots=12\nLobbyServer=lobby.example\nwebsite=www.example\n"
      "[sheeprecords]\nnick3=Bob\nscores3=77\ncode3=12345\n");
  load_settings();
  EXPECT_EQ(world.players[1].name, "Vasya");
  EXPECT_EQ(menu.edit_fields[EDIT_NICK], "Vasya");
  EXPECT_EQ(game.keys_single[2], 87);
  EXPECT_EQ(game.keys_two_first[13], 39);
  EXPECT_EQ(game.keys_two_second[27], 45);
  EXPECT_EQ(game.keys_weapons[30], 48);
  EXPECT_EQ(game.keys_single[1], 'A');  // 400 is no key code: the shipped binding
  EXPECT_EQ(session.numofbots, 7);
  EXPECT_EQ(game.sheep_records[3].nick, "Bob");
  EXPECT_EQ(game.sheep_records[3].score, 77);
  EXPECT_EQ(game.sheep_records[3].code, "12345");
  EXPECT_EQ(lobby.lobby_server, "lobby.example");
  EXPECT_EQ(game.web_site, "www.example");
}

TEST_F(SettingsTest, OptionsOkWritesItsKeysInOrderAndReadsBack) {
  load_settings();
  menu.edit_fields[EDIT_NICK] = "P1";
  menu.edit_fields[EDIT_SECOND_NAME] = "P2";
  world.players[1].skin = 2;
  // Slot numbers are the ones used in the file's key names, except for weapons: slot 35 is written
  // as chw5. The characters are stored as decimal codes, 'A' as 65, 'W' as 87 and '5' as 53.
  set_key_binding(1, 'A');
  set_key_binding(12, 'W');
  set_key_binding(27, 96);
  set_key_binding(35, '5');
  save_options_settings();
  std::string text = contents();
  // Offsets in the raw text show the order: names, single-player keys, weapons, then the first and
  // second player's keys.
  size_t name = text.find("name=P1"), m1 = text.find("m1key1=65"), chw = text.find("chw5=53"),
         m2 = text.find("m2key12=87"), m22 = text.find("m2key27=96");
  ASSERT_NE(name, std::string::npos);
  EXPECT_LT(name, m1);
  EXPECT_LT(m1, chw);
  EXPECT_LT(chw, m2);
  EXPECT_LT(m2, m22);
  menu = MenuState{};
  game = GameState{};
  load_settings();
  EXPECT_EQ(world.players[1].name, "P1");
  EXPECT_EQ(menu.edit_fields[EDIT_SECOND_NAME], "P2");
  EXPECT_EQ(game.keys_single[1], 'A');
  EXPECT_EQ(game.keys_two_first[12], 'W');
  EXPECT_EQ(game.keys_two_second[27], 96);
  EXPECT_EQ(game.keys_weapons[35], '5');
  EXPECT_EQ(world.players[1].skin, 2);
}

TEST_F(SettingsTest, GameChoiceAndSheepRecordsSurviveARestart) {
  load_settings();
  session.numofbots = 3;
  session.map_name = "Other";
  session.map_file_name = "m094.yvm";
  save_game_choice_settings();
  // Clearing must reach the file as well as memory. After the reload the codes are "none", while a
  // load without a file gives "0", so these values were read back.
  clear_sheep_records();
  game.sheep_records[0] = {"x", 50, "9"};
  save_sheep_record(0);  // written under k = 0 and never read
  menu = MenuState{};
  session = SessionState{};
  game = GameState{};
  load_settings();
  EXPECT_EQ(session.numofbots, 3);
  EXPECT_EQ(session.map_file_name, "m094.yvm");
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(game.sheep_records[k].nick, "none");
    EXPECT_EQ(game.sheep_records[k].score, 0);
    EXPECT_EQ(game.sheep_records[k].code, "none");
  }
  EXPECT_EQ(game.sheep_records[0].score, 0);
}

// Each row pairs a slot with the array element it must land in. The pointers stay good because
// game is a global whose arrays are changed in place.
TEST_F(SettingsTest, KeyBindingSlots) {
  struct Case {
    int slot, key;
    int* where;
  } cases[] = {{1, 65, &game.keys_single[1]},       {6, 66, &game.keys_single[6]},
               {11, 67, &game.keys_two_first[11]},  {18, 68, &game.keys_two_first[18]},
               {21, 69, &game.keys_two_second[21]}, {39, 70, &game.keys_weapons[39]}};
  for (const Case& c : cases) {
    set_key_binding(c.slot, c.key);
    EXPECT_EQ(*c.where, c.key) << c.slot;
  }
  GameState before = game;
  // These slots belong to no table and must be ignored; 7, 19 and 40 come right after slots 6, 18
  // and 39 bound above.
  for (int slot : {0, 7, 10, 19, 20, 29, 40}) set_key_binding(slot, 99);
  EXPECT_EQ(std::memcmp(before.keys_single, game.keys_single, sizeof game.keys_single), 0);
}

// Whatever state the file is in, every binding the shipped file has is there.
TEST_F(SettingsTest, UnusableBindingsFallBackToTheShippedOnes) {
  // The expected bindings are loaded from the shipped file instead of being listed here, so the
  // built-in defaults and that file must be changed together.
  std::ifstream shipped_in(std::string(SOURCE_DIR) + "/data/yvsetup.ini", std::ios::binary);
  std::stringstream shipped;
  shipped << shipped_in.rdbuf();
  write(shipped.str());
  load_settings();
  const GameState from_shipped_file = game;
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no file", ""},
      {"empty", "\n"},
      {"garbage", std::string("\x01\xff[[=\0==\n\x7f\0", 11)},
      {"keys 0", "[setup]\nm1key1=0\nm1key2=0\nm1key3=0\nchw5=0\nm2key16=0\nm2key27=x\n"},
  };
  for (const Case& c : cases) {
    // The previous case's file has to go, or "no file" would read it. Empty text stands for no
    // file at all, which is why the "empty" case holds a newline.
    std::remove((dir + "yvsetup.ini").c_str());
    if (!c.text.empty()) write(c.text);
    menu = MenuState{};
    game = GameState{};
    load_settings();
    EXPECT_EQ(std::memcmp(game.keys_single, from_shipped_file.keys_single, sizeof game.keys_single), 0) << c.what;
    EXPECT_EQ(std::memcmp(game.keys_two_first, from_shipped_file.keys_two_first, sizeof game.keys_two_first), 0)
        << c.what;
    EXPECT_EQ(std::memcmp(game.keys_two_second, from_shipped_file.keys_two_second, sizeof game.keys_two_second), 0)
        << c.what;
    EXPECT_EQ(std::memcmp(game.keys_weapons, from_shipped_file.keys_weapons, sizeof game.keys_weapons), 0) << c.what;
  }
  // A key the player bound stays his; only the missing ones are filled in.
  write("[setup]\nm1key1=37\n");
  load_settings();
  EXPECT_EQ(game.keys_single[1], 37);
  EXPECT_EQ(game.keys_single[3], 'D');
}

// One action's keys go into the file together or not at all, and every
// other line of the file stays as it was.
TEST_F(SettingsTest, AFailedWriteLeavesTheFileAndIsShownEachTime) {
  const std::string before = "; mine\n[setup]\nnumofbots=2\n[SheepRecords]\nnick1=Olga\nscores1=900\n";
  write(before);
  load_settings();
  // The disk fills up after the first few bytes of the new file.
  file_write_ops.write = [](int fd, const void* d, size_t n) -> ssize_t {
    // The static counter runs on through both attempts. Odd calls write at most 4 bytes and even
    // calls fail with a full disk, so the failure comes after part of the text is already out.
    static int calls = 0;
    if (++calls % 2 == 0) return errno = ENOSPC, -1;
    return ::write(fd, d, n < 4 ? n : 4);
  };
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Clears the notice of the attempt before, so the second failure has to show its own.
    reset_errors();
    session.numofbots = 5;
    EXPECT_FALSE(save_game_choice_settings());
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(error_notice().rfind("Unable to write to " + dir + "yvsetup.ini", 0), 0u) << attempt;
    EXPECT_EQ(contents(), before);
  }
  file_write_ops = real_file_write_ops();
  EXPECT_TRUE(save_game_choice_settings());
  // The bot count changes in place and the two missing map keys join the end of [setup], not the
  // end of the file. The comment line and the records stay as they were.
  EXPECT_EQ(contents(),
            "; mine\n[setup]\nnumofbots=5\nmapn=Big map\nmapf=bigmap.yvm\n"
            "[SheepRecords]\nnick1=Olga\nscores1=900\n");
}

// The build lays out the settings of a new game folder with a script; each
// folder gets "Тумик" with digits of its own, and a folder with settings
// keeps them.
TEST_F(SettingsTest, EachNewGameFolderGetsANickOfItsOwn) {
  auto lay_out = [](const std::string& to) {
    const std::string cmd = std::string("cmake -DSRC=") + SOURCE_DIR + "/data/yvsetup.ini -DDST=" + to + " -P " +
                            SOURCE_DIR + "/scripts/default_settings.cmake";
    // ASSERT_EQ returns from the lambda only, so after a failed command the test itself carries
    // on.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  };
  std::vector<std::string> nicks;
  for (int i = 0; i < 3; ++i) {
    // The script keeps an existing file, so without this removal the later rounds would read the
    // first nick again.
    std::remove((dir + "yvsetup.ini").c_str());
    lay_out(dir + "yvsetup.ini");
    world = WorldState{};
    load_settings();
    const std::string& nick = world.players[1].name;
    // Five one-byte letters plus four digits make nine; in UTF-8 the letters alone would take ten
    // bytes.
    ASSERT_EQ(nick.size(), 9u) << nick;
    EXPECT_EQ(nick.substr(0, 5), w1251("Тумик"));
    EXPECT_EQ(nick.find_first_not_of("0123456789", 5), std::string::npos) << nick;
    EXPECT_EQ(menu.edit_fields[EDIT_NICK], nick);
    // A load without a file gives 0 bots, so 3 must come from the laid-out file.
    EXPECT_EQ(session.numofbots, 3) << "the rest of the shipped settings come along";
    nicks.push_back(nick);
  }
  // unique drops only neighbouring duplicates, hence the sort. Two different nicks out of three
  // are enough, so one chance repeat of the digits passes and three equal nicks fail.
  std::sort(nicks.begin(), nicks.end());
  EXPECT_GE(std::unique(nicks.begin(), nicks.end()) - nicks.begin(), 2) << "not one nick for every folder";

  write("[setup]\nname=Vasya\n");
  lay_out(dir + "yvsetup.ini");
  EXPECT_EQ(contents(), "[setup]\nname=Vasya\n");
}
