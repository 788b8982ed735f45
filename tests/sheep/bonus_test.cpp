// The bonus choice, the result panel and the arena records.
#include <algorithm>
#include <cctype>

#include "modes/sheep_bonus.h"
#include "modes/state.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/input.h"
#include "platform/text.h"
#include "sheep_fixture.h"
#include "world/state.h"

namespace {

// Clicks at a point of the open choice list; true when a line took it.
bool click_list_at(int x, int y) {
  // Set before each click because taking a line clears it, and that change is the only sign of a
  // hit. draw_bonus_choices handles the click in the same call that draws the list.
  world.bonus_pending = true;
  input.mouse_x = x;
  input.mouse_y = y;
  input.mouse_left = true;
  draw_bonus_choices();
  return !world.bonus_pending;
}
// A line's hover band is the 15 px above its y.
bool click_line(int y) { return click_list_at(205, y - 5); }

TEST_F(SheepTest, FirstChoiceOffersEveryLineAndEachAppliesItsBonus) {
  struct Case {
    int y;
    int level;  // upgrade raised, 0 for a one-off
  } cases[] = {{80, 0},  {100, 0}, {120, 0}, {140, 0}, {160, 1}, {180, 2},
               {200, 3}, {220, 4}, {240, 5}, {260, 6}, {280, 7}};
  for (const Case& c : cases) {
    // The levels go back to zero for each line, since the sum of all levels decides which upgrades
    // are on offer.
    for (int k = 1; k <= UPGRADE_SLOTS; ++k) world.upgrade_levels[k] = 0;
    TPlayer& p1 = hero(500, 400);
    p1.health = 40;
    p1.ammo[5] = 10;
    p1.cooldown = 0;
    world.jango_timer = world.undead_timer = 0;
    ASSERT_TRUE(click_line(c.y)) << c.y;
    // The sum catches a line that raises a second upgrade besides its own, or a one-off that
    // raises any.
    int total = 0;
    for (int k = 1; k <= 10; ++k) total += world.upgrade_levels[k];
    EXPECT_EQ(total, c.level ? 1 : 0) << c.y;
    if (c.level) {
      EXPECT_EQ(world.upgrade_levels[c.level], 1) << c.y;
    }
    EXPECT_EQ(world.undead_timer, c.y == 80 ? 250 : 0);
    EXPECT_EQ(world.jango_timer, c.y == 100 ? 250 : 0);
    // Taking a line also sets the cooldown: 5, or 3 for the line that starts jango_timer.
    EXPECT_EQ(p1.cooldown, c.y == 100 ? 3 : 5);
    EXPECT_EQ(p1.health, c.y == 120 ? 90 : 40);
    EXPECT_EQ(p1.ammo[5], c.y == 140 ? 30 : 10);
  }
  // Between the lines, and below the last, nothing is hit.
  EXPECT_FALSE(click_list_at(205, 160));
  // The last line, at 280, covers 265 to 279, so 290 is below it. In the next check x = 195 lies
  // left of the text, which starts at 200.
  EXPECT_FALSE(click_list_at(205, 290));
  EXPECT_FALSE(click_list_at(195, 75));
}

// The line's own level sets the threshold and the sum over all upgrades has to reach it. With
// levels 1 and 2 the sum is 3: enough to take the first from 1 to 2, too little to take the second
// from 2 to 3.
TEST_F(SheepTest, UpgradesUnlockByTheSumOfAllLevels) {
  struct Case {
    int levels[8];  // 1..7
    int y;
    bool offered;
  } cases[] = {
      {{0, 1, 0, 0, 0, 0, 0, 0}, 160, false},       // hero speed to 2 needs a total of 3
      {{0, 1, 0, 0, 0, 0, 0, 0}, 180, true},        // the others stay at "(1)"
      {{0, 1, 2, 0, 0, 0, 0, 0}, 160, true},        // total 3
      {{0, 1, 2, 0, 0, 0, 0, 0}, 180, false},       // level 2 to 3 needs 7
      {{0, 10, 10, 10, 10, 10, 0, 0}, 160, false},  // level 10 is the top
      {{0, 10, 10, 10, 10, 10, 0, 0}, 260, true},
      {{0, 10, 10, 10, 10, 10, 9, 0}, 260, true},  // 9 -> 10 needs 50 of 59
  };
  for (const Case& c : cases) {
    // Reloaded for each row, because a click that succeeds raises a level and would shift the sum
    // for the next one.
    for (int k = 1; k <= 7; ++k) world.upgrade_levels[k] = c.levels[k];
    EXPECT_EQ(click_line(c.y), c.offered) << "line " << c.y;
  }
}

TEST_F(SheepTest, OneOffBonusesKeepTheirLimits) {
  TPlayer& p1 = hero(500, 400);
  p1.health = 70;
  // Choice numbers do not follow the rows of the list: 8 gives health, as the third line does, and
  // 7 gives ammunition, as the fourth does. Health stops at 100 here, although 70 + 50 is 120.
  apply_bonus(8);
  EXPECT_EQ(p1.health, 100);
  p1.ammo[5] = 45;
  apply_bonus(7);
  EXPECT_EQ(p1.ammo[5], 65);  // the frame caps it
  world.bonus_pending = true;
  // Numbers outside the list close it without giving anything, so the choice is not left hanging.
  for (int choice : {0, 12, -1}) {
    apply_bonus(choice);
    EXPECT_FALSE(world.bonus_pending);
  }
  int total = 0;
  for (int k = 1; k <= 10; ++k) total += world.upgrade_levels[k];
  EXPECT_EQ(total, 0);
}

TEST_F(SheepTest, BonusHoverBoxIsHalfOpenOnBothAxes) {
  struct Case {
    int x, y;
    bool in;
  } cases[] = {{200, 145, true},  {299, 159, true},  {300, 150, false},
               {250, 160, false}, {199, 150, false}, {250, 144, false}};
  // The box at 200, 145 of 100 by 15 px holds x from 200 to 299 and y from 145 to 159; the far
  // edges, 300 and 160, are already outside.
  for (const Case& c : cases) {
    input.mouse_x = c.x;
    input.mouse_y = c.y;
    EXPECT_EQ(mouse_in_rect_bonus(200, 145, 100, 15), c.in) << c.x << "," << c.y;
  }
  // 13 px per character: "Get 20 rail ammo" spans 200..407.
  EXPECT_TRUE(click_list_at(407, 135));
  // The text has 16 characters, 16 * 13 = 208 px, so 408 is the first pixel outside. Changing a
  // line's wording therefore changes the area it can be clicked in.
  EXPECT_FALSE(click_list_at(408, 135));
}

// Replacing and congratulating are separate results: a map without a record of its own still
// overwrites and saves slot 0, but its panel shows no congratulation and no code.
struct ResultCase {
  const char* map;
  int old_score, score;
  bool replaced, congratulated;
  const char* line;  // the second line of the panel
};

TEST_F(SheepTest, ResultPanelAndRecords) {
  // A new record has to beat the old score and reach at least 10: 9 against 0 is refused, 10
  // against 0 is taken.
  const ResultCase cases[] = {
      {"sheep1.yvm", 0, 9, false, false, "этого мало для рекорда ;("},
      {"sheep1.yvm", 120, 120, false, false, "Хороший результат ;)"},  // a tie keeps the record
      {"sheep1.yvm", 120, 121, true, true, "Поздравляю!!! вы поставили рекорд"},
      {"sheep1.yvm", 0, 10, true, true, "Поздравляю!!! вы поставили рекорд"},
      {"sheep3.yvm", 5, 300, true, true, "Поздравляю!!! вы поставили рекорд"},
      {"arena.yvm", 0, 50, true, false, "Хороший результат ;)"},  // any other map: record 0
      {"sheeps/sheep2.yvm", 0, 50, true, false, "Хороший результат ;)"},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " " + std::to_string(c.score));
    const int k = sheep_record_number(c.map);
    // Without the file of the previous case, a key found afterwards must have been written by this
    // one.
    fs::remove(dir + "yvsetup.ini");
    game.sheep_records[k] = {"old", c.old_score, "11111"};
    level.loaded_map_file = c.map;
    world.players[1].name = "Ivan";
    world.players[1].frags = c.score;
    app.codepanel_visible = false;
    show_sheep_result(world.players[1].frags);
    EXPECT_TRUE(app.codepanel_visible);
    const std::string& memo = app.memo1_text;
    // rfind from position 0 matches only at the start, so the score has to be the first line of
    // the panel.
    EXPECT_EQ(memo.rfind(w1251("Вы набрали ") + std::to_string(c.score) + "\n", 0), 0u) << memo;
    EXPECT_NE(memo.find("\n" + w1251(c.line)), std::string::npos) << memo;
    const std::string code = sheep_record_code(c.map, "Ivan", c.score);
    // The code and the map name appear exactly when the player is congratulated, hence the
    // comparison of two truth values.
    EXPECT_EQ(memo.find(w1251("Код: ") + code) != std::string::npos, c.congratulated);
    EXPECT_EQ(memo.find(w1251("Карта: ") + c.map) != std::string::npos, c.congratulated);
    const auto& r = game.sheep_records[k];
    EXPECT_EQ(r.score, c.replaced ? c.score : c.old_score);
    EXPECT_EQ(r.nick, c.replaced ? "Ivan" : "old");
    EXPECT_EQ(r.code, c.replaced ? code : "11111");
    IniFile ini(dir + "yvsetup.ini");
    ASSERT_TRUE(ini.load());
    const std::string n = std::to_string(k);
    // The defaults -1 and "-" show that a result which sets no record writes no keys.
    EXPECT_EQ(ini.read_int("SheepRecords", "scores" + n, -1), c.replaced ? c.score : -1);
    EXPECT_EQ(ini.read_string("SheepRecords", "nick" + n, "-"), c.replaced ? "Ivan" : "-");
    EXPECT_EQ(ini.read_string("SheepRecords", "code" + n, "-"), c.replaced ? code : "-");
  }
  EXPECT_EQ(sheep_record_number("sheep2.yvm"), 2);
  // The name must match in case too; an unmatched name gets number 0, not an error.
  EXPECT_EQ(sheep_record_number("Sheep1.yvm"), 0);
}

