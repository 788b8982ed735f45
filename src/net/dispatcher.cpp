#include "net/dispatcher.h"

#include <algorithm>

#include "level/map_file.h"
#include "net/bnet.h"
#include "net/client_state.h"
#include "net/duel.h"
#include "net/hooks.h"
#include "net/lobby.h"
#include "net/lobby_state.h"
#include "net/match.h"
#include "net/messages.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "platform/text.h"
#include "render/messages.h"
#include "render/world_events.h"
#include "world/deaths.h"
#include "world/lifecycle.h"
#include "world/session.h"
#include "world/state.h"

namespace {

uint8_t recv_buffer[RECV_BUFFER_SIZE];

bool is_client_slot(int k) { return k >= 2 && k <= MAX_ACTIVE_PLAYERS; }
bool is_match_slot(int k) { return k >= 1 && k <= MAX_ACTIVE_PLAYERS; }

bool from_slot(int k, const std::string& host) {
  return is_match_slot(k) && !host.empty() && world.players[k].address == host;
}

// On a client (or the requester of a duel) the host's word is player 1's address.
bool from_host(const std::string& host) { return world.local_player != 1 && from_slot(1, host); }

// Relayed events: the host takes them from the slot they name, a client from the host.
bool from_slot_or_host(int k, const std::string& host) {
  return world.local_player == 1 ? from_slot(k, host) : from_host(host);
}

// A peer of the game that runs now: a slot in play of the match, the duel
// opponent. Chat names its sender's slot loosely (a client sends slot 0
// with its name in the line), so it is taken from any of them.
bool in_play_with(const std::string& host) {
  if (host.empty()) return false;
  const int me = world.local_player;
  if (session.game_mode == MODE_DUEL) return (me == 1 || me == 2) && world.players[3 - me].address == host;
  if (session.game_mode != MODE_NET_MATCH) return false;
  // A client's host is player 1, whatever the slot table says meanwhile.
  for (int k = 1; k <= MAX_ACTIVE_PLAYERS; ++k)
    if (k != me && (world.slot_active[k] || k == 1) && world.players[k].address == host) return true;
  return false;
}

// Strict decimal 0..max, or -1.
int decimal(const std::string& s, int max) {
  if (s.empty() || s.size() > 9) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v <= max ? v : -1;
}

// "dir/x.yvm" -> "x.yvm"; "" when nothing usable is left.
std::string bare_file_name(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  std::string bare = cut == std::string::npos ? name : name.substr(cut + 1);
  return is_bare_file_name(bare) ? bare : std::string();
}

std::string player_name(int k) { return k >= 0 && k <= MAX_PLAYER_SLOTS ? world.players[k].name : std::string(); }

void client_command(const NetMessage& m, const std::string& host) {
  if (!is_client_slot(m.slot) || !from_slot(m.slot, host)) return;
  if (m.text == "f") {
    world.player_inputs[m.slot][IN_FIRE] = true;
  } else if (m.text == "born") {
    TPlayer& pl = world.players[m.slot];
    pl.alive = true;
    pl.health = 100;
    pl.armour = 0;
    std::fill(std::begin(pl.has_weapon), std::end(pl.has_weapon), false);
    pl.has_weapon[1] = true;
    pl.weapon = 1;
    std::fill(std::begin(pl.ammo), std::end(pl.ammo), 0);
  }
}

void snapshot(const NetMessage& m, const std::string& host) {
  // Only a machine that joined takes snapshots, and only from its host.
  if (session.game_mode != MODE_NET_MATCH || !from_host(host) || !is_client_slot(m.slot)) return;
  // The first snapshot starts the match, all of it or nothing.
  if (!netmatch.net_started && !net_hooks.start_joined_match(m.slot)) return;
  world.local_player = m.slot;
  netmatch.received_snapshot = m.text;
  netmatch.snapshot_age = 0;
  netmatch.net_started = true;
}

void client_state(const NetMessage& m, const std::string& host) {
  // A slot out of play (its client said goodbye in this very frame) keeps no state.
  if (!is_client_slot(m.slot) || !from_slot(m.slot, host) || !world.slot_active[m.slot]) return;
  netmatch.client_packed_state[m.slot] = m.text;
  netmatch.client_input_age[m.slot] = 0;
}

void join_request(const std::string& text, const std::string& host) {
  if (world.local_player != 1 || session.game_mode != MODE_NET_MATCH) return;
  // The name and skin are checked before any slot is touched.
  std::string name = text;
  int skin = -1;
  if (text.size() >= 3 && text[text.size() - 3] == '%') {
    skin = decimal(text.substr(text.size() - 2), 99);
    if (skin < 0) return;
    name = text.substr(0, text.size() - 3);
  }
  int n = 0;
  for (int k = MAX_ACTIVE_PLAYERS; k >= 1; --k)
    if (!world.slot_active[k]) n = k;
  for (int k = MAX_ACTIVE_PLAYERS; k >= 1; --k)
    if (world.players[k].address == host) n = k;  // a machine joining again gets its old slot
  for (int k = 1; k <= MAX_ACTIVE_PLAYERS; ++k)
    if (world.slot_active[k] && world.players[k].name == name) n = 0;
  if (n == 0) {
    add_message(w1251("Игрок ") + text + w1251(" хочет в нашу песочницу, но не может ;("));
    answer_refused_join(host);
    return;
  }
  reset_player_dead(n);
  TPlayer& pl = world.players[n];
  pl.address = host;
  world.slot_active[n] = true;
  pl.frags = 0;
  if (skin >= 0) pl.skin = skin;
  pl.name = name;
  net_hooks.player_joined(n);
  send_game_message(ge_join, session.map_file_name, n, 0, 0, 0, 0);
  for (int k = 1; k <= MAX_ACTIVE_PLAYERS; ++k)
    if (world.slot_active[k]) send_game_message(ge_name, world.players[k].name, k, 0, 0, 0, 0);
  add_message(w1251("Игрок ") + pl.name + w1251(" присоеденяется..."));
}

void server_query(const std::string& host) {
  if (world.local_player != 1 || session.game_mode != MODE_NET_MATCH) return;
  int count = 0;
  for (int k = 1; k <= MAX_ACTIVE_PLAYERS; ++k) count += world.slot_active[k];
  send_text_packet(host, server_text(session.map_name, session.map_file_name, world.players[1].name, count),
                   msg_server_info);
}

void server_answer(const std::string& text, const std::string& host) {
  for (int i = 1; i <= netmatch.lan_server_count; ++i)
    if (netmatch.lan_servers[i].address == host) return;
  if (netmatch.lan_server_count >= NetMatchState::MAX_LAN_SERVERS) return;  // the list is full
  split_pipe_fields(text);
  const int players = decimal(netmatch.pipe_fields[5], 255);
  if (players < 0) return;
  NetMatchState::TServerInfo& s = netmatch.lan_servers[++netmatch.lan_server_count];
  s.tag = netmatch.pipe_fields[1];
  s.map_name = netmatch.pipe_fields[2];
  s.map_file = netmatch.pipe_fields[3];
  s.host_name = netmatch.pipe_fields[4];
  s.players = static_cast<uint8_t>(players);
  s.address = host;
}

void game_event(const NetMessage& m, const std::string& host) {
  const int a = m.slot;
  switch (m.sub_code) {
    case ge_chat:
      if (!in_play_with(host)) return;
      if (world.local_player == 1 && !world.duel_active) send_game_message(ge_chat, m.text, a, 0, 0, 0, 0);
      // A line sent with slot 0 carries its sender's name already.
      add_message(is_match_slot(a) ? player_name(a) + ": " + m.text : m.text);
      break;
    case ge_join:
      if (!is_match_slot(a) || !from_host(host)) return;
      join_event_heard(ge_join, a);
      world.slot_active[a] = true;
      if (std::string bare = bare_file_name(m.text); !bare.empty()) session.map_file_name = bare;
      break;
    case ge_leave:
      // The host may speak for any slot, but only for a slot of the match.
      if (!is_match_slot(a) || !from_slot_or_host(a, host)) return;
      add_message(w1251("Игрок ") + player_name(a) + w1251(" ушёл в мир иной ;)"));
      // Only a running match loses the player: the results of a duel, or of
      // a match already left here, keep everyone who played.
      if (session.game_mode != MODE_NET_MATCH) return;
      world.slot_active[a] = false;
      // A client that said goodbye is not reported as timed out later.
      if (world.local_player == 1 && is_client_slot(a)) netmatch.client_input_age[a] = -1;
      if (world.local_player == 1 && !world.duel_active) send_game_message(ge_leave, "", a, 0, 0, 0, 0);
      break;
    case ge_name:
      if (!is_match_slot(a) || !from_host(host)) return;
      join_event_heard(ge_name, a);
      world.slot_active[a] = true;
      world.players[a].name = m.text;
      break;
    case ge_kill:
      if (!from_host(host)) return;
      apply_kill_event(m.x, m.y, m.victim, m.killer, m.weapon);
      show_world_events();  // the message shows at once
      break;
    default: break;
  }
}

void duel_state(const NetMessage& m, const std::string& host) {
  const int me = world.local_player;
  if (!world.duel_active || (me != 1 && me != 2) || !from_slot(3 - me, host)) return;
  unpack_duel_state(m.text);
}

}  // namespace

