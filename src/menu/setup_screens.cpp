/*
 * Draws the screens that set up a local game, a replay or a sheep game, and starts them. A screen
 * function paints its widgets and applies clicks at once, keeping choices in session, menu and the
 * player slots. The map screen filters the full map list into a second list, loads the clicked map
 * to paint its preview, and returns to the screen named in menu.map_select_return. List entries
 * count from 1 and pages from 0, so page_entries can return 0 for no click.
 */
#include <algorithm>
#include <string>

#include "level/map_file.h"
#include "level/state.h"
#include "menu/screens.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "menu/widgets.h"
#include "modes/commands.h"
#include "modes/state.h"
#include "platform/text.h"
#include "render/draw.h"
#include "render/picture_manifest.h"
#include "render/text.h"
#include "world/map_entry.h"
#include "world/session.h"
#include "world/state.h"

const char* const map_type_names[6] = {"DeathMatch",       "TeamGame", "Take points",
                                       "Capture the flag", "Scenario", "Other"};
const char* const ai_level_names[6] = {"", "Very easy", "Easy", "Normal", "Hard", "Imposible"};
const char* const team_names[4] = {"", "Red team", "Blue team", "Green team"};
const char* const screen_mode_names[2] = {"Split screen", "  One screen"};

namespace {
// The next value of a choice that cycles through first..last.
int cycle(int v, int first, int last) { return (v < first || v >= last) ? first : v + 1; }

// The team choice of a slot: cycles through the map's teams (the teams byte
// is the team count minus one).
void team_button(int slot, int y) {
  // Past this test the last team is map_teams + 1: with 1, clicks go from 1 to 2 and back, and a 3
  // kept from another map becomes 1.
  if (menu.map_teams == 0) return;
  int& team = session.player_team[slot];
  if (menu_text_button(team_names[std::clamp(team, 1, 3)], 440, y, 0)) team = cycle(team, 1, menu.map_teams + 1);
}

void bot_row(int bot, int slot, int y) {
  team_button(slot, y);
  draw_text(240, y, 1, "AI " + std::to_string(bot) + " ");
  int& skill = world.players[slot].skill;
  // The caption is clamped but the stored value is not: a skill of 0 shows as level 1, and a click
  // then stores 1.
  if (menu_text_button(ai_level_names[std::clamp(skill, 1, 5)], 340, y, 0)) skill = cycle(skill, 1, 5);
}

void open_change_map(const char* from) {
  menu.map_select_return = from;
  session.menu_screen = "change_map";
}

// A start that cannot happen leaves the screen as it is, with the reason on show.
void start_game(bool two_players) {
  // The sheep flag, second name and mode are touched only after a successful start, so a refused
  // one changes none of them here.
  if (!begin_single(session.map_file_name, two_players ? MODE_TWO_PLAYERS : MODE_SINGLE)) return;
  world.sheep_mode = false;
  if (!two_players) return;
  world.players[2].name = menu.edit_fields[EDIT_SECOND_NAME];
  session.game_mode = MODE_TWO_PLAYERS;  // the start leaves mode 5
}

// 5 entries of a list per page, "Prev" and "Next" buttons at prev_x / next_x.
void page_buttons(int& page, int count, int per_page, int prev_x, int next_x) {
  if (page > 0 && menu_text_button("Prev", prev_x, 147, 0)) page -= 1;
  if (count - per_page * page > per_page && menu_text_button("Next", next_x, 147, 0)) page += 1;
}

// Entries of one page as buttons; the clicked entry's index, or 0.
template <class NameOf>
int page_entries(int page, int per_page, int count, int x, NameOf name_of) {
  int clicked = 0;
  // Page 2 at 5 per page covers entries 11..15, cut short at count. Rows are placed relative to
  // the page, so entry 11 is at y 165 again.
  int first = per_page * page + 1;
  for (int i = first; i <= std::min(first + per_page - 1, count); ++i)
    if (menu_text_button(name_of(i), x, 150 + 15 * (i - per_page * page), 1)) clicked = i;
  return clicked;
}

void filter_maps(int kind) {
  const TMapList& all = level.map_list_all;
  TMapList& f = level.map_list_filtered;
  f.count = 0;
  for (int i = 1; i <= std::min(all.count, MAX_LISTED_MAPS); ++i) {
    if (kind >= 0 && all.kinds[i] != kind) continue;
    ++f.count;
    f.files[f.count] = all.files[i];
    f.titles[f.count] = all.titles[i];
    f.teams[f.count] = all.teams[i];
    f.kinds[f.count] = all.kinds[i];
  }
  // Back to the first page, since the old page may lie beyond the end of a shorter list.
  menu.map_page = 0;
  menu.map_filter_built = true;
}

TColor preview_color(int code) {
  if (code == 1) return rgb(160, 160, 160);
  if (code == 2) return rgb(90, 90, 90);
  // Codes 11..19 give reds from 160 to 240, brighter as the code rises. Codes outside the listed
  // ranges use their low byte as red, so 0 is black.
  if (code >= 11 && code <= 19) return rgb(150 + 10 * (code - 10), 0, 0);
  if (code >= 20 && code <= 25) return rgb(240, 220, 0);
  return rgb(code & 255, 0, 0);
}

// The level's layer 1 as 2 x 2 squares in the top-left corner of the map surface.
void paint_map_preview() {
  // map_w and map_h are the last cell indices, not counts, hence the inclusive loops; map_preview
  // copies 2 * (map_w + 1) pixels across to match.
  for (int x = 0; x <= level.map_w; ++x)
    for (int y = 0; y <= level.map_h; ++y)
      map_surface.fill_rect(Rect{2 * x, 2 * y, 2 * x + 2, 2 * y + 2},
                            rgb565_from_tcolor(preview_color(level.map_cells.get(x, y, 0))));
}

void choose_map(int i) {
  const TMapList& f = level.map_list_filtered;
  session.map_name = f.titles[i];
  session.map_file_name = f.files[i];
  // Team choices index three teams.
  menu.map_teams = std::clamp(f.teams[i], 0, 2);
  // The choice stays even when the map will not load.
  if (!is_bare_file_name(f.files[i]) || !load_map(maps_folder(false) + f.files[i])) {
    menu_notice(last_map_error());
    // Leaves before painting, so a map that failed to load puts no squares on the map surface.
    return;
  }
  paint_map_preview();
}

void map_preview() {
  if (session.map_file_name.empty() || level.map_w <= 0) return;
  // Half the preview's width is map_w + 1, so starting at 200 - map_w centres it near x 200: a
  // map_w of 99 covers 101 up to 301.
  copy_rect(back_buffer(), 200 - level.map_w, 130, map_surface,
            Rect{0, 0, 2 * (level.map_w + 1), 2 * (level.map_h + 1)}, false);
  draw_text(80, 440, 1, "Author:");
  draw_text(160, 440, 0, level.map_info[2]);
  draw_text(80, 460, 1, "About:");
  draw_text(160, 460, 0, level.map_info[3]);
}
}  // namespace

