/*
 * Converts a NetMessage to its datagram bytes and back. The type byte, and for game events the
 * sub-code, selects a Layout, and walk_fields visits that layout's fields through either a Writer
 * or a Reader, so the two directions cannot disagree on order. Running out of room or data is
 * remembered in the cursor or reader and checked once, after the walk.
 */
#include "net/messages.h"

#include "net/net_handle.h"

namespace {
// What follows the type byte (and, for game events, the sub-code).
enum class Layout { None, Text, SlotText, Slot, Kill, DuelRequest, GameEvent, Unknown };

// A new message type needs a case here: Unknown makes both encoding and decoding refuse it.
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

// Unlike an unknown type, an unlisted sub-code is accepted, and the message is then just two
// bytes.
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

// Both directions walk the one field list: a writer puts each field, a
// reader gets it.
struct Writer {
  NetCursor c;
  void u8(const uint8_t& v) { net_put_byte(c, v); }
  void u16(const uint16_t& v) { net_put_word(c, v); }
  void u32(const uint32_t& v) { net_put_dword(c, v); }
  void str(const std::string& s) { net_put_string(c, s); }
};
struct Reader {
  ByteReader r;
  void u8(uint8_t& v) { v = net_get_byte(r); }
  void u16(uint16_t& v) { v = net_get_word(r); }
  void u32(uint32_t& v) { v = net_get_dword(r); }
  void str(std::string& s) { net_get_string(r, s); }
};

// False for a type outside the set.
template <class IO, class Message>
bool walk_fields(IO& io, Message& m) {
  // When reading, this call fills m.type, so the layout can only be chosen after it; the same
  // holds for sub_code. Example: chat "hi" from slot 2 is 06 01 02 02 68 69, the second 02 being
  // the text's length.
  io.u8(m.type);
  Layout layout = layout_of(m.type);
  if (layout == Layout::Unknown) return false;
  if (layout == Layout::GameEvent) {
    io.u8(m.sub_code);
    layout = event_layout(m.sub_code);
  }
  switch (layout) {
    case Layout::SlotText:
      io.u8(m.slot);
      io.str(m.text);
      break;
    case Layout::Text: io.str(m.text); break;
    case Layout::Slot: io.u8(m.slot); break;
    case Layout::Kill:
      io.u16(m.x);
      io.u16(m.y);
      io.u8(m.weapon);
      io.u8(m.victim);
      io.u8(m.killer);
      break;
    case Layout::DuelRequest:
      io.str(m.text);
      io.str(m.map_file);
      io.u32(m.checksum);
      io.u8(m.game_speed);
      io.u8(m.frag_limit_index);
      break;
    default: break;
  }
  return true;
}
}  // namespace

size_t encode_message(const NetMessage& m, uint8_t* buffer, size_t capacity) {
  Writer w{NetCursor{buffer, capacity}};
  // On failure the buffer may already hold the fields that did fit; only the returned 0 tells that
  // they are no message.
  if (!walk_fields(w, m) || w.c.failed) return 0;
  return w.c.pos;
}

bool decode_message(const uint8_t* data, size_t size, NetMessage& out) {
  Reader rd{ByteReader(data, size)};
  // A local message leaves out untouched on failure and, on success, gives the fields outside the
  // layout their defaults.
  NetMessage m;
  if (!walk_fields(rd, m) || rd.r.failed()) return false;
  out = std::move(m);
  return true;
}

std::string name_with_skin(const std::string& name, int skin) {
  // The padding gives two digits for 0 to 99 only; a skin of 100 would take three.
  return name + "%" + (skin < 10 ? "0" : "") + std::to_string(skin);
}

std::string server_text(const std::string& map_name, const std::string& map_file, const std::string& host_name,
                        int players) {
  return "0|" + map_name + "|" + map_file + "|" + host_name + "|" + std::to_string(players) + "|";
}
