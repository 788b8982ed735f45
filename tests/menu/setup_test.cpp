// The game set-up screens: choices, starts, Cancel, replays and the sheep screen.
#include "bots/state.h"
#include "menu/state.h"
#include "menu_fixture.h"
#include "modes/state.h"
#include "platform/errors.h"
#include "world/session.h"
#include "world/state.h"

class SetupTest : public MenuTest {
 protected:
  void choose_shipped_map() {
    copy_shipped_map("arena.yvm");
    session.map_name = "Arena";
    session.map_file_name = "arena.yvm";
  }
};

TEST_F(SetupTest, ChoicesCycle) {
  session.menu_screen = "single";
  session.numofbots = 2;
  std::vector<int> limits, skills;
  for (int i = 0; i < 6; ++i) {
    click_button(340, 135);
    limits.push_back(session.frag_limit_index);
  }
  EXPECT_EQ(limits, (std::vector<int>{2, 3, 4, 5, 6, 1}));
  for (int i = 0; i < 5; ++i) {
    click_button(340, 240 + 20 * 2);  // bot 2 is player 3
    skills.push_back(world.players[3].skill);
  }
  EXPECT_EQ(skills, (std::vector<int>{4, 5, 1, 2, 3}));
  // A frag-limit index from nowhere is shown as a real limit and steps on.
  session.frag_limit_index = 40;
  click_button(340, 135);
  EXPECT_EQ(session.frag_limit_index, 1);
  // No team buttons without a team map.
  menu.map_teams = 0;
  click_button(440, 240);
  EXPECT_EQ(session.player_team[1], 1);
}

TEST_F(SetupTest, TwoPlayerScreenShowsSevenBotsButAllowsSix) {
  session.menu_screen = "single2";
  session.numofbots = 7;
  click(365, 150);  // plus: at 7 and above the maximum of 6
  EXPECT_EQ(session.numofbots, 7);
  click(395, 150);
  EXPECT_EQ(session.numofbots, 6);
  click_button(340, 215);
  EXPECT_EQ(session.screen_mode, 1);
  click_button(340, 215);
  EXPECT_EQ(session.screen_mode, 0);
  // Bot rows start after the second player: bot 1 is player 3 at y 280.
  session.numofbots = 1;
  click_button(340, 280);
  EXPECT_EQ(world.players[3].skill, 4);
}

TEST_F(SetupTest, GoStartsTheSingleGameAndWritesTheChoice) {
  choose_shipped_map();
  session.menu_screen = "single";
  session.numofbots = 3;
  click_button(460, 450);
  EXPECT_EQ(session.game_mode, MODE_SINGLE);
  EXPECT_FALSE(session.menu_active);
  EXPECT_FALSE(world.sheep_mode);
  EXPECT_EQ(bots.num_bots, 3);
  EXPECT_EQ(session.menu_screen, "single");  // the screen the match returns to
  EXPECT_EQ(settings_text(), "[setup]\r\nnumofbots=3\r\nmapn=Arena\r\nmapf=arena.yvm\r\n");
  EXPECT_TRUE(game.replay_recording);
}

TEST_F(SetupTest, TwoPlayerGoStartsModeThreeWithTheSecondName) {
  choose_shipped_map();
  session.menu_screen = "single2";
  session.numofbots = 7;
  menu.edit_fields[EDIT_SECOND_NAME] = "Bob";
  click_button(460, 450);
  EXPECT_EQ(session.game_mode, MODE_TWO_PLAYERS);
  EXPECT_EQ(world.players[2].name, "Bob");
  EXPECT_EQ(session.numofbots, 6);
}

TEST_F(SetupTest, NoMapNoGoAndAMissingMapStartsNothing) {
  session.menu_screen = "single";
  session.map_name = "";
  click_button(460, 450);
  EXPECT_EQ(session.game_mode, MODE_MENU);
  // A map named by the settings file that the folder lacks, or a path.
  struct Case {
    const char* file;
    const char* notice;
  } cases[] = {{"gone.yvm", "map gone.yvm: not found"}, {"../arena.yvm", "map ../arena.yvm: not a map file name"}};
  for (const Case& c : cases) {
    session.map_name = "Gone";
    session.map_file_name = c.file;
    reset_errors();
    click_button(460, 450);
    EXPECT_EQ(session.game_mode, MODE_MENU) << c.file;
    EXPECT_EQ(session.menu_screen, "single");
    EXPECT_EQ(error_notice(), c.notice);
  }
}

