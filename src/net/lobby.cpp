#include "net/lobby.h"

#include <memory>
#include <optional>

#include "net/bnet.h"
#include "net/hooks.h"
#include "net/lobby_reply.h"
#include "net/lobby_state.h"
#include "net/senders.h"
#include "net/transport_state.h"
#include "platform/errors.h"
#include "platform/host_lookup.h"
#include "platform/http_client.h"
#include "platform/text.h"
#include "platform/udp_socket.h"
#include "world/session.h"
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
    if (lower_1251(static_cast<unsigned char>(a[i])) != lower_1251(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

const char* const CONNECTING = "Connecting...";
const char* const NO_SERVER = "Error: no lobby server is set (lobbyserver in yvsetup.ini)";
const char* const BAD_SERVER = "Error: the lobby server setting is not valid (lobbyserver in yvsetup.ini)";
const char* const NO_ANSWER = "Error: the lobby server did not answer";
const char* const NO_SUCH_ADDRESS = "Error: address not found";

// The address the game listens on when it is bound to one, else the
// machine's own.
std::string own_address() {
  if (!transport.bind_address.empty() && transport.bind_address != "0.0.0.0") return transport.bind_address;
  return get_local_ip();
}
}  // namespace

// A web request or host lookup under way. The worker got copies of what it
// needs; the frame applies the reply (lobby_poll).
struct LobbyInFlight {
  LobbyAction action = LobbyAction::enter;  // the action it serves (query_presence: a lookup)
  std::string s1, s2;                       // that action's texts
  bool show_in_chat = false;                // the player list also goes into the chat log
  std::string screen;                       // the reply applies only while this screen shows
  std::string status_before;                // shown again unless the reply sets its own
  BackgroundTask<HttpReply> get;
  BackgroundTask<std::string> lookup;
};

namespace {
// One request at a time: while one runs, another is refused (the status
// says so meanwhile).
std::shared_ptr<LobbyInFlight> begin_request(LobbyAction action, const std::string& s1, const std::string& s2) {
  if (lobby.lobby_in_flight) return nullptr;
  auto f = std::make_shared<LobbyInFlight>();
  f->action = action;
  f->s1 = s1;
  f->s2 = s2;
  f->show_in_chat = lobby.show_players_in_chat;
  f->screen = session.menu_screen;
  f->status_before = lobby.lobby_status;
  lobby.lobby_status = CONNECTING;
  return f;
}

// One GET to the lobby web server, started; the reply comes to apply_reply.
// The URL (it may hold a password) is never reported.
void lobby_get(LobbyAction action, const char* path, const std::string& query, const std::string& s1 = {},
               const std::string& s2 = {}) {
  if (lobby.lobby_in_flight) return;
  if (lobby.lobby_server.empty()) {
    lobby.lobby_status = NO_SERVER;
    return;
  }
  std::string url = lobby_url(lobby.lobby_server, path, query);
  if (url.empty()) {
    lobby.lobby_status = BAD_SERVER;
    return;
  }
  std::shared_ptr<LobbyInFlight> f = begin_request(action, s1, s2);
  f->get = http_get_in_background(url);
  lobby.lobby_in_flight = std::move(f);
}

void log_in(const std::string& login, const std::string& password) {
  lobby_get(LobbyAction::log_in, "/server/login.php", lobby_query({login, password, own_address()}), login, password);
}

void login_reply(const LobbyInFlight& f, const std::string& reply) {
  LobbyAnswer a = lobby_answer(reply);
  if (a == LobbyAnswer::no) lobby.lobby_status = "Error: Bad login or password";
  if (a != LobbyAnswer::yes) return;
  lobby.lobby_status = "Welcome... :)";
  session.menu_screen = "multilogged";
  // The own name becomes the nick just logged in with (not the one before it).
  *net_hooks.own_nick = f.s1;
  lobby.lobby_ticks = 0;
  lobby.net_nick = f.s1;
  lobby.lobby_password = f.s2;
  lobby_request(LobbyAction::player_list, "", "");
}

void register_reply(const std::string& reply) {
  if (lobby_answer(reply) != LobbyAnswer::yes) return;
  session.menu_screen = "multilogin";
  lobby.lobby_status = "Enter login and password";
}

void player_list_reply(const LobbyInFlight& f, const std::string& reply) {
  lobby.show_players_in_chat = f.show_in_chat;
  parse_player_list(reply);
  lobby.show_players_in_chat = false;
}

void announce_game(const std::string& address, const std::string& map_file) {
  // The server takes this query in this exact form, "$" included.
  std::string query = "name=" + percent_encode(world.players[1].name) + "&ip=" + percent_encode(address) +
                      "$mpfile=" + percent_encode(map_file);
  lobby_get(LobbyAction::announce_game, "/server/regis_fast.php", query);
}

void announce_reply(const std::string& reply) {
  if (lobby_answer(reply) != LobbyAnswer::yes) return;
  session.menu_screen = "inetfast";
  lobby.lobby_status = "Wait for players...";
}

void apply_reply(const LobbyInFlight& f, const HttpReply& r) {
  if (!r.ok) {
    report_error("Lobby server: " + r.error);
    lobby.lobby_status = NO_ANSWER;
    return;
  }
  switch (f.action) {
    case LobbyAction::log_in: login_reply(f, r.body); break;
    case LobbyAction::register_account: register_reply(r.body); break;
    case LobbyAction::player_list: player_list_reply(f, r.body); break;
    case LobbyAction::announce_game: announce_reply(r.body); break;
    default: break;  // the removal's reply is ignored
  }
}

// A presence query; a typed host name is looked up first, off the frame.
void query_presence(const std::string& address) {
  if (address.empty() || is_dotted_ipv4(address)) {
    send_live_query(address);
    return;
  }
  std::shared_ptr<LobbyInFlight> f = begin_request(LobbyAction::query_presence, address, "");
  if (!f) return;
  f->lookup = resolve_in_background(address);
  lobby.lobby_in_flight = std::move(f);
}

void live_entry_seen(const std::string& name, const std::string& address) {
  // A game with no nick yet (not logged in) would show as a blank player.
  if (name.empty()) return;
  bool found = false;
  for (int i = 1; i <= lobby.live_count; ++i) {
    if (lobby.live_names[i] != name) continue;
    lobby.live_ips[i] = address;
    lobby.live_ages[i] = 0;
    found = true;
  }
  // A full list takes no newcomers.
  if (found || lobby.live_count >= LobbyState::MAX_LIVE) return;
  int i = ++lobby.live_count;
  lobby.live_names[i] = name;
  lobby.live_ips[i] = address;
  lobby.live_ages[i] = 0;
}

// Every entry ages once; old ones are asked again, older ones leave.
void age_live_list() {
  int kept = 0;
  const int n = lobby.live_count;
  for (int i = 1; i <= n; ++i) {
    int age = ++lobby.live_ages[i];
    if (age > LIVE_REQUERY_AGE && age % LIVE_REQUERY_EVERY == 0) send_live_query(lobby.live_ips[i]);
    if (age > LIVE_DROP_AGE) continue;
    if (++kept == i) continue;
    lobby.live_names[kept] = std::move(lobby.live_names[i]);
    lobby.live_ips[kept] = std::move(lobby.live_ips[i]);
    lobby.live_ages[kept] = age;
  }
  for (int i = kept + 1; i <= n; ++i) {
    lobby.live_names[i].clear();
    lobby.live_ips[i].clear();
    lobby.live_ages[i] = 0;
  }
  lobby.live_count = kept;
}

void keep_alive_tick() {
  // A re-login falls due while another request runs: it goes once that ends.
  if (++lobby.lobby_ticks > LOBBY_RELOGIN_TICKS && !lobby.lobby_in_flight) {
    lobby.lobby_ticks = 0;
    log_in(lobby.net_nick, lobby.lobby_password);
  }
  age_live_list();
}
}  // namespace

void lobby_request(LobbyAction action, const std::string& s1, const std::string& s2) {
  switch (action) {
    case LobbyAction::enter: lobby.lobby_ticks = 0; break;
    case LobbyAction::log_in: log_in(s1, s2); break;
    case LobbyAction::register_account: lobby_get(action, "/server/regis.php", lobby_query({s1, s2})); break;
    case LobbyAction::player_list: lobby_get(action, "/server/players.php", ""); break;
    case LobbyAction::keep_alive: keep_alive_tick(); break;
    case LobbyAction::delete_account: lobby_get(action, "/server/delete.php", lobby_query({s1, s2})); break;
    case LobbyAction::query_presence: query_presence(s1); break;
    case LobbyAction::presence_seen: live_entry_seen(s1, s2); break;
    case LobbyAction::answer_presence:
      // Without a nick the answer would list a blank player.
      if (!lobby.net_nick.empty()) send_live_answer(s1);
      break;
    case LobbyAction::announce_game: announce_game(s1, s2); break;
    default: break;
  }
}

bool lobby_busy() { return lobby.lobby_in_flight != nullptr; }

void lobby_poll() {
  if (!lobby.lobby_in_flight) return;
  LobbyInFlight& f = *lobby.lobby_in_flight;
  // A screen left meanwhile abandons the request: its reply would land elsewhere.
  const bool left = session.menu_screen != f.screen;
  std::optional<HttpReply> reply;
  std::optional<std::string> address;
  if (!left) {
    reply = f.get.poll();
    address = f.lookup.poll();
    if (!reply && !address) return;
  }
  // Taken out first: applying a reply may start the next request.
  std::shared_ptr<LobbyInFlight> done = std::move(lobby.lobby_in_flight);
  if (lobby.lobby_status == CONNECTING) lobby.lobby_status = done->status_before;
  if (reply) apply_reply(*done, *reply);
  if (address && address->empty()) lobby.lobby_status = NO_SUCH_ADDRESS;
  if (address && !address->empty()) send_live_query(*address);
}

void parse_player_list(const std::string& text) {
  for (const LobbyPlayer& p : split_player_list(text, LobbyState::MAX_LIVE)) {
    if (p.name.empty()) continue;
    if (lobby.show_players_in_chat) lobby_chat_add(p.name + " " + p.address);
    // Only a plain address is queried: a hostile list cannot start name lookups.
    if (!same_ignoring_case(p.name, lobby.net_nick) && is_dotted_ipv4(p.address)) send_live_query(p.address);
  }
}
