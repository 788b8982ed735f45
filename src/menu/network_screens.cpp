/*
 * Draws the network screens and acts on them in the same pass: a widget call paints its button and
 * reports a click at once, so state can change in the middle of a frame. network_screens polls the
 * lobby, then compares the current screen id with one block after another, and a block leaves by
 * writing a new id. Choices travel through shared state: map, speed and frag limit in session,
 * typed text and addresses in menu.edit_fields, while lobby data feeds the status line, player
 * list and chat box.
 */
#include "menu/network_screens.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "level/state.h"
#include "menu/screens.h"
#include "menu/state.h"
#include "menu/widgets.h"
#include "modes/net_match.h"
#include "modes/state.h"
#include "net/lan_search.h"
#include "net/lobby.h"
#include "net/lobby_state.h"
#include "net/match.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "platform/display.h"
#include "platform/input.h"
#include "render/draw.h"
#include "render/picture_manifest.h"
#include "render/text.h"
#include "world/session.h"
#include "world/state.h"

const char* const game_speed_names[2] = {" Slow", "Normal"};

namespace {
constexpr int CHAT_BOX_LINES = 12;
constexpr int LOBBY_MAPS_PER_PAGE = 3;
constexpr int LOBBY_PLAYERS_PER_PAGE = 8, MODEM_PLAYERS_PER_PAGE = 3;
constexpr std::string_view ADDRESS_PROMPT = "Enter server IP";

bool screen_is(const char* id) { return session.menu_screen == id; }

void open_change_map() {
  menu.map_select_return = "multi";
  session.menu_screen = "change_map";
}

void speed_button(int y) {
  draw_text(15, y, 1, "Game speed:");
  if (menu_text_button(game_speed_names[session.game_speed != 0], 220, y, 0))
    session.game_speed = session.game_speed != 0 ? 0 : 1;
}

// Prev and Next of a page of count entries.
void page_buttons(int& page, int count, int per_page, int prev_x, int next_x, int y) {
  if (page > 0 && menu_text_button("Prev", prev_x, y, 0)) page -= 1;
  // Next appears while entries remain beyond this page: with 7 entries at 3 per page, pages 0 and
  // 1 leave 7 and 4, both above 3, but page 2 leaves 1 and has no Next.
  if (count - per_page * page > per_page && menu_text_button("Next", next_x, y, 0)) page += 1;
}

// While a join waits for the host, the screen offers only to call it off.
// The address as given: a host name is still being looked up, perhaps.
void join_wait_screen() {
  draw_text(15, 200, 1, "Joining " + menu.edit_fields[EDIT_ADDRESS] + "...");
  if (menu_text_button("Cancel", 550, 450, 0)) cancel_join();
}

void lan_screen() {
  // This is the same count the one and two player screens edit, so a visit here leaves it at 0 for
  // them too.
  session.numofbots = 0;
  draw_text(270, 95, 2, "Network LAN game");
  if (join_waiting()) {
    join_wait_screen();
    return;
  }
  if (menu_text_button("Cancel", 550, 450, 0)) session.menu_screen = "";
  netmatch.net_profile = 1;
  draw_text(15, 120, 1, "Nick:");
  menu_text_field(EDIT_NICK, 220, 105, 140);
  speed_button(160);
  // The map test comes first, so the button is not even drawn until a map file is chosen.
  if (!session.map_file_name.empty() && menu_text_button("Create server", 500, 200, 0)) create_server();
  if (menu_text_button("Refresh", 500, 240, 0)) lan_search();
  draw_text(15, 140, 1, "Map");
  if (!session.map_name.empty() && menu_text_button(session.map_name, 220, 140, 0)) open_change_map();
  draw_text(15, 180, 0, "Servers:");
  Canvas& c = back_buffer().canvas();
  c.pen_color = rgb(20, 150, 20);
  c.brush_color = rgb(20, 20, 20);
  c.brush_clear = false;
  c.rectangle(20, 190, 460, 480);
  c.release();
  // Servers sit at indices 1..count, and the clamp keeps an odd count from reading past the table.
  // Row i is drawn at 188 + 20 * i, the first at 208.
  int servers = std::clamp(netmatch.lan_server_count, 0, NetMatchState::MAX_LAN_SERVERS);
  for (int i = 1; i <= servers; ++i) {
    const NetMatchState::TServerInfo& s = netmatch.lan_servers[i];
    if (!menu_text_button(s.host_name + "      Map: " + s.map_name, 30, 188 + 20 * i, 1)) continue;
    // Filled before the join because join_wait_screen shows this field as the address being
    // joined.
    menu.edit_fields[EDIT_ADDRESS] = s.address;
    join_server();
  }
  if (menu_text_button("Change map", 500, 220, 0)) open_change_map();
}

void choice_screen() {
  session.numofbots = 0;
  draw_picture(Target::screen, BANNER_PICTURE_NAME, 1, 170, 5);
  if (menu_text_button("Play on Hollvin server", 220, 120, 1)) {
    lobby_request(LobbyAction::enter, "", "");
    session.menu_screen = "multilogin";
    lobby.lobby_status = "Enter login and password";
  }
  if (menu_text_button("Modem game", 220, 140, 1)) {
    menu.edit_fields[EDIT_NICK] = world.players[1].name;
    lobby.net_nick = world.players[1].name;
    session.menu_screen = "modemgame";
  }
  if (menu_text_button("Local network game", 220, 160, 1)) session.menu_screen = "multi";
  if (menu_text_button("Cancel", 560, 450, 0)) session.menu_screen = "";
}

// The status line, the login and the password (shown masked).
void account_fields() {
  draw_text(180, 200, 1, lobby.lobby_status);
  draw_text(100, 230, 0, "  Login");
  draw_text(100, 260, 0, "Password");
  menu_text_field(EDIT_LOGIN, 210, 215, 140);
  menu_text_field(EDIT_PASSWORD, 210, 245, 140);
}

void login_screen() {
  account_fields();
  if (menu_text_button("Ok...", 200, 300, 0))
    lobby_request(LobbyAction::log_in, menu.edit_fields[EDIT_LOGIN], menu.edit_fields[EDIT_PASSWORD]);
  if (menu_text_button("Registration", 300, 300, 0)) {
    session.menu_screen = "multiregis";
    lobby.lobby_status = "New login - Please enter";
  }
  if (menu_text_button("Cancel", 560, 450, 0)) session.menu_screen = "multif";
}

void registration_screen() {
  account_fields();
  if (menu_text_button("Make it...", 200, 300, 0))
    lobby_request(LobbyAction::register_account, menu.edit_fields[EDIT_LOGIN], menu.edit_fields[EDIT_PASSWORD]);
  if (menu_text_button("Cancel", 560, 450, 0)) session.menu_screen = "multi";
}

// Status, speed, the chat entry, the chosen map, the frag limit and the map
// list: what every lobby screen shows beside the chat box.
void lobby_common() {
  draw_text(15, 100, 1, "Status");
  if (!lobby.lobby_status.empty()) draw_text(170, 100, 0, lobby.lobby_status);
  speed_button(40);
  draw_text(5, 350, 2, "Say ");
  menu_text_field(EDIT_CHAT, 50, 335, 250);
  // Return works like the button. Its key state is cleared here so that one press does not send
  // again on the next frame.
  if (menu_text_button("Ok", 310, 350, 0) || input.keys[VK_RETURN]) {
    input.keys[VK_RETURN] = false;
    send_lobby_chat(menu.edit_fields[EDIT_CHAT]);
    menu.edit_fields[EDIT_CHAT].clear();
  }
  draw_text(15, 60, 1, "Map - ");
  if (!session.map_name.empty()) draw_bitmap_text(280, 60, session.map_name);
  draw_text(15, 80, 1, "FragLimit - ");
  int fl = std::clamp(session.frag_limit_index, 1, 6);
  if (menu_text_button(std::to_string(frag_limits[fl]), 220, 80, 0)) session.frag_limit_index = fl >= 6 ? 1 : fl + 1;
  const TMapList& maps = level.map_list_all;
  int count = std::clamp(maps.count, 0, MAX_LISTED_MAPS);
  // The number of entries before this page: page 2 gives 6, so entries 7..9 are drawn at y 45, 60
  // and 75.
  int first = LOBBY_MAPS_PER_PAGE * menu.map_page;
  for (int i = first + 1; i <= std::min(first + LOBBY_MAPS_PER_PAGE, count); ++i) {
    if (!menu_text_button(maps.titles[i], 380, 30 + 15 * (i - first), 1)) continue;
    session.map_name = maps.titles[i];
    session.map_file_name = maps.files[i];
  }
  page_buttons(menu.map_page, count, LOBBY_MAPS_PER_PAGE, 445, 385, 27);
}

// One page of the players online: the name challenges to a duel (once a map
// is chosen), the "@" button addresses the next chat line to the player.
void player_list(int per_page, bool mark_stale) {
  int count = std::clamp(lobby.live_count, 0, LobbyState::MAX_LIVE);
  // The page number is shared by the lobby and modem screens, though their page sizes are 8 and 3:
  // page 1 starts at entry 9 or at entry 4. If players leave and the page falls past the end, no
  // rows are drawn but Prev remains.
  int first = per_page * lobby.lobby_player_page;
  for (int i = first + 1; i <= std::min(first + per_page, count); ++i) {
    int y = 130 + 15 * (i - first);
    // The button is tested before the map, so names are still listed without a map; a click on one
    // then does nothing.
    if (menu_text_button(lobby.live_names[i], 500, y, 1) && !session.map_file_name.empty()) {
      menu.edit_fields[EDIT_ADDRESS] = lobby.live_ips[i];
      send_duel_request(lobby.live_ips[i]);
    }
    const char* mark = mark_stale && lobby.live_ages[i] > LIVE_STALE_AGE ? "S@" : ".@";
    if (menu_text_button(mark, 465, y, 1)) menu.edit_fields[EDIT_CHAT] = "[" + lobby.live_names[i] + "]";
  }
  page_buttons(lobby.lobby_player_page, count, per_page, 565, 505, 127);
}

void lobby_screen(bool fastinet) {
  lobby_request(LobbyAction::keep_alive, "", "");
  // Drawn first because the chat entry of lobby_common, at 50, 335, lies inside the chat box and
  // would be covered by a later fill.
  draw_chat_lines();
  session.numofbots = 0;
  if (menu_text_button("Cancel", 560, 450, 0)) session.menu_screen = "";
  lobby_common();
  player_list(LOBBY_PLAYERS_PER_PAGE, !fastinet);
}

void modem_screen() {
  draw_chat_lines();
  session.numofbots = 0;
  if (menu_text_button("Cancel", 560, 450, 0)) session.menu_screen = "multif";
  menu_text_field(EDIT_ADDRESS, 90, 445, 140);
  if (menu_text_button("Add ip", 10, 460, 0)) {
    // Typing into the field appends to its prompt: only what was typed counts.
    std::string address = menu.edit_fields[EDIT_ADDRESS];
    if (address.starts_with(ADDRESS_PROMPT)) address.erase(0, ADDRESS_PROMPT.size());
    if (address.size() > 1) lobby_request(LobbyAction::query_presence, address, "");
    menu.edit_fields[EDIT_ADDRESS].clear();
  }
  lobby_common();
  player_list(MODEM_PLAYERS_PER_PAGE, false);
}
}  // namespace

