/*
 * Draws the options screen and acts on its widgets in one pass. Names are edited in
 * menu.edit_fields, while keys are picked through menu_key_button by binding slot. Ok copies the
 * nick to player 1, saves through save_options_settings and leaves; Cancel just leaves, without
 * putting back typed names or bindings already changed.
 */
#include <string>

#include "menu/screens.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "menu/widgets.h"
#include "platform/text.h"
#include "render/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {
const char* const weapon_captions[10] = {"BFG",     "Бластер",    "Шотган",    "Супер шотган", "Автомат",
                                         "Пулемёт", "Гранатомёт", "Ракетница", "Гипербластер", "Рэйлган"};

// The seven keys of one keyboard player of the two-player game.
void two_player_keys(const char* label, int label_y, int first_slot, int y) {
  draw_text(15, label_y, 0, label);
  for (int j = 0; j <= 6; ++j) menu_key_button(first_slot + j, 90 + 25 * j, y, j);
}
}  // namespace

void options_screen() {
  menu_box(10, 80, 630, 280, rgb(50, 50, 50));
  menu_box(10, 290, 630, 460, rgb(50, 50, 50));
  if (menu_text_button("Cancel", 560, 450, 0)) session.menu_screen = "";
  if (menu_text_button("Ok", 460, 450, 0)) {
    world.players[1].name = menu.edit_fields[EDIT_NICK];
    // A failed write is shown; the bindings act at once and the screen is left all the same.
    save_options_settings();
    session.menu_screen = "";
  }
  draw_text(15, 105, 1, "Name");
  menu_text_field(EDIT_NICK, 90, 90, 140);
  draw_text(250, 105, 1, "Second player name");
  menu_text_field(EDIT_SECOND_NAME, 480, 90, 140);
  draw_text(15, 135, 1, "One player mode");
  draw_text(15, 160, 0, "Keys");
  for (int j = 0; j <= 2; ++j) menu_key_button(1 + j, 70 + 25 * j, 144, j);
  draw_text(15, 300, 0, "Weapons:");
  for (int w = 0; w <= 9; ++w) {
    draw_text(15, 315 + 15 * w, 1, w1251(weapon_captions[w]));
    // Weapon w is bound at slot 30 + w, so the first caption has slot 30 and the last 39.
    // Alternating x between 130 and 170 sets neighbouring buttons side by side, as the rows are
    // just 15 pixels apart.
    menu_key_button(30 + w, w % 2 == 0 ? 130 : 170, 300 + 15 * w, 6);
  }
  draw_text(15, 205, 1, "Two players mode");
  two_player_keys("First", 230, 11, 214);
  two_player_keys("Second", 255, 21, 239);
}
