// The lobby chat: the log the lobby screens draw and the lines typed into it.
#include <array>

#include "net/lobby.h"
#include "net/lobby_state.h"
#include "net/messages.h"
#include "net/senders.h"
#include "platform/text.h"

namespace {
// The log opens with a short help; these lines are never dropped.
const std::array<std::string, 4>& opening_lines() {
  static const std::array<std::string, 4> lines = {
      w1251("Чат... для приватного сообщения нажмите \"@\" рядом с "),
      w1251("ником того, кому он предназначен..."),
      w1251("Для того, чтобы начать дуэль - просто выбирете ник "),
      w1251("игрока и кликните на него..."),
  };
  return lines;
}

// The text from `from` up to stop (or the end).
std::string up_to(const std::string& s, size_t from, char stop) {
  if (from >= s.size()) return {};
  size_t end = s.find(stop, from);
  return s.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void chat_command(const std::string& line) {
  std::string word = up_to(line, 1, ' ');
  size_t blank = line.find(' ', 1);
  std::string arg = blank == std::string::npos ? std::string() : up_to(line, blank + 1, ' ');
  if (word == "add" && arg.size() > 1) {
    lobby_request(LobbyAction::query_presence, arg, "");
    lobby_chat_add(w1251("На ip:") + arg + w1251(" выслан запрос"));
  } else if (word == "allplayers") {
    // The heading at once, as the command always wrote it; the list follows
    // when the server's reply comes (lobby_poll).
    lobby_chat_add(w1251("Игроки на сервере:"));
    lobby.show_players_in_chat = true;
    lobby_request(LobbyAction::player_list, "", "");
    lobby.show_players_in_chat = false;
  }
}
}  // namespace

int lobby_chat_line_count() { return static_cast<int>(opening_lines().size() + lobby.lobby_chat.size()); }

const std::string& lobby_chat_line(int i) {
  static const std::string none;
  const auto& open = opening_lines();
  if (i < 0) return none;
  if (static_cast<size_t>(i) < open.size()) return open[static_cast<size_t>(i)];
  size_t k = static_cast<size_t>(i) - open.size();
  return k < lobby.lobby_chat.size() ? lobby.lobby_chat[k] : none;
}

void lobby_chat_add(const std::string& line) {
  if (lobby.lobby_chat.size() >= LobbyState::MAX_LOBBY_CHAT_LINES) lobby.lobby_chat.erase(lobby.lobby_chat.begin());
  lobby.lobby_chat.push_back(short_string(line));
}

bool is_live_address(const std::string& address) {
  if (address.empty()) return false;
  for (int i = 1; i <= lobby.live_count; ++i)
    if (lobby.live_ips[i] == address) return true;
  return false;
}

void lobby_chat_received(const std::string& line, const std::string& address) {
  // Anyone may send to our port; only players we know put lines into the chat.
  if (is_live_address(address)) lobby_chat_add(line);
}

void send_lobby_chat(const std::string& line) {
  if (!line.empty() && line[0] == '/') {
    chat_command(line);
    return;
  }
  std::string recipient = !line.empty() && line[0] == '[' ? up_to(line, 1, ']') : std::string();
  std::string text = short_string(lobby.net_nick + ":" + line);
  lobby_chat_add(text);
  for (int i = 1; i <= lobby.live_count; ++i)
    if (recipient.empty() || lobby.live_names[i] == recipient)
      send_text_packet(lobby.live_ips[i], text, msg_lobby_chat);
}