void draw_chat_lines() {
  int n = lobby_chat_line_count();
  // Lines are numbered from 0: a log of 30 shows 18..29. Twelve rows of 16 pixels start at y
  // 115..291, which stays above the chat entry at 335.
  int first = std::max(n - CHAT_BOX_LINES, 0);
  Canvas& c = back_buffer().canvas();
  c.font.name = "Courier New";
  c.font.bold = true;
  c.font.size = 10;  // 13 pixels high
  c.font.color = rgb(0, 170, 0);
  c.brush_clear = false;
  c.brush_color = rgb(0, 60, 0);
  c.pen_color = rgb(0, 100, 0);
  c.rectangle(9, 109, 316, 451);
  c.pen_color = rgb(0, 150, 0);
  c.rectangle(10, 110, 315, 450);
  // Lines are neither wrapped nor clipped to the box.
  for (int line = first; line < n; ++line) c.text_out(14, 115 + 16 * (line - first), lobby_chat_line(line));
  c.release();
}

void network_screens() {
  lobby_poll();
  // Separate tests, not an else chain: a move to a later id, as from "multif" to "multi", draws
  // the new screen in the same frame, while a move back, as from "modemgame" to "multif", waits
  // for the next call.
  if (screen_is("multif")) choice_screen();
  if (screen_is("multi")) lan_screen();
  if (screen_is("multilogin")) login_screen();
  if (screen_is("fastinet")) lobby_screen(true);
  if (screen_is("multilogged")) lobby_screen(false);
  if (screen_is("modemgame")) modem_screen();
  if (screen_is("multiregis")) registration_screen();
}
