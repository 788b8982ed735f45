// The options screen: names and bindings, "Ok" and "Cancel".
#include "menu/state.h"
#include "menu_fixture.h"
#include "modes/state.h"
#include "platform/errors.h"
#include "world/session.h"

// Compares the whole file as text, so an extra key, a changed order or a different line ending
// fails. The bindings, the nick and the edit fields are then wiped, so that the values read back
// for them must come from the file.
TEST_F(MenuTest, OptionsOkWritesExactlyItsKeysInOrderAndReadsThemBack) {
  session.menu_screen = "options";
  menu.edit_fields[EDIT_NICK] = "Neo";
  menu.edit_fields[EDIT_SECOND_NAME] = "Trin";
  world.players[1].skin = 2;
  world.players[2].skin = 3;
  // Each slot gets a value of its own, so a swapped pair would show. Weapon slots 30 to 39 get 48
  // to 57, the codes of '0' to '9'; the file names them by slot minus 30, so slot 35 becomes
  // chw5=53.
  for (int s = 1; s <= 3; ++s) game.keys_single[s] = 64 + s;
  for (int s = 30; s <= 39; ++s) game.keys_weapons[s] = 18 + s;
  for (int s = 11; s <= 17; ++s) game.keys_two_first[s] = 100 + s;
  for (int s = 21; s <= 27; ++s) game.keys_two_second[s] = 200 + s;
  click_button(460, 450);
  EXPECT_EQ(session.menu_screen, "");
  EXPECT_EQ(world.players[1].name, "Neo");
  std::string expected = "[Setup]\r\nname=Neo\r\nname2=Trin\r\nskin=2\r\nskin2=3\r\n";
  for (int s = 1; s <= 3; ++s) expected += "m1key" + std::to_string(s) + "=" + std::to_string(64 + s) + "\r\n";
  for (int w = 0; w <= 9; ++w) expected += "chw" + std::to_string(w) + "=" + std::to_string(48 + w) + "\r\n";
  for (int s = 11; s <= 17; ++s) expected += "m2key" + std::to_string(s) + "=" + std::to_string(100 + s) + "\r\n";
  for (int s = 21; s <= 27; ++s) expected += "m2key" + std::to_string(s) + "=" + std::to_string(200 + s) + "\r\n";
  EXPECT_EQ(settings_text(), expected);
  MenuState before = menu;
  GameState before_game = game;
  menu = MenuState{};
  game = GameState{};
  world.players[1].name.clear();
  load_settings();
  EXPECT_EQ(world.players[1].name, "Neo");
  EXPECT_EQ(menu.edit_fields[EDIT_SECOND_NAME], "Trin");
  EXPECT_EQ(world.players[2].skin, 3);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(game.keys_single[s], before_game.keys_single[s]);
  for (int s = 30; s <= 39; ++s) EXPECT_EQ(game.keys_weapons[s], before_game.keys_weapons[s]);
  for (int s = 11; s <= 17; ++s) EXPECT_EQ(game.keys_two_first[s], before_game.keys_two_first[s]);
  for (int s = 21; s <= 27; ++s) EXPECT_EQ(game.keys_two_second[s], before_game.keys_two_second[s]);
}

// A captured key goes straight into the bindings and typed text stays in its field, so both
// outlive "Cancel". The player's name changes with "Ok" alone, which is why it is still "Old".
TEST_F(MenuTest, OptionsCancelKeepsWhatWasTypedAndCapturedButWritesNothing) {
  session.menu_screen = "options";
  world.players[1].name = "Old";
  menu.edit_fields[EDIT_NICK] = "New";
  click(70 + 5, 144 + 5);  // slot 1
  key('J');
  click_button(560, 450);
  EXPECT_EQ(session.menu_screen, "");
  EXPECT_EQ(game.keys_single[1], 'J');
  EXPECT_EQ(menu.edit_fields[EDIT_NICK], "New");
  EXPECT_EQ(world.players[1].name, "Old");
  EXPECT_FALSE(fs::exists(dir + "yvsetup.ini"));
}

TEST_F(MenuTest, OptionsOkOnAnUnwritableFileShowsWhyAndLeaves) {
  // A directory under the file's name makes the write fail.
  fs::create_directory(dir + "yvsetup.ini");
  for (int attempt = 1; attempt <= 2; ++attempt) {
    session.menu_screen = "options";
    reset_errors();
    EXPECT_TRUE(run_guarded("menu", [&] { click_button(460, 450); }));
    // If an error leaves menu_run, click() never reaches its own release(), and the button would
    // still be held on the next attempt.
    release();
    EXPECT_EQ(error_notice().rfind("Unable to write to " + dir + "yvsetup.ini", 0), 0u) << attempt;
    EXPECT_EQ(session.menu_screen, "");
  }
  EXPECT_TRUE(fs::is_directory(dir + "yvsetup.ini"));
}

TEST_F(MenuTest, OptionsBindsEveryShownSlot) {
  session.menu_screen = "options";
  struct Button {
    int slot, x, y;
  };
  std::vector<Button> buttons = {{1, 70, 144}, {2, 95, 144}, {3, 120, 144}};
  // Weapon boxes alternate between two columns, 15 pixels lower each time: slot 35 has w = 5, so
  // it is at (170, 375).
  for (int w = 0; w <= 9; ++w) buttons.push_back({30 + w, w % 2 == 0 ? 130 : 170, 300 + 15 * w});
  for (int j = 0; j <= 6; ++j) {
    buttons.push_back({11 + j, 90 + 25 * j, 214});
    buttons.push_back({21 + j, 90 + 25 * j, 239});
  }
  // The code goes up before each use, so the first slot gets 41. Three single-player slots take 41
  // to 43, ten weapon slots 44 to 53 and the seven pairs 54 to 67, which gives the values checked
  // at the end.
  int vk = 40;
  for (const Button& b : buttons) {
    click(b.x + 10, b.y + 10);
    ASSERT_EQ(menu.key_bind_select, b.slot) << b.x << "," << b.y;
    key(++vk);
  }
  EXPECT_EQ(game.keys_single[3], 43);
  EXPECT_EQ(game.keys_weapons[39], 53);
  EXPECT_EQ(game.keys_two_second[27], 67);
}
