// Replies of the lobby web server (fed through the web client's test
// backend) and presence and chat input. Nothing may crash, and the live list
// and chat log stay within their tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/state_reset.h"
#include "menu/state.h"
#include "net/lobby.h"
#include "net/lobby_reply.h"
#include "net/lobby_state.h"
#include "net/transport_state.h"
#include "platform/host_lookup.h"
#include "platform/http_client.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

// The request (and what it led to) applied, as the menu frames would.
void answered() {
  while (lobby_busy()) {
    std::this_thread::yield();
    lobby_poll();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reset_game_state();
  transport.bnet = nullptr;  // no transport: presence and chat sends are refused
  lobby.lobby_server = "127.0.0.1";
  const std::string reply(reinterpret_cast<const char*>(data), size);
  // Typed host names resolve to nothing: no lookup leaves the machine.
  lookup_use_backend([](const std::string&) { return std::string(); });
  http_use_backend([reply](const std::string&) {
    HttpReply r;
    r.ok = true;
    r.status = 200;
    r.body = reply;
    return r;
  });
  lobby_answer(reply);
  for (const LobbyPlayer& p : split_player_list(reply, LobbyState::MAX_LIVE)) {
    check(p.name.size() <= 255 && p.address.size() <= 255);
    lobby_request(LobbyAction::presence_seen, p.name, p.address);
  }
  for (LobbyAction action :
       {LobbyAction::log_in, LobbyAction::register_account, LobbyAction::player_list, LobbyAction::keep_alive}) {
    lobby_request(action, "nick", "pw");
    answered();
  }
  send_lobby_chat(reply.substr(0, 255));
  answered();
  check(lobby.live_count >= 0 && lobby.live_count <= LobbyState::MAX_LIVE);
  check(lobby.lobby_chat.size() <= LobbyState::MAX_LOBBY_CHAT_LINES);
  for (const std::string& line : lobby.lobby_chat) check(line.size() <= 255);
  http_use_backend(nullptr);
  lookup_use_backend(nullptr);
  return 0;
}
