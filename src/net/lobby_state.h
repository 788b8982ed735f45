#pragma once
// The internet lobby's state (one global instance, `lobby`): the status
// line, the own nick, the chat log, the keep-alive and the live list.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct LobbyInFlight;

struct LobbyState {
  std::string lobby_server;  // the lobby web server (host name or address), a setting
  std::string lobby_status;  // the status line of the lobby screens
  std::string net_nick;      // own lobby nick
  // -- lobby chat lines received (the lobby screens draw them); oldest dropped past the cap
  static constexpr size_t MAX_LOBBY_CHAT_LINES = 500;
  std::vector<std::string> lobby_chat;
  // -- keep-alive, the last good login, the live list (1..live_count)
  static constexpr int MAX_LIVE = 1000;
  int lobby_ticks = 0;         // re-login above LOBBY_RELOGIN_TICKS
  std::string lobby_password;  // kept in memory only, for the re-login; never written or shown
  std::string live_names[MAX_LIVE + 1];
  std::string live_ips[MAX_LIVE + 1];
  int live_ages[MAX_LIVE + 1] = {};  // lobby ticks since last confirmed
  int live_count = 0;
  bool show_players_in_chat = false;  // the list being read also goes into the chat log
  int lobby_player_page = 0;
  std::shared_ptr<LobbyInFlight> lobby_in_flight;  // the web request or lookup under way, if any
};

extern LobbyState lobby;
