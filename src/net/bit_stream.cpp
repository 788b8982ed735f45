/*
 * Packs numbers into a bit string and reads them back, lowest bit first. The stream carries no
 * field names or widths, so a reader must call the get methods in the order and with the widths of
 * the matching put calls. One wrong width shifts every later field.
 */
#include "net/bit_stream.h"

#include <cmath>

void byte_to_bits(uint8_t value, bool out[8]) {
  for (int i = 0; i < 8; ++i) out[i] = (value >> i) & 1;
}

uint8_t bits_to_byte(const bool bits[8]) {
  unsigned v = 0;
  for (int i = 0; i < 8; ++i)
    if (bits[i]) v |= 1u << i;
  return static_cast<uint8_t>(v);
}

void BitWriter::put_bits(int v, int w) {
  unsigned u = v < 0 ? 0u : static_cast<unsigned>(v);
  for (int i = 0; i < w; ++i) put_bit((u >> i) & 1);
}

void BitWriter::put_uint(int v, int w) {
  unsigned u = v < 0 ? 0u : static_cast<unsigned>(v);
  put_bits(static_cast<int>(u & 255), 8);
  unsigned high = u >> 8;
  for (int i = 0; i < w - 8; ++i) put_bit((high >> i) & 1);
}

// Example: -300 at width 12 writes sign 0, low byte 44, then 1 in three bits; get_int rebuilds 1 *
// 256 + 44 and negates it. Negating as unsigned keeps the lowest int from overflowing.
void BitWriter::put_int(int v, int w) {
  put_bit(v >= 0);
  unsigned a = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  put_bits(static_cast<int>(a & 255), 8);
  unsigned high = a >> 8;
  for (int i = 0; i < w - 9; ++i) put_bit((high >> i) & 1);
}

void BitWriter::put_real(double x) {
  // Holds -12.8 to 12.7 in steps of 0.1: 1.26 becomes 13 + 128 = 141 and reads back as 1.3.
  double b = std::nearbyint(10.0 * x) + 128.0;
  if (!(b >= 0)) b = 0;  // also NaN
  if (b > 255) b = 255;
  put_bits(static_cast<int>(b), 8);
}

void BitWriter::flush_to(std::string& out) const {
  // Unwritten bits are zero, so the filler needs no masking. An overflowed
  // writer yields its stored part; callers check overflowed() first.
  int n = count_ < CAPACITY ? bytes_for(count_) : CAPACITY / 8;
  out.assign(reinterpret_cast<const char*>(bits_), static_cast<size_t>(n));
}

std::string BitWriter::flush() const {
  std::string out;
  flush_to(out);
  return out;
}

int BitReader::get_bits(int w) {
  int v = 0;
  for (int i = 0; i < w; ++i)
    if (get_bit()) v |= 1 << i;
  return v;
}

int BitReader::get_uint(int w) {
  int low = get_bits(8);
  int high = w > 8 ? get_bits(w - 8) : 0;
  return high * 256 + low;
}

int BitReader::get_int(int w) {
  bool positive = get_bit();
  int low = get_bits(8);
  int high = w > 9 ? get_bits(w - 9) : 0;
  int a = high * 256 + low;
  return positive ? a : -a;
}

double BitReader::get_real() { return (get_bits(8) - 128) / 10.0; }