TEST_F(SheepTest, NewArenaRecordIsReadBackAtStartUp) {
  level.loaded_map_file = "sheep2.yvm";
  world.players[1].name = "Olga";
  world.players[1].frags = 777;
  show_sheep_result(world.players[1].frags);
  // The record in memory is emptied, so the values checked below can only have come from the
  // settings file.
  game.sheep_records[2] = {};
  load_settings();
  EXPECT_EQ(game.sheep_records[2].nick, "Olga");
  EXPECT_EQ(game.sheep_records[2].score, 777);
  EXPECT_EQ(game.sheep_records[2].code, sheep_record_code("sheep2.yvm", "Olga", 777));
}

TEST_F(SheepTest, VerificationCodeIsAtLeastFiveDigitsAndFollowsTheResult) {
  const std::string a = sheep_record_code("sheep1.yvm", "Ivan", 121);
  for (const std::string& code : {a, sheep_record_code("", "", 0), sheep_record_code("sheep3.yvm", "x", 99999)}) {
    EXPECT_GE(code.size(), 5u) << code;
    // The cast is needed because isdigit is undefined for negative char values.
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char ch) {
      return std::isdigit(static_cast<unsigned char>(ch));
    })) << code;
  }
  // The same result gives the same code each time, while a change in the score, the map or a
  // single letter of the nick gives another.
  EXPECT_EQ(a, sheep_record_code("sheep1.yvm", "Ivan", 121));
  EXPECT_NE(a, sheep_record_code("sheep1.yvm", "Ivan", 122));
  EXPECT_NE(a, sheep_record_code("sheep2.yvm", "Ivan", 121));
  EXPECT_NE(a, sheep_record_code("sheep1.yvm", "Ivam", 121));
}

TEST_F(SheepTest, SettingsFileThatCannotBeWrittenIsReportedAndTheResultStillShows) {
  // Earlier reports are dropped, so the one found below belongs to this test.
  reset_errors();
  fs::remove(dir + "yvsetup.ini");
  fs::create_directories(dir + "yvsetup.ini");  // a folder in the file's place
  level.loaded_map_file = "sheep1.yvm";
  world.players[1].frags = 500;
  EXPECT_NO_THROW(show_sheep_result(world.players[1].frags));
  EXPECT_TRUE(error_reported("Unable to write"));
  // The record in memory is updated even though saving it failed.
  EXPECT_EQ(game.sheep_records[1].score, 500);
  EXPECT_NE(app.memo1_text.find(w1251("Поздравляю!!!")), std::string::npos);
}

}  // namespace