TEST_F(SetupTest, CancelWritesTheChoiceAndAFailedWriteStillLeaves) {
  session.menu_screen = "single";
  session.numofbots = 4;
  session.map_name = "Big map";
  session.map_file_name = "bigmap.yvm";
  click_button(560, 450);
  EXPECT_EQ(session.menu_screen, "");
  EXPECT_EQ(settings_text(), "[setup]\r\nnumofbots=4\r\nmapn=Big map\r\nmapf=bigmap.yvm\r\n");
  // A folder where the file should be: the write fails, is shown, and the
  // player is back on the main screen all the same.
  fs::remove(dir + "yvsetup.ini");
  fs::create_directory(dir + "yvsetup.ini");
  session.menu_screen = "single";
  reset_errors();
  EXPECT_TRUE(run_guarded("menu", [&] { click_button(560, 450); }));
  EXPECT_EQ(error_notice().rfind("Unable to write to " + dir + "yvsetup.ini", 0), 0u);
  release();
  EXPECT_EQ(session.menu_screen, "");
}

TEST_F(SetupTest, ReplaysScreenListsPagesAndPlaysBack) {
  for (int i = 1; i <= 7; ++i) write_file(dir + "replays/r" + std::to_string(i) + ".yvr", "x");
  click_button(340, 162);  // main screen "Replays" rebuilds the list
  ASSERT_EQ(session.menu_screen, "replays");
  EXPECT_EQ(level.replay_count, 7);
  click_button(385, 147);  // "Next"
  EXPECT_EQ(menu.replay_page, 1);
  click_button(380, 150 + 15 * 1);
  EXPECT_EQ(menu.replay_selected, "r6.yvr");
  // A replay that is no replay: refused as damaged, the menu stays as it was.
  reset_errors();
  click_button(460, 450);
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(session.menu_screen, "replays");
  EXPECT_EQ(session.menu_return, "");
  EXPECT_EQ(error_notice(), "Replay r6.yvr is damaged: the header is cut short");
}

TEST_F(SetupTest, SheepScreenZeroesBotsAndClearsRecords) {
  session.numofbots = 5;
  game.sheep_records[2] = {"Ann", 120, "12345"};
  session.menu_screen = "sheep";
  menu_run();
  EXPECT_EQ(session.numofbots, 0);
  click_button(40, 350);  // "Clear records"
  EXPECT_EQ(game.sheep_records[2].score, 0);
  EXPECT_EQ(game.sheep_records[2].code, "");
  EXPECT_EQ(game.sheep_records[2].nick, "Ann");
  // After a restart the reader takes back what was written.
  load_settings();
  EXPECT_EQ(game.sheep_records[2].nick, "none");
  EXPECT_EQ(game.sheep_records[2].score, 0);
  EXPECT_EQ(game.sheep_records[2].code, "none");
  // Then "single" shows 0 bots.
  session.menu_screen = "single";
  menu_run();
  EXPECT_EQ(session.numofbots, 0);
}

TEST_F(SetupTest, SheepArenaListPagesByThree) {
  TMapList& s = level.map_list_sheep;
  s.count = 4;
  for (int i = 1; i <= 4; ++i) {
    s.files[i] = "sheep" + std::to_string(i) + ".yvm";
    s.titles[i] = "Arena " + std::to_string(i);
  }
  session.menu_screen = "sheep";
  click_button(385, 147);
  EXPECT_EQ(menu.sheep_map_page, 1);
  click_button(380, 150 + 15 * 1);
  EXPECT_EQ(menu.sheep_map_name, "Arena 4");
  EXPECT_EQ(menu.sheep_map_file, "sheep4.yvm");
}

TEST_F(SetupTest, SheepGoStartsModeSixWithoutSettingsOrRecording) {
  fs::copy_file(std::string(GAME_DIR) + "/maps/sheeps/sheep1.yvm", dir + "maps/sheeps/sheep1.yvm");
  list_maps();
  ASSERT_EQ(level.map_list_sheep.count, 1);
  world.upgrade_levels[UP_RELOAD] = 3;
  world.bonus_pending = true;
  session.menu_screen = "sheep";
  click_button(380, 150 + 15 * 1);
  ASSERT_EQ(menu.sheep_map_file, "sheep1.yvm");
  click_button(460, 450);
  EXPECT_EQ(session.game_mode, MODE_SHEEP);
  EXPECT_TRUE(world.sheep_mode);
  EXPECT_FALSE(world.bonus_pending);
  EXPECT_EQ(world.upgrade_levels[UP_RELOAD], 0);
  EXPECT_FALSE(game.replay_recording);
  EXPECT_FALSE(fs::exists(dir + "yvsetup.ini"));
}
