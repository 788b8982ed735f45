/*
 * Draws the status bars, scores, scoreboard and home flags straight from world state. The
 * one-player and two-player bars share draw_block, which takes its columns from a HudBlock, and
 * both put the score at the right edge with its last digit at column 620. The scoreboard first
 * collects sorted slot or team numbers, then prints a row for each. Numbers are clamped before
 * they are split into digits, because a digit is also a picture name.
 */
#include "render/hud.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level/state.h"
#include "platform/text.h"
#include "render/draw.h"
#include "render/state.h"
#include "render/view.h"
#include "world/session.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

constexpr char armor_letters[4] = {'g', 'g', 'y', 'r'};  // 1..3
constexpr TColor team_colors[4] = {rgb(200, 180, 0), rgb(220, 0, 0), rgb(50, 50, 255), rgb(0, 220, 0)};
// Eight pictures forward and back again. The length of 16 matches the mask in draw_flags.
constexpr int flag_anim[16] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};

// d must be 0..9, since the picture is named after that one character.
void digit(int d, int x, int y) {
  const char name[2] = {static_cast<char>('0' + d), 0};
  draw_picture(Target::screen, name, 0, x, y);
}

// The armour icon's level: 1..100 -> 1, 101..150 -> 2, 151 and above -> 3.
int hud_armour_level(int armour) { return std::clamp((armour - 1) / 50, 1, 3); }

// Where one player's block of the bar goes.
struct HudBlock {
  int weaps_x, med_x, health_x, armour_icon_x, armour_x, ammo_x, patrons_x;  // first columns
  int y;  // the digit row; "panel" and "patrons" stand one row higher
};

// Kept as given: the bar sets a negative health of its player to 0.
void draw_block(TPlayer& pl, const HudBlock& b) {
  draw_picture(Target::screen, "weaps", pl.weapon, b.weaps_x, b.y);
  if (pl.health < 0) pl.health = 0;
  draw_picture(Target::screen, "med", 0, b.med_x, b.y);
  draw_digit_field(b.health_x, b.health_x + 20, b.health_x + 40, b.y, pl.health);
  if (pl.armour > 0) {
    const char name[3] = {'b', armor_letters[hud_armour_level(pl.armour)], 0};
    draw_picture(Target::screen, name, 0, b.armour_icon_x, b.y);
    draw_digit_field(b.armour_x, b.armour_x + 20, b.armour_x + 40, b.y, pl.armour);
  }
  // The blaster shows no ammo, and the range test keeps the lookup in weapon_ammo_type within
  // 0..9.
  if (pl.weapon != W_BLASTER && pl.weapon >= 0 && pl.weapon <= 9) {
    int s = weapon_ammo_type[pl.weapon];
    draw_digit_field(b.ammo_x, b.ammo_x + 20, b.ammo_x + 40, b.y, pl.ammo[s]);
    // Ammo slots count from 1, pictures from 0.
    draw_picture(Target::screen, "patrons", s - 1, b.patrons_x, b.y - 1);
  }
}

// |frags| up to `most`; -2147483648 has no int of its own size.
int score_digits(int frags, int most) {
  return static_cast<int>(std::min<int64_t>(std::llabs(static_cast<int64_t>(frags)), most));
}

// The minus sign of a negative score stands left of its digits, 10 rows lower.
void draw_minus(int frags, int y) {
  if (frags >= 0) return;
  // Picks the column before the first digit of a score of up to three digits: -5 puts the sign at
  // 610 beside the digit at 620, -42 at 590, and -100 at 570.
  int k = frags >= -9 ? 3 : frags >= -99 ? 2 : 1;
  draw_picture(Target::screen, "minus", 0, 550 + 20 * k, y + 10);
}

// Player 2's block is player 1's moved 320 pixels right. The scores share their columns, so the
// two rows need different heights.
void two_player_bar(int y, int score_y1, int score_y2) {
  draw_picture(Target::screen, "panel", 0, 0, y - 1);
  const int score_y[2] = {score_y1, score_y2};
  for (int i = 0; i < 2; ++i) {
    TPlayer& pl = world.players[i + 1];
    int o = 320 * i;
    draw_block(pl, {205 + o, 120 + o, 140 + o, 10 + o, 40 + o, 230 + o, 295 + o, y});
    draw_digit_field(580, 600, 620, score_y[i], score_digits(pl.frags, 999));
    draw_minus(pl.frags, score_y[i]);
  }
}

// Darkens every second row between columns 250 and 390, as a backing for the text that is drawn
// afterwards.
void scanlines(int from, int to) {
  Canvas& c = back_buffer().canvas();
  c.pen_color = rgb(20, 20, 20);
  for (int y = from; y <= to; y += 2) c.line(250, y, 390, y);
}

}  // namespace

