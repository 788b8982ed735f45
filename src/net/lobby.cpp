#include "net/lobby.h"

#include <optional>

#include "menu/state.h"
#include "net/bnet.h"
#include "net/lobby_reply.h"
#include "net/senders.h"
#include "net/state.h"
#include "platform/errors.h"
#include "platform/http_client.h"
#include "platform/text.h"
#include "platform/udp_socket.h"
#include "world/state.h"

namespace {
// Windows-1251 lower case: Latin, Cyrillic А..Я and Ё.
unsigned char lower_1251(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 32);
  if (c == 0xA8) return 0xB8;
  return c;
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower_1251(static_cast<unsigned char>(a[i])) != lower_1251(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// One GET to the lobby web server; the body, or nothing after setting the
// error status. The URL (it may hold a password) is never reported.
std::optional<std::string> lobby_get(const char* path, const std::string& query) {
  std::string url = lobby_url(menu.lobby_server, path, query);
  if (url.empty()) {
    net.lobby_status = "Error: no lobby server is set (lobbyserver in yvsetup.ini)";
    return std::nullopt;
  }
  HttpReply r = http_get(url);
  if (!r.ok) {
    report_error("Lobby server: " + r.error);
    net.lobby_status = "Error: the lobby server did not answer";
    return std::nullopt;
  }
  return std::move(r.body);
}

void log_in(const std::string& login, const std::string& password) {
  auto reply = lobby_get("/server/login.php", lobby_query({login, password, get_local_ip()}));
  if (!reply) return;
  LobbyAnswer a = lobby_answer(*reply);
  if (a == LobbyAnswer::no) net.lobby_status = "Error: Bad login or password";
  if (a != LobbyAnswer::yes) return;
  net.lobby_status = "Welcome... :)";
  menu.menu_screen = "multilogged";
  // The own name becomes the nick just logged in with (not the one before it).
  menu.edit_fields[3] = login;
  net.lobby_ticks = 0;
  net.net_nick = login;
  net.lobby_password = password;
  lobby_request(3, "", "");
}

void register_login(const std::string& login, const std::string& password) {
  auto reply = lobby_get("/server/regis.php", lobby_query({login, password}));
  if (!reply || lobby_answer(*reply) != LobbyAnswer::yes) return;
  menu.menu_screen = "multilogin";
  net.lobby_status = "Enter login and password";
}

void fetch_player_list() {
  auto reply = lobby_get("/server/players.php", "");
  if (reply) parse_player_list(*reply);
}

void announce_game(const std::string& address, const std::string& map_file) {
  // The server takes this query in this exact form, "$" included.
  std::string query = "name=" + percent_encode(world.players[1].name) + "&ip=" +
                      percent_encode(address) + "$mpfile=" + percent_encode(map_file);
  auto reply = lobby_get("/server/regis_fast.php", query);
  if (!reply || lobby_answer(*reply) != LobbyAnswer::yes) return;
  menu.menu_screen = "inetfast";
  net.lobby_status = "Wait for players...";
}

void live_entry_seen(const std::string& name, const std::string& address) {
  bool found = false;
  for (int i = 1; i <= net.live_count; ++i) {
    if (net.live_names[i] != name) continue;
    net.live_ips[i] = address;
    net.live_ages[i] = 0;
    found = true;
  }
  // A full list takes no newcomers.
  if (found || net.live_count >= NetState::MAX_LIVE) return;
  int i = ++net.live_count;
  net.live_names[i] = name;
  net.live_ips[i] = address;
  net.live_ages[i] = 0;
}

// Every entry ages once; old ones are asked again, older ones leave.
void age_live_list() {
  int kept = 0;
  const int n = net.live_count;
  for (int i = 1; i <= n; ++i) {
    int age = ++net.live_ages[i];
    if (age > LIVE_REQUERY_AGE && age % LIVE_REQUERY_EVERY == 0) send_live_query(net.live_ips[i]);
    if (age > LIVE_DROP_AGE) continue;
    if (++kept == i) continue;
    net.live_names[kept] = std::move(net.live_names[i]);
    net.live_ips[kept] = std::move(net.live_ips[i]);
    net.live_ages[kept] = age;
  }
  for (int i = kept + 1; i <= n; ++i) {
    net.live_names[i].clear();
    net.live_ips[i].clear();
    net.live_ages[i] = 0;
  }
  net.live_count = kept;
}

void keep_alive_tick() {
  if (++net.lobby_ticks > LOBBY_RELOGIN_TICKS) {
    net.lobby_ticks = 0;
    log_in(net.net_nick, net.lobby_password);
  }
  age_live_list();
}
}  // namespace

void lobby_request(int action, const std::string& s1, const std::string& s2) {
  switch (action) {
    case 0: net.lobby_ticks = 0; break;
    case 1: log_in(s1, s2); break;
    case 2: register_login(s1, s2); break;
    case 3: fetch_player_list(); break;
    case 4: keep_alive_tick(); break;
    case 5: lobby_get("/server/delete.php", lobby_query({s1, s2})); break;
    case 6: send_live_query(s1); break;
    case 7: live_entry_seen(s1, s2); break;
    case 8: send_live_answer(s1); break;
    case 9: announce_game(s1, s2); break;
    default: break;
  }
}

void parse_player_list(const std::string& text) {
  for (const LobbyPlayer& p : split_player_list(text, NetState::MAX_LIVE)) {
    if (p.name.empty()) continue;
    if (net.show_players_in_chat) lobby_chat_add(p.name + " " + p.address);
    // Only a plain address is queried: a hostile list cannot start name lookups.
    if (!same_ignoring_case(p.name, net.net_nick) && is_dotted_ipv4(p.address))
      send_live_query(p.address);
  }
}
