#pragma once
// The internet lobby. The lobby web server keeps the accounts and the list
// of logged-in players (GETs, net/lobby_reply.h, run on the background
// worker while the menu frames go on); presence queries and answers
// (messages 45, 46), chat lines (40) and duel requests go straight between
// the players' machines. The lobby screens drive it one action per call.
#include <string>

// Ages in lobby ticks (one per frame of a logged-in lobby screen).
constexpr int LOBBY_RELOGIN_TICKS = 13500;  // about five minutes of 22 ms frames
constexpr int LIVE_REQUERY_AGE = 4050;      // older entries are asked again...
constexpr int LIVE_REQUERY_EVERY = 100;     // ...whenever the age is a multiple of this
constexpr int LIVE_DROP_AGE = 5500;         // older entries leave the list
constexpr int LIVE_STALE_AGE = 4200;        // the lobby screen marks older entries

// The lobby's actions, one per lobby_request; the texts' meaning depends on it.
enum class LobbyAction {
  enter = 0,             // enter the lobby (keep-alive counter reset)
  log_in = 1,            // (login, password) with the own address; "1" leads to "multilogged"
  register_account = 2,  // (login, password); "1" leads back to "multilogin"
  player_list = 3,       // fetch the player list and query every player on it
  keep_alive = 4,        // the keep-alive tick of the logged-in screens
  delete_account = 5,    // (login, password); the reply is ignored
  query_presence = 6,    // presence query to an address (a host name is looked up first)
  presence_seen = 7,     // a presence arrived (name, address): refresh or add the live entry
  answer_presence = 8,   // presence answer to an address
  announce_game = 9,     // (address, map file); "1" leads to "inetfast"
};
// One action. A web request (log_in, register_account, player_list, delete_account,
// announce_game) or the lookup of a typed host name (query_presence) only
// starts here: the status shows "Connecting..." until lobby_poll applies the
// reply. One runs at a time; another is refused meanwhile. A web request that
// fails sets an error status and changes nothing else.
void lobby_request(LobbyAction action, const std::string& s1, const std::string& s2);
// Called every menu frame: applies the reply of the request under way once
// it has arrived, or abandons the request when its screen was left.
void lobby_poll();
// A request is under way.
bool lobby_busy();
// The reply of the player list: a presence query to every listed player but
// oneself (by nick, ignoring case).
void parse_player_list(const std::string& text);
// A line typed into the lobby chat: "/add <address>" and "/allplayers" are
// commands; any other line goes, after the own nick and ":", to the live
// entry named in a leading "[name]" or else to every live entry.
void send_lobby_chat(const std::string& line);

// The chat log: its four opening lines, then what arrived or was typed.
int lobby_chat_line_count();
const std::string& lobby_chat_line(int i);  // 0 .. count - 1
void lobby_chat_add(const std::string& line);
// A chat line from a peer (message 40): kept only when its address is on the online list.
void lobby_chat_received(const std::string& line, const std::string& address);
bool is_live_address(const std::string& address);