void single_screen(bool two) {
  const char* id = two ? "single2" : "single";
  draw_text(250, 95, 2, two ? "Two players game" : "One player game");
  if (menu_text_button("Change map", 320, 450, 0)) open_change_map(id);
  if (!session.map_name.empty() && menu_text_button(two ? "Go!!!" : "GO!!!", 460, 450, 0)) {
    start_game(two);
    // The frame's remaining widgets are skipped after a start attempt, so they cannot alter
    // settings the game has just begun with.
    return;
  }
  if (menu_text_button("Cancel", 560, 450, 0)) {
    save_game_choice_settings();
    session.menu_screen = "";
  }
  menu_spin_number("Bots", session.numofbots, 145, 0, two ? MAX_BOTS_TWO : MAX_BOTS_SINGLE);
  draw_text(240, 135, 1, "FragLimit  ");
  int fl = std::clamp(session.frag_limit_index, 1, 6);
  if (menu_text_button(std::to_string(frag_limits[fl]), 340, 135, 0)) session.frag_limit_index = cycle(fl, 1, 6);
  draw_text(240, 190, 1, "Map");
  if (!session.map_name.empty() && menu_text_button(session.map_name, 340, 190, 0)) open_change_map(id);
  if (two) {
    draw_text(240, 215, 1, "Screen mode ");
    if (menu_text_button(screen_mode_names[session.screen_mode != 0], 340, 215, 0))
      session.screen_mode = session.screen_mode != 0 ? 0 : 1;
  }
  draw_text(240, 240, 1, menu.edit_fields[EDIT_NICK]);
  team_button(1, 240);
  // Bots take the slots after the human players. Alone, bot 1 is slot 2 at y 260; with two players
  // it is slot 3 at y 280.
  int first_bot_slot = 2, rows_y = 240;
  if (two) {
    draw_text(240, 260, 1, menu.edit_fields[EDIT_SECOND_NAME]);
    team_button(2, 260);
    first_bot_slot = 3;
    rows_y = 260;
  }
  // A count of 7 left by "single" shows 7 here, yet rows stop at the last slot.
  for (int i = 1; i <= session.numofbots && first_bot_slot + i - 1 <= MAX_ACTIVE_PLAYERS; ++i)
    bot_row(i, first_bot_slot + i - 1, rows_y + 20 * i);
}

