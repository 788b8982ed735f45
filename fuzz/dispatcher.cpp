// Raw datagrams from a few peers go through the real receipt (framing, zlib,
// duplicate window, acknowledgements) into the dispatcher, with the machine
// in the menu, the lobby, hosting, joined or in a duel. Timer ticks,
// acknowledgements of what it queued, and the stored states applied the way
// the frames do it are mixed in; a duel question reads the next records
// while it is open, as the box's own loop delivers datagrams. Nothing may
// crash, what peers send must stay within the game's tables, no box may
// open inside another, and the resend queue must keep its quotas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/mode_hooks.h"
#include "app/net_hooks.h"
#include "app/state.h"
#include "framing.h"
#include "level/map_file.h"
#include "level/state.h"
#include "menu/state.h"
#include "modes/state.h"
#include "net/bnet.h"
#include "net/client_state.h"
#include "net/dispatcher.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/snapshot.h"
#include "net/transport_state.h"
#include "platform/byte_reader.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "render/state.h"
#include "world/session.h"
#include "world/state.h"

namespace {
const char* const kHosts[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"};

void check(bool ok) {
  if (!ok) std::abort();
}

enum Role { MENU, LOBBY, HOST, CLIENT, DUEL, ROLES };

void set_role(uint8_t role, TBlackUDP& udp) {
  // What the handler touches (the bots' tables stay: no bot runs here).
  app = AppState{};
  session = SessionState{};
  input = InputState{};
  world = WorldState{};
  level = LevelState{};
  menu = MenuState{};
  transport = TransportState{};
  netmatch = NetMatchState{};
  lobby = LobbyState{};
  netduel = NetDuelState{};
  render = RenderState{};
  install_net_hooks();
  install_mode_hooks();
  game = GameState{};
  level.data_folder = "/nonexistent-netmatch-fuzz/";  // no map and no replay is written
  transport.bnet = &udp;
  netmatch.net_profile = 1;
  netmatch.snapshot_age = -1;
  for (int k = 1; k <= 8; ++k) netmatch.client_input_age[k] = -1;
  world.slot_active[1] = true;
  session.map_file_name = "arena.yvm";
  menu.edit_fields[EDIT_NICK] = "Me";
  world.players[1].name = "Host";
  switch (role % ROLES) {
    case MENU: session.game_mode = MODE_MENU; break;
    case LOBBY:
      session.game_mode = MODE_MENU;
      lobby.net_nick = "me";
      lobby.live_count = 2;
      lobby.live_names[1] = "ann";
      lobby.live_ips[1] = kHosts[2];
      lobby.live_names[2] = "bob";
      lobby.live_ips[2] = kHosts[3];
      netduel.duel_invited_address = kHosts[2];
      break;
    case HOST:
      session.game_mode = MODE_NET_MATCH;
      netmatch.net_started = netmatch.net_active = true;
      world.local_player = 1;
      world.players[2].address = kHosts[1];
      world.slot_active[2] = true;
      break;
    case CLIENT:
      session.game_mode = MODE_NET_MATCH;
      world.local_player = 2 + (role / ROLES) % 2;  // before or after the first snapshot's slot
      world.players[1].address = kHosts[0];
      break;
    case DUEL:
      session.game_mode = MODE_DUEL;
      world.duel_active = true;
      world.local_player = 1 + (role / ROLES) % 2;
      world.players[3 - world.local_player].address = kHosts[1];
      world.slot_active[2] = true;
      break;
  }
}

void apply_stored() {
  for (int k = 2; k <= 8; ++k)
    if (netmatch.client_input_age[k] >= 0)
      unpack_client_state(netmatch.client_packed_state[k], netmatch.client_input_age[k] % 4, k);
  if (netmatch.snapshot_age >= 0)
    unpack_world_snapshot(netmatch.received_snapshot, netmatch.snapshot_age % 4, game.replay_playing);
}

void check_state(const TBlackUDP& udp) {
  check(world.local_player >= 1 && world.local_player <= 8);
  check(netmatch.lan_server_count >= 0 && netmatch.lan_server_count <= NetMatchState::MAX_LAN_SERVERS);
  check(lobby.lobby_chat.size() <= LobbyState::MAX_LOBBY_CHAT_LINES);
  check(lobby.live_count >= 0 && lobby.live_count <= LobbyState::MAX_LIVE);
  check(session.map_file_name.empty() || is_bare_file_name(session.map_file_name));
  for (int k = 1; k <= 8; ++k) check(netmatch.client_input_age[k] >= -1);

  const int n = udp.queue_length();
  check(n >= 0 && n <= BNET_QUEUE_SLOTS);
  int limited = 0;
  for (int i = 0; i < n; ++i) {
    const TSendSlot& s = udp.slot(i);
    if (!s.limited) continue;
    ++limited;
    int to_same = 0;
    for (int j = 0; j < n; ++j) to_same += udp.slot(j).host == s.host && udp.slot(j).port == s.port;
    check(to_same <= BNET_LIMITED_QUOTA);
  }
  check(limited == udp.limited_length() && limited <= BNET_QUEUE_SLOTS - BNET_RESERVED_SLOTS);
}

struct Script {
  ByteReader& in;
  const uint8_t* data;
  size_t size;
  TBlackUDP& udp;
  int boxes_open = 0;

  // One record of the input; false at its end.
  bool step() {
    if (in.failed() || in.remaining() == 0) return false;
    const uint8_t head = in.u8();
    const std::string host = kHosts[head & 3];
    const int port = (head & 0x40) ? 4000 : NET_PORT;
    switch ((head >> 2) & 7) {
      case 0:
      case 1:
      case 2: {  // a payload framed as the peers frame it: reliable, raw or compressed
        size_t n = in.u8();
        if (head & 0x80) n += 256u * (in.u8() & 3);  // now and then a long one
        const std::string payload = in.bytes(std::min(n, in.remaining()));
        const uint32_t seq = in.u8();
        std::vector<uint8_t> d;
        if ((head >> 2 & 7) == 0) {
          d = {0x00, 0xB7};
        } else {
          d = {0x01, 0xB7, uint8_t(seq), uint8_t(head & 0x20 ? 0xFF : 0), 0, 0};
        }
        append_body(d, payload, (head >> 2 & 7) == 2);
        udp.receive_datagram(d.data(), d.size(), host, port);
        break;
      }
      case 3: {  // any bytes as a datagram
        const std::string d = in.bytes(std::min<size_t>(in.u8(), in.remaining()));
        udp.receive_datagram(reinterpret_cast<const uint8_t*>(d.data()), d.size(), host, port);
        break;
      }
      case 4: {  // an acknowledgement of something queued, from its peer or not
        if (udp.queue_length() == 0) break;
        const TSendSlot& s = udp.slot(in.u8() % udp.queue_length());
        const uint32_t seq = s.sequence;
        const uint8_t ack[6] = {0x01, 0xC7, uint8_t(seq), uint8_t(seq >> 8), uint8_t(seq >> 16), uint8_t(seq >> 24)};
        const std::string from = (head & 0x20) ? s.host : host;
        udp.receive_datagram(ack, sizeof ack, from, (head & 0x20) ? s.port : port);
        break;
      }
      case 5:  // time passes
        for (int i = in.u8() % 64; i > 0; --i) udp.on_resend_timer();
        break;
      case 6: apply_stored(); break;
      case 7: {  // a flood: the next payload many times from one source
        const std::string payload = in.bytes(std::min<size_t>(in.u8() % 32, in.remaining()));
        for (int i = 0; i < 200; ++i) {
          std::vector<uint8_t> d = {0x01, 0xB7, uint8_t(i), uint8_t(head), 0, 0, 0x00, 0xC0};
          d.insert(d.end(), payload.begin(), payload.end());
          udp.receive_datagram(d.data(), d.size(), (head & 0x20) ? "127.0.0.9" : host, port);
        }
        break;
      }
    }
    check_state(udp);
    return true;
  }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SHOOTER_HEADLESS", "1", 1);  // the question box answers through the hook
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  auto udp = std::make_unique<TBlackUDP>();
  udp->next_sequence = 0;
  udp->resend_interval = 10;
  udp->try_limit = 10;
  udp->set_transmit([](const std::string&, int, const uint8_t*, size_t n) {
    check(n <= BNET_SEND_BUFFER);
    return true;
  });
  attach_dispatcher(*udp);
  udp->set_active(true);
  set_role(in.u8(), *udp);

  Script script{in, data, size, *udp};
  // The question box reads records while it is open, then answers.
  set_headless_answer([&script](const std::string&, const std::string&) {
    check(++script.boxes_open == 1);
    check(message_box_open());
    for (int i = script.in.u8() % 8; i > 0 && script.step(); --i) {
    }
    --script.boxes_open;
    return (script.in.u8() & 1) != 0;
  });
  while (script.step()) {
  }
  set_headless_answer({});
  transport.bnet = nullptr;
  return 0;
}
