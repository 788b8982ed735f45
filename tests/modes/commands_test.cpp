/*
 * Sends command strings to game_command and checks what they leave behind in the session, the
 * bots, the world slots and the settings and replay files. The fixture gives each test a temporary
 * game folder with one map and freshly reset state. What "begin single" does depends on the game
 * mode set beforehand, so the tests set the mode first. A recording holds its file open until a
 * stop command, so its bytes are read back after the stop.
 */
#include <gtest/gtest.h>

#include "bots/state.h"
#include "modes_fixture.h"
#include "platform/input.h"
#include "platform/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {

TEST_F(ModesTest, BeginSingleActivatesTheBotsWritesSettingsAndRecords) {
  begin_single(3);
  EXPECT_EQ(session.game_mode, MODE_SINGLE);
  EXPECT_FALSE(session.menu_active);
  EXPECT_EQ(bots.num_bots, 3);
  // Three bots join the human in slot 1, so slots 1 to 4 are active and 5 to 8 are not.
  for (int p = 1; p <= 8; ++p) EXPECT_EQ(world.slot_active[p], p <= 4) << p;
  std::string ini = read_file(dir + "yvsetup.ini");
  EXPECT_NE(ini.find("numofbots=3"), std::string::npos);
  EXPECT_TRUE(game.replay_recording);
  EXPECT_TRUE(session.local_game_started);
  game_command("save replay stop", "");
  std::string replay = read_file(dir + "replays/last.yvr");
  // No frame has run, so the header is the whole file: its first byte is the player and its last
  // byte the last player.
  ASSERT_GE(replay.size(), 2u);
  EXPECT_EQ(replay.front(), 1);
  EXPECT_EQ(replay.back(), 1);
  ReplayHeader h;
  ASSERT_TRUE(parse_replay_header(replay, h, nullptr));
  EXPECT_EQ(h.map_file, MAP);
  EXPECT_EQ(h.checksum, map_file_checksum(MAP).value());
}

TEST_F(ModesTest, TwoPlayerStartKeepsSixBots) {
  session.game_mode = MODE_TWO_PLAYERS;
  session.numofbots = 7;  // left over from the single-game screen
  game_command("begin single", MAP);
  // The file keeps 7 while the session ends at 6, so the settings are written before the bot count
  // is cut. Two humans and six bots fill the eight slots.
  EXPECT_NE(read_file(dir + "yvsetup.ini").find("numofbots=7"), std::string::npos);
  EXPECT_EQ(session.numofbots, 6);
  EXPECT_EQ(bots.num_bots, 6);
  for (int p = 1; p <= 8; ++p) EXPECT_TRUE(world.slot_active[p]) << p;
  EXPECT_EQ(session.game_mode, MODE_SINGLE);  // the two-player start sets its own mode afterwards
}

TEST_F(ModesTest, BeginSingleFromTheMenuModeNeitherActivatesNorRecords) {
  session.game_mode = MODE_MENU;
  session.numofbots = 2;
  game_command("begin single", MAP);
  EXPECT_EQ(session.game_mode, MODE_SINGLE);
  for (int p = 1; p <= 8; ++p) EXPECT_FALSE(world.slot_active[p]);
  EXPECT_FALSE(game.replay_recording);
  EXPECT_FALSE(fs::exists(dir + "replays/last.yvr"));
}

TEST_F(ModesTest, AMissingMapStartsNothing) {
  session.game_mode = MODE_SINGLE;
  game_command("begin single", "nosuch.yvm");
  EXPECT_FALSE(game.replay_recording);
  EXPECT_FALSE(fs::exists(dir + "replays/last.yvr"));
  session.game_mode = MODE_MENU;
  game_command("begin single", "../maps/arena.yvm");  // only bare names in the maps folder
  EXPECT_EQ(session.game_mode, MODE_MENU);
}

TEST_F(ModesTest, UnknownOrMiscasedCommandsDoNothing) {
  session.game_mode = MODE_SINGLE;
  // The match is exact in case, spacing and length: a doubled space or a missing last word is
  // enough to miss.
  for (const char* c : {"Begin single", "begin  single", "save replay", "LOAD REPLAY GO", ""}) {
    game_command(c, MAP);
    EXPECT_EQ(session.game_mode, MODE_SINGLE) << c;
    EXPECT_FALSE(game.replay_recording) << c;
    EXPECT_FALSE(game.replay_playing) << c;
    EXPECT_FALSE(input.keys[VK_ESCAPE]) << c;
  }
}

TEST_F(ModesTest, SaveReplayGoNamesTheFileInTheReplaysFolder) {
  // No match was started here, so the map that the replay header names is set by hand.
  level.loaded_map_file = MAP;
  game_command("save replay go", "mine.yvr");
  EXPECT_TRUE(game.replay_recording);
  EXPECT_TRUE(fs::exists(dir + "replays/mine.yvr"));
  game_command("save replay stop", "");
  EXPECT_FALSE(game.replay_recording);
  EXPECT_EQ(game.replay_file, nullptr);
  // A name that would leave the folder is refused, and recording stays off.
  game_command("save replay go", "../escape.yvr");
  EXPECT_FALSE(game.replay_recording);
  EXPECT_FALSE(fs::exists(dir + "escape.yvr"));
}

TEST_F(ModesTest, LoadReplayStopRaisesEscAndClosesTheFile) {
  level.loaded_map_file = MAP;
  game_command("save replay go", "");
  // This stop also closes a file opened for recording. The Esc it raises is what makes the next
  // world half end a match.
  game_command("load replay stop", "");
  EXPECT_FALSE(game.replay_recording);
  EXPECT_EQ(game.replay_file, nullptr);
  EXPECT_TRUE(input.keys[VK_ESCAPE]);
}

}  // namespace
