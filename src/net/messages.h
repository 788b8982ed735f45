#pragma once
// The game's message set: one datagram payload per message, the type byte
// first, then the fields in order (u8, little-endian u16/u32, short strings
// of a length byte and up to 255 bytes; packed states have the same form).
//
//  type                 fields after the type byte                     sent
//   0 client command    u8 slot, str command ("born", "f")             reliable
//   1 snapshot          u8 slot, str packed world snapshot              reliable
//   2 client state      u8 slot, str packed client state                unreliable
//   3 join request      str name with skin                             reliable
//   6 game event        u8 sub-code, then by sub-code:                 reliable
//                         1 chat  u8 slot, str text
//                         3 join  u8 slot, str map file name
//                         4 leave u8 slot
//                         5 name  u8 slot, str name
//                        10 kill  u16 x, u16 y, u8 weapon, u8 victim, u8 killer
//                        other    nothing
//   7 server info       str "0|map name|map file|host name|players|"   reliable
//   8 server query      str "find"                                     unreliable
//  40 lobby chat        str nick ":" line                              reliable
//  45 live query        str nick                                       reliable
//  46 live answer       str nick                                       reliable
//  60 duel request      str name with skin, str map file, u32 checksum,
//                       u8 game speed, u8 frag-limit index             reliable
//  61 duel accept       str name with skin                             reliable
//  62 duel decline      nothing                                        reliable
//  66 duel state        str packed duel state                          reliable
//
// A name with skin is the name, "%" and the skin as two digits: Ivan%03.
// Example: a kill at x 1234, y 567 with weapon 7, victim 2, killer 3 is
// 06 0A D2 04 37 02 07 02 03.
#include <cstddef>
#include <cstdint>
#include <string>

enum NetMessageType : uint8_t {
  msg_client_command = 0,
  msg_snapshot = 1,
  msg_client_state = 2,
  msg_join_request = 3,
  msg_game_event = 6,
  msg_server_info = 7,
  msg_server_query = 8,
  msg_lobby_chat = 40,
  msg_live_query = 45,
  msg_live_answer = 46,
  msg_duel_request = 60,
  msg_duel_accept = 61,
  msg_duel_decline = 62,
  msg_duel_state = 66,
};

enum GameEventCode : uint8_t {
  ge_chat = 1,
  ge_join = 3,
  ge_leave = 4,
  ge_name = 5,
  ge_kill = 10,
};

// One message, decoded or to be encoded; only the fields of its type count.
struct NetMessage {
  uint8_t type = 0;
  uint8_t sub_code = 0;  // game events
  uint8_t slot = 0;      // types 0, 1, 2 and game events 1, 3, 4, 5
  std::string text;      // the string field (command, packed state, name, map file, ...)
  std::string map_file;  // duel request
  uint32_t checksum = 0;
  uint8_t game_speed = 0;
  uint8_t frag_limit_index = 0;
  uint16_t x = 0, y = 0;  // kill
  uint8_t weapon = 0, victim = 0, killer = 0;
};

// Writes the message from buffer[0]; the number of bytes written, or 0 when
// the type is none of the set or the message does not fit the capacity.
size_t encode_message(const NetMessage& m, uint8_t* buffer, size_t capacity);
// Reads a message; false for an unknown type or data that ends before the
// last field. Bytes after the last field are ignored.
bool decode_message(const uint8_t* data, size_t size, NetMessage& m);

// "Ivan", 3 -> "Ivan%03"
std::string name_with_skin(const std::string& name, int skin);
// The host's answer to a server search: the five fields, each followed by "|".
std::string server_text(const std::string& map_name, const std::string& map_file, const std::string& host_name,
                        int players);
