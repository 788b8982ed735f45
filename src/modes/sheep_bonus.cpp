// The bonus choice, the result panel and the arena records.
#include "modes/sheep_bonus.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "level/state.h"
#include "modes/hooks.h"
#include "modes/state.h"
#include "platform/errors.h"
#include "platform/input.h"
#include "platform/text.h"
#include "render/text.h"
#include "sound/sound.h"
#include "world/numerics.h"
#include "world/state.h"

// Entry k is the sum of all upgrade levels needed to raise one upgrade from k to k + 1. Ten
// entries make 10 the highest level.
const int upgrade_unlock[10] = {0, 3, 7, 13, 18, 25, 32, 38, 45, 50};

namespace {

constexpr int LIST_X = 200;
constexpr int CHAR_W = 13;  // hover width per character, whatever the glyph
constexpr int RAIL_AMMO = 5;

struct OneOff {
  const char* text;
  int y, choice;
};
constexpr OneOff one_offs[] = {
    {"Get 5 second undead", 80, 11},
    {"Get 5 second super jango", 100, 9},
    {"Get 50 life points", 120, 8},
    {"Get 20 rail ammo", 140, 7},
};

// level is the slot in world.upgrade_levels, choice the number given to apply_bonus. There 1 to 6
// serve directly as slots, so for those the two must agree. The text ends in "(" because the next
// level is appended.
struct Upgrade {
  const char* text;
  int level, y, choice;
};
constexpr Upgrade upgrades[] = {
    {"Hero speed level up (", UP_HERO_SPEED, 160, 1}, {"Rail strong level up (", UP_RAIL_PIERCE, 180, 2},
    {"Sheeps slowly (", UP_SLOWER_SHEEP, 200, 3},     {"Reload speed up (", UP_RELOAD, 220, 4},
    {"Ammo regeneration (", UP_AMMO_REGEN, 240, 5},   {"Life regeneration (", UP_LIFE_REGEN, 260, 6},
    {"More scores (", UP_MORE_SCORE, 280, 10},
};

// The level test comes first to keep the index inside the table. With a total of 12, level 2
// (needs 7) can be raised and level 3 (needs 13) cannot.
bool upgrade_open(int level, int total) { return level < 10 && upgrade_unlock[std::max(level, 0)] <= total; }

std::string lines(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += '\n';
    out += p;
  }
  return out;
}

}  // namespace

// The left and top edges count as inside, the right and bottom ones do not, so boxes that touch
// share no pixel.
bool mouse_in_rect_bonus(int x, int y, int w, int h) {
  return x <= input.mouse_x && input.mouse_x < x + w && y <= input.mouse_y && input.mouse_y < y + h;
}

bool draw_bonus_line(const std::string& text, int x, int y, int style) {
  // Style 2 doubles as the hover mark, so a caller that passed 2 itself would have a click
  // anywhere counted for this line. "Get 20 rail ammo" has 16 characters, which makes its box 208
  // pixels wide.
  if (mouse_in_rect_bonus(x, y - 15, CHAR_W * static_cast<int>(text.size()), 15)) style = 2;
  const bool clicked = style == 2 && input.mouse_left;
  draw_text(x, y + 15, style, text);  // draw_text's point is 15 px below the top-left
  if (clicked) play_sound("noammo", 0, 0);
  return clicked;
}

void draw_bonus_choices() {
  for (const OneOff& o : one_offs)
    if (draw_bonus_line(o.text, LIST_X, o.y, 0)) apply_bonus(o.choice);
  int total = 0;
  // Summed once for all upgrade lines. The boxes do not overlap, so one call applies at most one
  // choice. After the first upgrade the total is 1, and that upgrade, which now needs 3, stays
  // hidden until two more levels are held.
  for (int k = UP_HERO_SPEED; k <= UP_MORE_SCORE; ++k) total += world.upgrade_levels[k];
  for (const Upgrade& u : upgrades) {
    const int held = world.upgrade_levels[u.level];
    if (!upgrade_open(held, total)) continue;
    if (draw_bonus_line(u.text + std::to_string(held + 1) + ")", LIST_X, u.y, 0)) apply_bonus(u.choice);
  }
}

void apply_bonus(int choice) {
  TPlayer& p1 = world.players[1];
  world.bonus_pending = false;
  // Set before the switch, because choice 9 replaces it with 3.
  p1.cooldown = 5;
  switch (choice) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: world.upgrade_levels[choice] += 1; break;
    case 10: world.upgrade_levels[UP_MORE_SCORE] += 1; break;
    case 7:
      p1.ammo[RAIL_AMMO] = add_saturated(p1.ammo[RAIL_AMMO], 20);  // the frame caps it
      break;
    case 8: p1.health = std::min(p1.health + 50, 100); break;
    case 9:
      p1.cooldown = 3;
      world.jango_timer = 250;
      break;
    case 11: world.undead_timer = 250; break;
  }
}

int sheep_record_number(const std::string& map_file) {
  if (map_file == "sheep1.yvm") return 1;
  if (map_file == "sheep2.yvm") return 2;
  if (map_file == "sheep3.yvm") return 3;
  return 0;
}

std::string sheep_record_code(const std::string& map_file, const std::string& nick, int score) {
  // FNV-1a over the three values; nothing in the game checks it.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const std::string& s) {
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
    // Marks the end of each value, so that "ab" with "c" and "a" with "bc" do not mix the same
    // bytes.
    h = (h ^ 0xFF) * 1099511628211ull;
  };
  mix(map_file);
  mix(nick);
  mix(std::to_string(score));
  // Lies between 10000 and 900009999, so the code has five to nine digits.
  return std::to_string(10000 + h % 900000000ull);
}

void show_sheep_result(int score) {
  const TPlayer& p1 = world.players[1];
  const std::string& map = level.loaded_map_file;
  const std::string code = sheep_record_code(map, p1.name, score);
  const int k = sheep_record_number(map);
  auto& record = game.sheep_records[k];
  // Equalling the record is not enough, and the score must be at least 10. Worked out before the
  // record is overwritten, since both the panel and the save depend on it.
  const bool better = record.score < score && score > 9;
  const std::string scored = w1251("Вы набрали ") + std::to_string(score);
  if (score < 10)
    mode_hooks.show_panel(lines({scored, w1251("этого мало для рекорда ;(")}));
  else if (!better || k == 0)
    mode_hooks.show_panel(lines({scored, w1251("Хороший результат ;)")}));
  else
    mode_hooks.show_panel(lines(
        {scored, w1251("Поздравляю!!! вы поставили рекорд"), w1251("предлагаем вам посетить наш сайт ") + game.web_site,
         w1251("где вы сможете выложить свой результат"), w1251("для участия в рейтинге..."), w1251("Карта: ") + map,
         w1251("Очки: ") + std::to_string(score), w1251("Код: ") + code}));
  if (!better) return;
  // record refers into game.sheep_records, so it has to be filled before the save hook, which is
  // given only the number k.
  record.nick = p1.name;
  record.score = score;
  record.code = code;
  // A settings file that cannot be written is reported; the game still ends
  // with the result on show and the record kept in memory.
  mode_hooks.save_sheep_record(k);
}
