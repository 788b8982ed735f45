// The receive handler fed a script of payloads from a few peers, as a host,
// a client or a duel player. Now and then the stored states are applied the
// way the match frame does it. Nothing may crash, and what peers send must
// stay within the match's tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/state.h"
#include "level/map_file.h"
#include "level/state.h"
#include "menu/state.h"
#include "modes/state.h"
#include "net/bnet.h"
#include "net/client_state.h"
#include "net/dispatcher.h"
#include "net/snapshot.h"
#include "net/state.h"
#include "platform/byte_reader.h"
#include "render/state.h"
#include "world/state.h"

namespace {
const char* const kHosts[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"};

void check(bool ok) {
  if (!ok) std::abort();
}

// Datagrams go nowhere.
TBlackUDP& transport() {
  static TBlackUDP udp;
  static bool ready = false;
  if (!ready) {
    udp.set_transmit([](const std::string&, int, const uint8_t*, size_t) { return true; });
    udp.set_active(true);
    ready = true;
  }
  return udp;
}

void set_role(uint8_t role) {
  // What the handler touches (the bots' tables stay: no bot runs here).
  app = AppState{};
  world = WorldState{};
  level = LevelState{};
  menu = MenuState{};
  net = NetState{};
  render = RenderState{};
  game = GameState{};
  level.data_folder = "/nonexistent-netmatch-fuzz/";  // no map and no replay is written
  net.bnet = &transport();
  net.net_profile = 1;
  net.snapshot_age = -1;
  for (int k = 1; k <= 8; ++k) net.client_input_age[k] = -1;
  net.slot_active[1] = true;
  menu.map_file_name = "arena.yvm";
  world.players[1].name = "Host";
  app.game_mode = MODE_NET_MATCH;
  world.local_player = 1 + role % 3;  // host, client, duel requester
  world.players[1].address = kHosts[0];
  world.players[2].address = kHosts[1];
  net.slot_active[2] = true;
  net.duel_active = role % 4 == 3;
  net.duel_invited_address = kHosts[0];
}

void apply_stored() {
  for (int k = 2; k <= 8; ++k)
    if (net.client_input_age[k] >= 0) unpack_client_state(net.client_packed_state[k], net.client_input_age[k] % 4, k);
  if (net.snapshot_age >= 0) unpack_world_snapshot(net.received_snapshot, net.snapshot_age % 4);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  set_role(r.u8());
  while (!r.failed() && r.remaining() > 0) {
    const uint8_t head = r.u8();
    size_t n = r.u8();
    if (head & 0x80) n += 256u * (head & 3);  // now and then a long one
    n = std::min(n, r.remaining());
    const uint8_t* payload = data + (size - r.remaining());
    r.skip(n);
    dispatch_payload(payload, n, kHosts[head & 3], (head & 0x40) ? 4000 : NET_PORT);
    if (head & 0x20) apply_stored();

    check(world.local_player >= 1 && world.local_player <= 8);
    check(net.lan_server_count >= 0 && net.lan_server_count <= NetState::MAX_LAN_SERVERS);
    check(net.lobby_chat.size() <= NetState::MAX_LOBBY_CHAT_LINES);
    check(menu.map_file_name.empty() || is_bare_file_name(menu.map_file_name));
    for (int k = 1; k <= 8; ++k) check(net.client_input_age[k] >= -1);
  }
  return 0;
}
