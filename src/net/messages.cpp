#include "net/messages.h"

#include "net/net_handle.h"

namespace {
// What follows the type byte (and, for game events, the sub-code).
enum class Layout { None, Text, SlotText, Slot, Kill, DuelRequest, GameEvent, Unknown };

Layout layout_of(uint8_t type) {
  switch (type) {
    case msg_client_command:
    case msg_snapshot:
    case msg_client_state: return Layout::SlotText;
    case msg_join_request:
    case msg_server_info:
    case msg_server_query:
    case msg_lobby_chat:
    case msg_live_query:
    case msg_live_answer:
    case msg_duel_accept:
    case msg_duel_state: return Layout::Text;
    case msg_game_event: return Layout::GameEvent;
    case msg_duel_request: return Layout::DuelRequest;
    case msg_duel_decline: return Layout::None;
    default: return Layout::Unknown;
  }
}

Layout event_layout(uint8_t sub_code) {
  switch (sub_code) {
    case ge_chat:
    case ge_join:
    case ge_name: return Layout::SlotText;
    case ge_leave: return Layout::Slot;
    case ge_kill: return Layout::Kill;
    default: return Layout::None;
  }
}
}  // namespace

size_t encode_message(const NetMessage& m, uint8_t* buffer, size_t capacity) {
  NetCursor c{buffer, capacity};
  Layout layout = layout_of(m.type);
  if (layout == Layout::Unknown) return 0;
  net_put_byte(c, m.type);
  if (layout == Layout::GameEvent) {
    net_put_byte(c, m.sub_code);
    layout = event_layout(m.sub_code);
  }
  switch (layout) {
    case Layout::SlotText:
      net_put_byte(c, m.slot);
      net_put_string(c, m.text);
      break;
    case Layout::Text: net_put_string(c, m.text); break;
    case Layout::Slot: net_put_byte(c, m.slot); break;
    case Layout::Kill:
      net_put_word(c, m.x);
      net_put_word(c, m.y);
      net_put_byte(c, m.weapon);
      net_put_byte(c, m.victim);
      net_put_byte(c, m.killer);
      break;
    case Layout::DuelRequest:
      net_put_string(c, m.text);
      net_put_string(c, m.map_file);
      net_put_dword(c, m.checksum);
      net_put_byte(c, m.game_speed);
      net_put_byte(c, m.frag_limit_index);
      break;
    default: break;
  }
  return c.failed ? 0 : c.pos;
}

bool decode_message(const uint8_t* data, size_t size, NetMessage& out) {
  ByteReader r(data, size);
  NetMessage m;
  m.type = net_get_byte(r);
  Layout layout = layout_of(m.type);
  if (r.failed() || layout == Layout::Unknown) return false;
  if (layout == Layout::GameEvent) {
    m.sub_code = net_get_byte(r);
    layout = event_layout(m.sub_code);
  }
  switch (layout) {
    case Layout::SlotText:
      m.slot = net_get_byte(r);
      net_get_string(r, m.text);
      break;
    case Layout::Text: net_get_string(r, m.text); break;
    case Layout::Slot: m.slot = net_get_byte(r); break;
    case Layout::Kill:
      m.x = net_get_word(r);
      m.y = net_get_word(r);
      m.weapon = net_get_byte(r);
      m.victim = net_get_byte(r);
      m.killer = net_get_byte(r);
      break;
    case Layout::DuelRequest:
      net_get_string(r, m.text);
      net_get_string(r, m.map_file);
      m.checksum = net_get_dword(r);
      m.game_speed = net_get_byte(r);
      m.frag_limit_index = net_get_byte(r);
      break;
    default: break;
  }
  if (r.failed()) return false;
  out = std::move(m);
  return true;
}

std::string name_with_skin(const std::string& name, int skin) {
  return name + "%" + (skin < 10 ? "0" : "") + std::to_string(skin);
}

std::string server_text(const std::string& map_name, const std::string& map_file,
                        const std::string& host_name, int players) {
  return "0|" + map_name + "|" + map_file + "|" + host_name + "|" + std::to_string(players) + "|";
}
