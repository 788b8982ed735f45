/*
 * Draws the status bars, scores, scoreboard and flags, then checks what came out. The bar and flag
 * tests set fields of the global world, call a draw function and read the recorded draw calls
 * back, with clear_draw_calls separating one case from the next. digits() and in_row() reduce that
 * list to digit and minus pictures, so panels and icons do not disturb the comparison. The
 * scoreboard is checked through its sorted slot lists, the pixels and the font left in the back
 * buffer.
 */
#include "render/hud.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "world/session.h"
#include "world/state.h"

namespace {

class HudTest : public DrawTest {
 protected:
  // (name, x, y) of every plain draw whose name is a digit or "minus".
  static std::vector<std::tuple<std::string, int, int>> digits() {
    std::vector<std::tuple<std::string, int, int>> out;
    for (const DrawCall& c : draw_calls())
      if ((c.name.size() == 1 && c.name[0] >= '0' && c.name[0] <= '9') || c.name == "minus")
        out.emplace_back(c.name, c.x, c.y);
    return out;
  }
  // Draw order is kept. A minus sign is drawn 10 pixels lower than its digits, so in_row(10) also
  // takes a minus at y 20, while a digit at y 20 stays out.
  static std::vector<std::tuple<std::string, int, int>> in_row(int y) {
    auto all = digits();
    std::vector<std::tuple<std::string, int, int>> out;
    for (auto& d : all)
      if (std::get<2>(d) == y || (std::get<0>(d) == "minus" && std::get<2>(d) == y + 10)) out.push_back(d);
    return out;
  }
  using D = std::tuple<std::string, int, int>;
};

TEST_F(HudTest, DigitFields) {
  // The three x values are the hundreds, tens and ones columns. Leading zeros are not drawn, so 40
  // gives a 4 at 260 and a 0 at 280, but 0 itself still shows one digit.
  struct Case {
    int v;
    std::vector<D> expected;
  } cases[] = {
      {7, {{"7", 280, 461}}},
      {105, {{"1", 240, 461}, {"0", 260, 461}, {"5", 280, 461}}},
      {0, {{"0", 280, 461}}},
      {40, {{"4", 260, 461}, {"0", 280, 461}}},
      {1234, {{"9", 240, 461}, {"9", 260, 461}, {"9", 280, 461}}},  // no fourth column
  };
  for (const Case& c : cases) {
    clear_draw_calls();
    draw_digit_field(240, 260, 280, 461, c.v);
    EXPECT_EQ(digits(), c.expected) << c.v;
  }
}

TEST_F(HudTest, HealthArmourAndAmmo) {
  TPlayer& pl = world.players[1];
  pl.health = -5;
  pl.weapon = 1;
  draw_hud();
  EXPECT_EQ(pl.health, 0);  // the bar sets a negative health to 0
  auto row = in_row(461);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0], D("0", 280, 461));
  EXPECT_TRUE(draws_of("patrons").empty());  // the blaster uses no ammunition
  ASSERT_EQ(draws_of("panel").size(), 1u);
  EXPECT_EQ(draws_of("panel")[0].y, 460);
  EXPECT_EQ(draws_of("weaps")[0].pattern, 1);

  // The values sit on both sides of each icon change: up to 100 is bg, 101 to 150 is by, and from
  // 151 on is br.
  struct Armour {
    int armour;
    const char* icon;
  } armours[] = {{50, "bg"}, {51, "bg"}, {100, "bg"}, {101, "by"}, {150, "by"}, {151, "br"}, {200, "br"}, {900, "br"}};
  for (const Armour& a : armours) {
    clear_draw_calls();
    pl.armour = a.armour;
    draw_hud();
    EXPECT_EQ(draws_of(a.icon).size(), 1u) << a.armour;
  }
  clear_draw_calls();
  pl.armour = 0;
  draw_hud();
  EXPECT_TRUE(draws_of("bg").empty());

  clear_draw_calls();
  pl.weapon = 7;  // rocket launcher: slot 4
  pl.health = 100;
  pl.ammo[4] = 12;
  draw_hud();
  auto patrons = draws_of("patrons");
  ASSERT_EQ(patrons.size(), 1u);
  EXPECT_EQ(patrons[0].pattern, 3);
  EXPECT_EQ(patrons[0].x, 425);
  EXPECT_EQ(patrons[0].y, 460);
  // Armour is still 0 here, so the row holds only health 100 and ammunition 12, compared in draw
  // order.
  auto r = in_row(461);
  std::vector<D> expected = {{"1", 240, 461}, {"0", 260, 461}, {"0", 280, 461}, {"1", 380, 461}, {"2", 400, 461}};
  EXPECT_EQ(r, expected);
}

TEST_F(HudTest, ScoreAndMinusSign) {
  // The score is right aligned at x 620 with 20 pixels per digit, and the minus sits 10 pixels
  // left of the first digit: -42 starts at 600, so its minus is at 590. Five digits are the limit,
  // hence 99999 for 2000000. INT32_MIN is a case of its own because it cannot be negated in an
  // int.
  struct Case {
    int frags;
    std::vector<D> expected;
  } cases[] = {
      {-5, {{"5", 620, 10}, {"minus", 610, 20}}},
      {-105, {{"1", 580, 10}, {"0", 600, 10}, {"5", 620, 10}, {"minus", 570, 20}}},
      {-42, {{"4", 600, 10}, {"2", 620, 10}, {"minus", 590, 20}}},
      {12, {{"1", 600, 10}, {"2", 620, 10}}},
      {0, {{"0", 620, 10}}},
      {10203, {{"1", 540, 10}, {"0", 560, 10}, {"2", 580, 10}, {"0", 600, 10}, {"3", 620, 10}}},
      {2000000, {{"9", 540, 10}, {"9", 560, 10}, {"9", 580, 10}, {"9", 600, 10}, {"9", 620, 10}}},
      {INT32_MIN, {{"9", 540, 10}, {"9", 560, 10}, {"9", 580, 10}, {"9", 600, 10}, {"9", 620, 10}, {"minus", 570, 20}}},
  };
  for (const Case& c : cases) {
    clear_draw_calls();
    world.players[1].frags = c.frags;
    draw_hud();
    EXPECT_EQ(in_row(10), c.expected) << c.frags;
  }
}

