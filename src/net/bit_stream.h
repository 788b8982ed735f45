#pragma once
// The bit stream of the packed states (world snapshot, client state, duel
// state). Bits are numbered from 1 in write order; byte i of the output holds
// bits 8(i-1)+1 .. 8i with the first of them in bit 0. The flush always emits
// (bits div 8) + 1 bytes, so a count that is a multiple of 8 gets one byte of
// filler. Field forms (w = width):
//   bool        1 bit, 1 = true
//   bits (w<=8) w low bits; a negative value is written as 0
//   uint        the 8 low bits, then w-8 bits of v div 256 (max(w, 8) bits);
//               negative -> 0, bits above w are lost
//   int         sign bit (1 for v >= 0), |v| low 8 bits, w-9 bits of |v| div 256
//   real        one byte round_half_even(10x) + 128 clamped to 0..255
// Example: put_uint(1234, 11) then put_bool(true) is 12 bits -> 2 bytes D2 0C.
#include <cstdint>
#include <string>

// A byte spread into 8 flags, element 0 = bit 0, and back.
void byte_to_bits(uint8_t value, bool out[8]);
uint8_t bits_to_byte(const bool bits[8]);

class BitWriter {
 public:
  static constexpr int CAPACITY = 4096;  // bits; writes beyond are counted, not stored

  void put_bool(bool b) { put_bit(b); }
  void put_bits(int v, int w);
  void put_uint(int v, int w);
  void put_int(int v, int w);
  void put_real(double x);

  int bit_count() const { return count_; }
  bool overflowed() const { return count_ > CAPACITY; }
  // The short string of (bits div 8) + 1 bytes; flush_to reuses out's storage.
  std::string flush() const;
  void flush_to(std::string& out) const;
  // Number of bytes flush() gives for `bits` bits.
  static int bytes_for(int bits) { return bits / 8 + 1; }

 private:
  void put_bit(bool b) {
    if (count_ < CAPACITY) bits_[count_ >> 3] |= static_cast<uint8_t>(b ? 1u << (count_ & 7) : 0u);
    ++count_;
  }
  uint8_t bits_[CAPACITY / 8] = {};
  int count_ = 0;
};

// Reads a short string as bits in order. Reading past the last bit returns
// zeros and sets failed(), so a decoder checks once at the end.
class BitReader {
 public:
  BitReader(const uint8_t* data, int size) : data_(data), size_bits_(size * 8) {}
  explicit BitReader(const std::string& s)
      : BitReader(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size())) {}
  explicit BitReader(std::string&&) = delete;  // it reads the string in place

  bool get_bool() { return get_bit(); }
  int get_bits(int w);
  int get_uint(int w);
  int get_int(int w);
  double get_real();

  bool failed() const { return failed_; }
  int bits_read() const { return pos_; }
  int bits_left() const { return size_bits_ - pos_; }

 private:
  bool get_bit() {
    if (pos_ >= size_bits_) {
      failed_ = true;
      return false;
    }
    bool b = (data_[pos_ >> 3] >> (pos_ & 7)) & 1;
    ++pos_;
    return b;
  }
  const uint8_t* data_;
  int size_bits_;
  int pos_ = 0;
  bool failed_ = false;
};

// Field widths on the wire of the uint form and of a real.
constexpr int uint_bits(int w) { return w > 8 ? w : 8; }
constexpr int REAL_BITS = 8;
