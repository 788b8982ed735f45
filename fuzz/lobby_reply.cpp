// Replies of the lobby web server (fed through the web client's test
// backend) and presence and chat input. Nothing may crash, and the live list
// and chat log stay within their tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/state_reset.h"
#include "menu/state.h"
#include "net/lobby.h"
#include "net/lobby_reply.h"
#include "net/state.h"
#include "platform/http_client.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reset_game_state();
  net.bnet = nullptr;  // no transport: presence and chat sends are refused
  menu.lobby_server = "127.0.0.1";
  const std::string reply(reinterpret_cast<const char*>(data), size);
  http_use_backend([&](const std::string&) {
    HttpReply r;
    r.ok = true;
    r.status = 200;
    r.body = reply;
    return r;
  });
  lobby_answer(reply);
  for (const LobbyPlayer& p : split_player_list(reply, NetState::MAX_LIVE)) {
    check(p.name.size() <= 255 && p.address.size() <= 255);
    lobby_request(7, p.name, p.address);
  }
  lobby_request(1, "nick", "pw");
  lobby_request(2, "nick", "pw");
  lobby_request(3, "", "");
  lobby_request(4, "", "");
  send_lobby_chat(reply.substr(0, 255));
  check(net.live_count >= 0 && net.live_count <= NetState::MAX_LIVE);
  check(net.lobby_chat.size() <= NetState::MAX_LOBBY_CHAT_LINES);
  for (const std::string& line : net.lobby_chat) check(line.size() <= 255);
  http_use_backend(nullptr);
  return 0;
}
