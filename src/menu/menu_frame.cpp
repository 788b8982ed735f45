// The menu frame and the screens of its own: main, results, help, exit.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "level/map_list.h"
#include "menu/screens.h"
#include "menu/state.h"
#include "menu/widgets.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/text.h"
#include "render/display_mode.h"
#include "render/draw.h"
#include "render/hud.h"
#include "render/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {
constexpr int FRAME_COUNT_RESTART_AT = 2147483646;
const char* const LAST_REPLAY = "last.yvr";

bool screen_is(const char* id) { return session.menu_screen == id; }

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// Copies the match just recorded to the name typed in field 15. True when
// the replay is kept under that name.
bool save_replay_as() {
  const std::string& name = menu.edit_fields[EDIT_REPLAY_NAME];
  std::string to = replay_path(name);
  if (name.empty() || to.empty()) {
    menu_notice("Replay not saved: \"" + name + "\" is not a plain file name");
    return false;
  }
  // A recording still open (the two-player frames leave it so) is written out first.
  if (game.replay_recording && game.replay_file) std::fflush(game.replay_file);
  std::string from = replay_path(LAST_REPLAY);
  if (!file_exists(from)) {
    menu_notice("Replay not saved: there is no recording of the last match");
    return false;
  }
  // Copying a file onto itself would empty it.
  if (name == LAST_REPLAY || same_file(from, to)) return true;
  std::string error;
  if (!copy_file(from, to, &error)) {
    menu_notice("Replay not saved: " + error);
    return false;
  }
  return true;
}

// The screen a results screen goes back to; never itself.
std::string results_return() { return session.menu_return == "gameover" ? std::string() : session.menu_return; }

void draw_notice() {
  if (menu.notice_screen != session.menu_screen) menu.menu_notice.clear();
  if (!menu.menu_notice.empty()) draw_text(10, 478, 2, menu.menu_notice);
}
}  // namespace

void menu_notice(const std::string& text) {
  menu.menu_notice = short_string(text);
  menu.notice_screen = session.menu_screen;
}

void main_screen() {
  menu.edit_focus = 0;
  draw_picture(Target::screen, "menutest", 0, 96, 121);
  struct Item {
    const char* caption;
    int y;
    const char* screen;
  };
  static constexpr Item items[] = {
      {"One player game", 122, "single"},   {"Two players game", 142, "single2"}, {"Replays", 162, "replays"},
      {"Local network game", 202, "multi"}, {"Sheeps killer", 257, "sheep"},      {"Game setup", 317, "options"},
      {"About :)", 372, "about"},           {"Enter real", 433, "exit"},
  };
  for (const Item& it : items) {
    if (!menu_text_button(it.caption, 340, it.y, 1)) continue;
    if (std::string(it.screen) == "replays") list_replays();
    session.menu_screen = it.screen;
  }
  draw_text(570, 480, 2, "v 1.06");
}

void gameover_screen() {
  if (menu_text_button("Ok", 590, 450, 0)) session.menu_screen = results_return();
  bool replay = session.menu_return == "replays";
  draw_text(255, 100, 1, replay ? "End of replay" : "End of match");
  draw_text(275, 175, 0, "Results");
  draw_scoreboard();
  if (replay) return;
  menu_text_field(EDIT_REPLAY_NAME, 190, 445, 140);
  if (menu_text_button("Save replay as ", 10, 460, 1) && save_replay_as()) session.menu_screen = results_return();
}

void about_screen() {
  menu_box(10, 80, 630, 145, rgb(40, 40, 40));
  menu_box(10, 160, 630, 320, rgb(40, 40, 40));
  if (menu_text_button("Ok...", 560, 450, 0)) session.menu_screen = "";
  static const char* const help[] = {
      "Небольшой хелп по управлению:",
      "Клавиатура: A - влево,  W - прыжок,  D - вправо",
      "Мышка: Левый клик - стрельба, правый - менять оружие",
      "В игре: Тильда ~ - фраги, \"T\" - чат в мультиплеере, Esc - меню",
  };
  for (int i = 0; i < 4; ++i) draw_text_fwd(30, 95 + 15 * i, 1, w1251(help[i]));
  struct Line {
    int x, y, style;
    const char* text;
  };
  static constexpr Line credits[] = {
      {30, 175, 1, "Thanks to everyone who made this game:"},
      {30, 200, 0, "Code"},
      {130, 200, 2, "the programming team"},
      {30, 220, 0, "Graphics"},
      {130, 220, 2, "the art team"},
      {30, 240, 0, "Maps"},
      {140, 240, 2, "the level designers"},
      {30, 260, 0, "Sounds"},
      {140, 260, 2, "the sound team"},
      {30, 285, 1, "and to all the testers for their patience."},
  };
  for (const Line& l : credits) draw_text_fwd(l.x, l.y, l.style, l.text);
  draw_text_fwd(
      30, 310, 2,
      game.web_site.empty() ? "Visit our web site for news and new maps" : "Visit our web site: " + game.web_site);
  // The corner around the caption answers too.
  if (input.mouse_left && input.mouse_x > 560 && input.mouse_y > 450) session.menu_screen = "";
}

// The window closes once this frame ends.
void exit_screen() { session.quit_requested = true; }

void menu_run() {
  input.keys[VK_ESCAPE] = false;  // Escape has no use in the menu
  back_buffer().fill(0);
  int64_t next = int64_t{world.frame_count} + 1;
  world.frame_count = next >= FRAME_COUNT_RESTART_AT ? 10 : static_cast<int>(next);
  if (!session.local_game_started) {
    if (world.frame_count == 1) go_fullscreen();
    back_buffer().fill(0);
  }
  draw_picture(Target::screen, "menu_back", 0, 0, 0);
  // Each id is tested afresh: a block that changes the screen hands over to
  // a later block within this frame.
  if (screen_is("") || screen_is("first")) main_screen();
  if (screen_is("gameover")) gameover_screen();
  if (screen_is("single")) single_screen(false);
  if (screen_is("change_map")) change_map_screen();
  if (screen_is("single2")) single_screen(true);
  if (screen_is("replays")) replays_screen();
  network_screens();
  if (screen_is("sheep")) sheep_screen();
  if (screen_is("options")) options_screen();
  if (screen_is("about")) about_screen();
  if (screen_is("exit")) exit_screen();
  draw_notice();
  input.mouse_left = false;
  draw_picture(Target::screen, "cursor", 0, input.mouse_x, input.mouse_y);
  // A game started: no keystroke of it may type into a field or bind a key.
  if (session.game_mode != MODE_MENU) {
    menu.edit_focus = 0;
    menu.key_bind_select = 0;
  }
  display_flip();
}
