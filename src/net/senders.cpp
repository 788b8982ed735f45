/*
 * Turns match, lobby and duel actions into messages and hands them to the transport. The senders
 * fill a NetMessage, take the address from a player slot or from the caller, and go through
 * send_message, which encodes into the one shared transport.send_buffer. Clients address the host
 * as slot 1, while the host addresses the other active slots. Some senders also clear or record
 * state around the send, so what a packet needs must be packed before the call.
 */
#include "net/senders.h"

#include <algorithm>

#include "level/map_list.h"
#include "net/bnet.h"
#include "net/hooks.h"
#include "net/lobby_state.h"
#include "net/messages.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "world/events.h"
#include "world/session.h"
#include "world/state.h"

namespace {
// Returns a reference, so a slot out of range needs a static empty string; send_message then
// refuses the empty address.
const std::string& address_of(int slot) {
  static const std::string none;
  if (slot < 1 || slot > MAX_PLAYER_SLOTS) return none;
  return world.players[slot].address;
}

// Encodes into the send buffer and sends to one address.
bool send_message(const NetMessage& m, const std::string& address, bool reliable, uint32_t more_flags = 0) {
  if (address.empty() || !transport.bnet) return false;
  size_t length = encode_message(m, transport.send_buffer, sizeof transport.send_buffer);
  if (!length) return false;  // longer than the buffer: refused
  return transport.bnet->send((reliable ? BNET_RELIABLE : 0) | more_flags, transport.send_buffer, length, address,
                              NET_PORT);
}

// The slot is stored for any type, but encoding writes it only where the layout has one.
NetMessage message(uint8_t type, const std::string& text, int slot = 0) {
  NetMessage m;
  m.type = type;
  m.text = text;
  m.slot = static_cast<uint8_t>(slot);
  return m;
}

// net_hooks.own_nick must point to a string before a duel request or acceptance is sent.
std::string own_name_with_skin() { return name_with_skin(*net_hooks.own_nick, world.players[1].skin); }
}  // namespace

bool send_client_command(const std::string& command) {
  return send_message(message(msg_client_command, command, world.local_player), address_of(1), true);
}

bool send_snapshot_to_client(const std::string& snapshot, int slot) {
  // A snapshot still waiting for its acknowledgement is dropped for this newer one.
  bool sent = netmatch.net_active &&
              send_message(message(msg_snapshot, snapshot, slot), address_of(slot), true, BNET_SUPERSEDE);
  // This empties the lists of all listeners, not just this slot's, and does so even when nothing
  // was sent. Anything a snapshot takes from them must be read before the first call.
  for (int l = 2; l <= EVENT_LISTENERS; ++l) {
    world.effect_lists[l].count = 0;
    clear_player_events(l);
  }
  return sent;
}

bool send_client_state(const std::string& state) {
  bool sent = send_message(message(msg_client_state, state, world.local_player), address_of(1), false);
  // The latch is cleared whatever the send returned, so the state passed in must already contain
  // it.
  netmatch.latch_next_weapon = false;
  return sent;
}

bool send_join_request(const std::string& text) {
  return send_message(message(msg_join_request, text), address_of(1), true);
}

void send_game_message(int sub_code, const std::string& text, int a, int b, int c, int d, int e) {
  NetMessage m = message(msg_game_event, text, a);
  // The argument a serves as both slot and x, and the layout decides which is written. For a kill
  // at x 1234 the slot is cut to D2h but never sent, while x keeps the full value.
  m.sub_code = static_cast<uint8_t>(sub_code);
  m.x = static_cast<uint16_t>(a);
  m.y = static_cast<uint16_t>(b);
  m.weapon = static_cast<uint8_t>(c);
  m.victim = static_cast<uint8_t>(d);
  m.killer = static_cast<uint8_t>(e);
  // A client reports to the host alone; the host sends to the active slots from 2 up, slot 1 being
  // itself.
  if (world.local_player != 1) {
    send_message(m, address_of(1), true);
    return;
  }
  for (int k = 2; k <= MAX_ACTIVE_PLAYERS; ++k)
    if (world.slot_active[k]) send_message(m, address_of(k), true);
}

// Takes an address instead of a slot because a machine whose join was refused has no slot to look
// up.
bool send_name_event_to(const std::string& address, int slot, const std::string& name) {
  NetMessage m = message(msg_game_event, name, slot);
  m.sub_code = ge_name;
  return send_message(m, address, true);
}

bool send_text_packet(const std::string& address, const std::string& text, int type) {
  // The text, not the type, decides reliability: "find" goes out unreliable under any type.
  return send_message(message(static_cast<uint8_t>(type), text), address, text != "find");
}

bool send_live_query(const std::string& address) {
  return send_message(message(msg_live_query, lobby.net_nick), address, true);
}

bool send_live_answer(const std::string& address) {
  return send_message(message(msg_live_answer, lobby.net_nick), address, true);
}

bool send_duel_request(const std::string& address) {
  NetMessage m = message(msg_duel_request, own_name_with_skin());
  m.map_file = session.map_file_name;
  // Without a checksum for the map file, 0 is sent in its place.
  m.checksum = map_file_checksum(session.map_file_name).value_or(0);
  m.game_speed = static_cast<uint8_t>(session.game_speed);
  // A map script may have stored any index; the peer takes only 1..6.
  m.frag_limit_index = static_cast<uint8_t>(std::clamp(session.frag_limit_index, 1, 6));
  // A name and map file of more than 251 characters together do not fit the
  // 260-byte buffer: such a request is refused, not sent cut.
  if (!send_message(m, address, true)) return false;
  // Recorded only once the transport took the request, so a refused one leaves the previous
  // address in place.
  netduel.duel_invited_address = address;
  return true;
}

// 1 accepts and 2 declines; any other answer sends nothing and returns false.
bool send_duel_answer(const std::string& address, int answer) {
  if (answer == 1) return send_message(message(msg_duel_accept, own_name_with_skin()), address, true);
  if (answer == 2) return send_message(message(msg_duel_decline, ""), address, true);
  return false;
}

bool send_duel_state(int slot, const std::string& state) {
  return send_message(message(msg_duel_state, state), address_of(slot), true);
}

void send_kill_reports() {
  TWorldOutbox& o = world.outbox;
  const bool host = session.game_mode == MODE_NET_MATCH && world.local_player == 1;
  // The clamp keeps the index within the outbox even if the count is out of range.
  for (int i = 0; i < std::clamp(o.kill_count, 0, MAX_OUTBOX_KILLS); ++i) {
    const TKillShow& k = o.kills[i];
    if (host && k.report) send_game_message(ge_kill, "", k.x, k.y, k.weapon, k.victim, k.killer);
  }
  // The count is reset on clients and outside a net match too, so kills that were not reported do
  // not pile up or go out later.
  o.kill_count = 0;
}