void change_map_screen() {
  draw_text(405, 260, 0, "Filter:");
  // The button is tested first so that it is drawn on each frame; the flag then builds the
  // unfiltered list on the first visit.
  if (menu_text_button("All maps", 405, 280, 1) || !menu.map_filter_built) filter_maps(-1);
  int r = 0;
  for (int k = 0; k <= MAX_MAP_CATEGORY && k < 6; ++k) {
    if (!level.map_type_present[k]) continue;
    if (menu_text_button(map_type_names[k], 405, 295 + 15 * r, 1)) filter_maps(k);
    // Counts only the types present, so the rows close up: with types 0 and 3 alone they sit at y
    // 295 and 310.
    ++r;
  }
  draw_text(400, 127, 2, "Maps ");
  draw_text(80, 120, 1, "Map name:");
  if (!session.map_name.empty()) draw_text(165, 120, 2, session.map_name);
  const TMapList& f = level.map_list_filtered;
  int count = std::min(f.count, MAX_LISTED_MAPS);
  int clicked =
      page_entries(menu.map_page, MAPS_PER_PAGE, count, 400, [&](int i) -> const std::string& { return f.titles[i]; });
  if (clicked) choose_map(clicked);
  // No preview when the page has no entries; an empty filter result on page 0 gives 0 > 0, which
  // is false.
  if (count > MAPS_PER_PAGE * menu.map_page) map_preview();
  page_buttons(menu.map_page, count, MAPS_PER_PAGE, 465, 405);
  if (menu_text_button("Ok", 600, 470, 0)) session.menu_screen = menu.map_select_return;
}

void replays_screen() {
  draw_text(300, 95, 2, "Replays");
  if (!menu.replay_selected.empty() && menu_text_button("GO!!!", 460, 450, 0)) {
    // A refused replay says why itself and leaves the screen as it was.
    game_command("load replay go", menu.replay_selected);
    // The command's outcome is read from the playing flag; only a replay that started clears sheep
    // mode and makes "replays" the return screen.
    if (game.replay_playing) {
      world.sheep_mode = false;
      session.menu_return = "replays";
    }
  }
  if (menu_text_button("Cancel", 560, 450, 0)) session.menu_screen = "";
  draw_text(15, 180, 1, "Replay - ");
  if (!menu.replay_selected.empty()) draw_bitmap_text(280, 180, menu.replay_selected);
  int count = std::clamp(level.replay_count, 0, MAX_LISTED_REPLAYS);
  int clicked = page_entries(menu.replay_page, REPLAYS_PER_PAGE, count, 380,
                             [](int i) -> const std::string& { return level.replay_files[i]; });
  if (clicked) menu.replay_selected = level.replay_files[clicked];
  page_buttons(menu.replay_page, count, REPLAYS_PER_PAGE, 445, 385);
}

void sheep_screen() {
  draw_picture(Target::screen, BANNER_PICTURE_NAME, 2, 170, 5);
  session.numofbots = 0;
  // Started in the menu's mode: no settings write, no replay recording.
  if (!menu.sheep_map_name.empty() && menu_text_button("GO!!!", 460, 450, 0) &&
      begin_single(menu.sheep_map_file, MODE_MENU)) {
    // Reached only with a map chosen, the button clicked and begin_single successful. The start
    // was asked for in MODE_MENU, so the sheep flag, zeroed upgrades and MODE_SHEEP are set after
    // it.
    world.bonus_pending = false;
    world.sheep_mode = true;
    for (int u = 1; u <= UPGRADE_SLOTS; ++u) world.upgrade_levels[u] = 0;
    session.game_mode = MODE_SHEEP;
    return;
  }
  if (menu_text_button("Cancel", 560, 450, 0)) session.menu_screen = "";
  draw_text(15, 180, 1, "Map - ");
  if (!menu.sheep_map_name.empty()) draw_bitmap_text(280, 180, menu.sheep_map_name);
  draw_text(40, 250, 1, "Records:");
  for (int k = 1; k <= 3; ++k) {
    const auto& rec = game.sheep_records[k];
    int y = 250 + 20 * k;
    draw_text(40, y, 2, "Sheep Arena " + std::to_string(k));
    draw_text(200, y, 1, "Score - " + std::to_string(rec.score) + " (code " + rec.code + " )");
  }
  if (menu_text_button("Clear records", 40, 350, 0)) {
    for (int k = 1; k <= 3; ++k) {
      game.sheep_records[k].score = 0;
      game.sheep_records[k].code.clear();
    }
    clear_sheep_records();
  }
  const TMapList& s = level.map_list_sheep;
  int count = std::min(s.count, MAX_LISTED_MAPS);
  int clicked = page_entries(menu.sheep_map_page, SHEEP_MAPS_PER_PAGE, count, 380,
                             [&](int i) -> const std::string& { return s.titles[i]; });
  if (clicked) {
    menu.sheep_map_name = s.titles[clicked];
    menu.sheep_map_file = s.files[clicked];
  }
  page_buttons(menu.sheep_map_page, count, SHEEP_MAPS_PER_PAGE, 445, 385);
}