int split_pipe_fields(const std::string& text) {
  for (int i = 1; i <= 10; ++i) netmatch.pipe_fields[i].clear();
  int n = 0;
  size_t from = 0;
  while (n < 20) {
    const size_t bar = text.find('|', from);
    netmatch.pipe_fields[++n] = text.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    if (bar == std::string::npos) break;
    from = bar + 1;
    if (from >= text.size()) {  // a trailing "|" ends with one empty field
      if (n < 20) netmatch.pipe_fields[++n].clear();
      break;
    }
  }
  return n;
}

void dispatch_payload(const uint8_t* data, size_t size, const std::string& host, int port) {
  if (size == 0 || size > RECV_BUFFER_SIZE || port != NET_PORT) return;
  std::copy(data, data + size, recv_buffer);
  NetMessage m;
  if (!decode_message(recv_buffer, size, m)) return;
  switch (m.type) {
    case msg_client_command: client_command(m, host); break;
    case msg_snapshot: snapshot(m, host); break;
    case msg_client_state: client_state(m, host); break;
    case msg_join_request: join_request(m.text, host); break;
    case msg_lobby_chat: lobby_chat_received(m.text, host); break;
    case msg_live_query:
      lobby_request(LobbyAction::presence_seen, m.text, host);
      lobby_request(LobbyAction::answer_presence, host, "");
      break;
    case msg_live_answer: lobby_request(LobbyAction::presence_seen, m.text, host); break;
    case msg_duel_state: duel_state(m, host); break;
    case msg_duel_request: duel_request_received(m, host); break;
    case msg_duel_accept:
      if (!netduel.duel_invited_address.empty() && host == netduel.duel_invited_address)
        duel_accept_received(m.text, host);
      break;
    case msg_duel_decline:
      if (!netduel.duel_invited_address.empty() && host == netduel.duel_invited_address)
        lobby.lobby_status = "Cant play with you";
      break;
    case msg_server_query: server_query(host); break;
    case msg_server_info: server_answer(m.text, host); break;
    case msg_game_event: game_event(m, host); break;
    default: break;
  }
}

PeerKind net_peer_kind(const std::string& host, int port) {
  if (port != NET_PORT || host.empty()) return PeerKind::stranger;
  if (in_play_with(host) || host == netduel.duel_invited_address) return PeerKind::partner;
  return is_live_address(host) ? PeerKind::listed : PeerKind::stranger;
}

void attach_dispatcher(TBlackUDP& udp) {
  udp.onReceive = BNET_ReceiveData;
  udp.peer_kind = net_peer_kind;
}

void BNET_ReceiveData(TBlackUDP& sender) {
  const int n = sender.payload_length();
  if (n <= 0 || static_cast<size_t>(n) > RECV_BUFFER_SIZE) return;
  // The source is copied: a question box delivers other datagrams before its
  // handling is done, and the transport's own field then names their source.
  const std::string host = sender.source_host();  // NOLINT(performance-unnecessary-copy-initialization)
  dispatch_payload(sender.payload(), static_cast<size_t>(n), host, sender.source_port());
}