TEST_F(HudTest, TwoPlayerBars) {
  world.players[1].health = 7;
  world.players[1].frags = -3;
  world.players[2].health = 50;
  world.players[2].frags = 4;
  world.players[2].armour = 120;
  world.players[1].weapon = world.players[2].weapon = 1;
  // One body checks both layouts: the bar row moves from 461 to 231 and the second player's score
  // from 40 to 250, while the x positions stay the same.
  struct Case {
    void (*bar)();
    int y, score2_y;
  } cases[] = {{draw_hud_two_players, 461, 40}, {draw_hud_two_players_split, 231, 250}};
  for (const Case& c : cases) {
    clear_draw_calls();
    c.bar();
    EXPECT_EQ(draws_of("panel")[0].y, c.y - 1);
    auto med = draws_of("med");
    ASSERT_EQ(med.size(), 2u);
    EXPECT_EQ(med[0].x, 120);
    EXPECT_EQ(med[1].x, 440);
    EXPECT_EQ(draws_of("by")[0].x, 330);
    auto row = in_row(c.y);
    std::vector<D> expected = {{"7", 180, c.y}, {"5", 480, c.y}, {"0", 500, c.y},
                               {"1", 360, c.y}, {"2", 380, c.y}, {"0", 400, c.y}};
    // Sorting both lists leaves the order of the draws out of the check.
    std::sort(row.begin(), row.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(row, expected);
    std::vector<D> score1 = {{"3", 620, 10}, {"minus", 610, 20}};
    EXPECT_EQ(in_row(10), score1);
    std::vector<D> score2 = {{"4", 620, c.score2_y}};
    EXPECT_EQ(in_row(c.score2_y), score2);
  }
  // The lowest score there is: three nines and the minus sign.
  clear_draw_calls();
  world.players[1].frags = INT32_MIN;
  draw_hud_two_players();
  std::vector<D> lowest = {{"9", 580, 10}, {"9", 600, 10}, {"9", 620, 10}, {"minus", 570, 20}};
  EXPECT_EQ(in_row(10), lowest);
  EXPECT_EQ(world.players[1].health, 7);
  world.players[2].health = -3;
  draw_hud_two_players_split();
  EXPECT_EQ(world.players[2].health, 0);
}

TEST_F(HudTest, ScoreboardListsEveryPlayerByScore) {
  // Slots 1 and 3 tie on 3 frags and must come out lower slot first; slot 4 shows that a negative
  // score still gets a row.
  struct P {
    int slot, frags;
  } players[] = {{1, 3}, {2, 501}, {3, 3}, {4, -60}, {5, 0}, {7, 10}};
  for (const P& p : players) {
    world.slot_active[p.slot] = true;
    world.players[p.slot].frags = p.frags;
  }
  world.players[6].frags = 99;  // not taking part
  int rows[8];
  int n = scoreboard_players(rows);
  std::vector<int> order(rows, rows + n);
  EXPECT_EQ(order, (std::vector<int>{2, 7, 1, 3, 5, 4}));

  // A team with score 0 is left out while a negative score is kept, so only teams 3 and 2 are
  // listed, highest first.
  world.team_scores[1] = 0;
  world.team_scores[2] = -2;
  world.team_scores[3] = 5;
  int teams[3];
  int m = scoreboard_teams(teams);
  std::vector<int> team_order(teams, teams + m);
  EXPECT_EQ(team_order, (std::vector<int>{3, 2}));

  level.team_count = 2;
  draw_scoreboard();  // draws without failing; the team rows end in bold Arial
  EXPECT_EQ(back_buffer().canvas().font.name, "Arial");
  EXPECT_TRUE(back_buffer().canvas().font.bold);
}

TEST_F(HudTest, ScoreboardScanlinesOnlyOutsideTheMenu) {
  world.slot_active[1] = true;
  session.game_mode = MODE_MENU;
  // The menu draw comes first, because the single mode draw leaves its scanline in the buffer and
  // the pixel would no longer be 0.
  draw_scoreboard();
  EXPECT_EQ(back_buffer().get(300, 192), 0);
  session.game_mode = MODE_SINGLE;
  draw_scoreboard();
  EXPECT_EQ(back_buffer().get(300, 192), rgb565_from_tcolor(rgb(20, 20, 20)));
  EXPECT_EQ(back_buffer().get(300, 193), 0);
  EXPECT_EQ(back_buffer().get(390, 192), 0);  // the end point is left out
}

TEST_F(HudTest, FlagsAtTheirBases) {
  open_level(100, 50);
  world.team_flags[1] = {true, 0, 0, 0, 10, 20};
  world.team_flags[2] = {true, 0, 0, 3, 12, 20};  // carried: not at its base
  // The pattern climbs from 0 to 7 and back over 16 frames: 7 and 8 both show pattern 7, and 16
  // starts again at 0.
  for (int fc : {0, 7, 8, 15, 16}) {
    clear_draw_calls();
    world.frame_count = fc;
    draw_flags();
    auto f = draws_of("flags");
    ASSERT_EQ(f.size(), 1u);
    const int anim[16] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(f[0].pattern, anim[fc % 16]);
    EXPECT_EQ(f[0].x, 103);
    EXPECT_EQ(f[0].y, 187);
  }
}

}  // namespace