void draw_digit_field(int a, int b, int c, int y, int v) {
  v = std::clamp(v, 0, 999);  // a fourth digit has no column (and no picture)
  int h = v / 100, t = (v % 100) / 10;
  if (h > 0) digit(h, a, y);
  // A tens digit of 0 still shows after a hundreds digit: 205 prints 2, 0, 5, while 5 prints in
  // the last column alone.
  if (h > 0 || t > 0) digit(t, b, y);
  digit(v % 10, c, y);
}

void draw_hud() {
  int p = std::clamp(world.view_player, 0, MAX_PLAYER_SLOTS);
  TPlayer& pl = world.players[p];
  draw_picture(Target::screen, "panel", 0, 0, 460);
  draw_block(pl, {315, 220, 240, 40, 60, 360, 425, 461});
  // Score: five columns; each digit once it or one before it is above 0.
  const int f = score_digits(pl.frags, 99999);
  const int div[5] = {10000, 1000, 100, 10, 1};
  bool started = false;
  for (int i = 0; i < 5; ++i) {
    int d = (f / div[i]) % 10;
    // Once started, zeros print too: 1205 leaves the first column blank and shows 1, 2, 0, 5. The
    // i == 4 case makes a score of 0 show one digit.
    started = started || d > 0 || i == 4;
    if (started) digit(d, 540 + 20 * i, 10);
  }
  draw_minus(pl.frags, 10);
}

void draw_hud_two_players() { two_player_bar(461, 10, 40); }
void draw_hud_two_players_split() { two_player_bar(231, 10, 250); }

// Every player is listed, by score and then in slot order, whatever his score.
int scoreboard_players(int (&rows)[8]) {
  int n = 0;
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
    if (world.slot_active[p]) rows[n++] = p;
  // The stable sort keeps equal scores in the slot order in which the rows were filled.
  std::stable_sort(rows, rows + n, [](int a, int b) { return world.players[a].frags > world.players[b].frags; });
  return n;
}

// Only the first m entries of rows are filled; teams with negative scores are listed as well.
int scoreboard_teams(int (&rows)[3]) {
  int m = 0;
  for (int t = 1; t <= NUM_TEAMS; ++t)
    if (world.team_scores[t] != 0) rows[m++] = t;
  std::stable_sort(rows, rows + m, [](int a, int b) { return world.team_scores[a] > world.team_scores[b]; });
  return m;
}

void draw_scoreboard() {
  Canvas& c = back_buffer().canvas();
  // This array must match the int (&)[8] parameter exactly, so the call compiles only while
  // MAX_ACTIVE_PLAYERS is 8. That also keeps the filling loop inside the array.
  int order[MAX_ACTIVE_PLAYERS];
  const int n = scoreboard_players(order);
  // The backing grows with the table: four players give rows 192 to 280, with text at 200, 220,
  // 240 and 260. The menu gets none.
  if (session.game_mode != MODE_MENU) scanlines(192, 200 + 20 * n);
  c.brush_clear = true;
  for (int row = 1; row <= n; ++row) {
    const TPlayer& pl = world.players[order[row - 1]];
    // A team number outside 0..3 is clamped to stay in the colour table.
    c.font.color = team_colors[std::clamp(pl.team, 0, 3)];
    c.text_out(270, 180 + 20 * row, pl.name);
    c.text_out(370, 180 + 20 * row, std::to_string(pl.frags));
  }
  if (level.team_count <= 0) return;
  // Sized by the map's team count, not by the rows listed, so it keeps its height while teams
  // still have a score of 0. Three teams end at 180, above the player table.
  scanlines(112, 120 + 20 * level.team_count);
  int teams[NUM_TEAMS];
  const int m = scoreboard_teams(teams);
  static const char* const team_names[4] = {"", "Red team", "Blue team", "Green team"};
  for (int row = 1; row <= m; ++row) {
    int t = teams[row - 1];
    c.font.bold = true;
    c.brush_clear = true;
    c.font.name = "Arial";
    c.font.color = team_colors[t];
    c.text_out(270, 100 + 20 * row, team_names[t]);
    c.text_out(370, 100 + 20 * row, std::to_string(world.team_scores[t]));
  }
}

void draw_flags() {
  for (int k = 1; k <= NUM_TEAMS; ++k) {
    const TTeamFlag& flag = world.team_flags[k];
    // A flag with a carrier is left out. Home positions are in cells of 10 pixels.
    if (!flag.present || flag.carrier != 0 || !is_on_screen(10 * flag.home_x, 10 * flag.home_y)) continue;
    // Each team has eight pictures in a row, so team 2 uses 8..15.
    draw_picture(Target::screen, "flags", flag_anim[world.frame_count & 15] + 8 * (k - 1),
                 10 * flag.home_x + 3 - render.camera_x, 10 * flag.home_y - 13 - render.camera_y);
  }
}
