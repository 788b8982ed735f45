/*
 * Writes integers and short strings into a NetCursor's buffer, each only after room has granted
 * its full size, and reads them back through ByteReader.
 */
#include "net/net_handle.h"

#include <cstring>

namespace {
// Subtracting avoids overflow in pos + n and relies on pos never exceeding capacity. Once failed
// is set, a later, smaller field is refused too, so no message continues after a gap.
bool room(NetCursor& c, size_t n) {
  if (c.failed || n > c.capacity - c.pos) {
    c.failed = true;
    return false;
  }
  return true;
}
}  // namespace

void net_put_byte(NetCursor& c, uint8_t value) {
  if (room(c, 1)) c.data[c.pos++] = value;
}

void net_put_word(NetCursor& c, uint16_t value) {
  if (!room(c, 2)) return;
  c.data[c.pos++] = static_cast<uint8_t>(value);
  c.data[c.pos++] = static_cast<uint8_t>(value >> 8);
}

void net_put_dword(NetCursor& c, uint32_t value) {
  if (!room(c, 4)) return;
  for (int i = 0; i < 4; ++i) c.data[c.pos++] = static_cast<uint8_t>(value >> (8 * i));
}

void net_put_string(NetCursor& c, const std::string& s) {
  size_t n = s.size() > 255 ? 255 : s.size();
  // Length and text are claimed together, so a length byte is never written without its text.
  if (!room(c, 1 + n)) return;
  c.data[c.pos++] = static_cast<uint8_t>(n);
  std::memcpy(c.data + c.pos, s.data(), n);
  c.pos += n;
}

uint8_t net_get_byte(ByteReader& r) { return r.u8(); }
uint16_t net_get_word(ByteReader& r) { return r.u16le(); }
uint32_t net_get_dword(ByteReader& r) { return r.u32le(); }

bool net_get_string(ByteReader& r, std::string& s) {
  s = r.pstring();
  if (r.failed()) s.clear();
  return !r.failed();
}
