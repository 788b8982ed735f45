#pragma once
// The packet codec: little-endian integers and short strings (a length byte
// 0..255, then that many bytes) written into a fixed message buffer and read
// back with a bounded reader.
//
// Writing past the buffer's end is refused: nothing is written, the cursor
// stays and `failed` is set, so a sender checks once after the last field.
// Reading uses ByteReader: a read past the end fails and sets its sticky flag.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/byte_reader.h"

struct NetCursor {
  uint8_t* data;
  size_t capacity;
  size_t pos = 0;
  bool failed = false;
};

void net_put_byte(NetCursor& c, uint8_t value);
void net_put_word(NetCursor& c, uint16_t value);
void net_put_dword(NetCursor& c, uint32_t value);
// Length byte and characters; a text longer than a short string's 255
// characters is cut to 255, as a short string assignment would.
void net_put_string(NetCursor& c, const std::string& s);

uint8_t net_get_byte(ByteReader& r);
uint16_t net_get_word(ByteReader& r);
uint32_t net_get_dword(ByteReader& r);
// False (and s empty) when the data ends before the length byte or the text.
bool net_get_string(ByteReader& r, std::string& s);

// A packed state (count byte, then count bytes): the wire form of a short string.
inline void put_byte_list(NetCursor& c, const std::string& list) { net_put_string(c, list); }
inline bool get_byte_list(ByteReader& r, std::string& list) { return net_get_string(r, list); }
