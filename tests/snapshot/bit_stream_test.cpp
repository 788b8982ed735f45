/*
 * Pins the bit-level format of the network stream by writing fields with BitWriter, flushing them
 * to a string and reading them back with BitReader. Values are packed from the least significant
 * bit up, with no padding between fields, so reader and writer must use the same order and widths.
 * The table checks each field form for its bit count, its exact bytes and the value that returns,
 * which differs from the written one where the form clamps, rounds or cuts. The other tests cover
 * the flushed length, mixed fields, reading past the end and the byte helpers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/bit_stream.h"

namespace {

// Going through unsigned char keeps bytes from 0x80 up positive, so 0xD2 compares as 210 even
// where plain char is signed.
std::vector<int> bytes_of(const std::string& s) {
  std::vector<int> out;
  for (unsigned char c : s) out.push_back(c);
  return out;
}

// Every field form against the bytes a peer puts on the wire and the value
// it reads back.
TEST(BitStream, FieldFormsMatchTheWire) {
  struct Case {
    const char* name;
    std::function<void(BitWriter&)> write;
    std::function<double(BitReader&)> read;
    int bits;
    std::vector<int> bytes;
    // The value expected from the reader, not the one written: a real travels as its tenths plus
    // 128 in one byte, so 99 is held at byte 255 and returns as (255 - 128) / 10 = 12.7.
    double back;
  };
  const Case cases[] = {
      // D2h least significant bit first, then the 3 low bits of 1234 div 256 = 4.
      {"uint 1234 w11",
       [](BitWriter& w) { w.put_uint(1234, 11); },
       [](BitReader& r) { return r.get_uint(11); },
       11,
       {0xD2, 0x04},
       1234},
      {"uint 2048 w11 loses bit 11",
       [](BitWriter& w) { w.put_uint(2048, 11); },
       [](BitReader& r) { return r.get_uint(11); },
       11,
       {0x00, 0x00},
       0},
      {"uint w4 takes 8 bits",
       [](BitWriter& w) { w.put_uint(9, 4); },
       [](BitReader& r) { return r.get_uint(4); },
       8,
       {0x09, 0x00},
       9},
      {"uint negative is 0",
       [](BitWriter& w) { w.put_uint(-5, 10); },
       [](BitReader& r) { return r.get_uint(10); },
       10,
       {0x00, 0x00},
       0},
      // Sign 0, then 44 (300 - 256) in 8 bits, then 1 in 2 bits.
      {"int -300 w11",
       [](BitWriter& w) { w.put_int(-300, 11); },
       [](BitReader& r) { return r.get_int(11); },
       11,
       {0x58, 0x02},
       -300},
      {"int 5 w11 sign bit set",
       [](BitWriter& w) { w.put_int(5, 11); },
       [](BitReader& r) { return r.get_int(11); },
       11,
       {0x0B, 0x00},
       5},
      {"int 0 is positive",
       [](BitWriter& w) { w.put_int(0, 11); },
       [](BitReader& r) { return r.get_int(11); },
       11,
       {0x01, 0x00},
       0},
      {"bits 5 of 19",
       [](BitWriter& w) { w.put_bits(19, 5); },
       [](BitReader& r) { return r.get_bits(5); },
       5,
       {0x13},
       19},
      {"bits keep the low bits",
       [](BitWriter& w) { w.put_bits(0x1F3, 4); },
       [](BitReader& r) { return r.get_bits(4); },
       4,
       {0x03},
       3},
      {"bits negative is 0",
       [](BitWriter& w) { w.put_bits(-1, 7); },
       [](BitReader& r) { return r.get_bits(7); },
       7,
       {0x00},
       0},
      {"real -12.9 clamps to byte 0",
       [](BitWriter& w) { w.put_real(-12.9); },
       [](BitReader& r) { return r.get_real(); },
       8,
       {0x00, 0x00},
       -12.8},
      // 2.5 rounds half to even: 2, byte 130.
      {"real 0.25 halves to even",
       [](BitWriter& w) { w.put_real(0.25); },
       [](BitReader& r) { return r.get_real(); },
       8,
       {0x82, 0x00},
       0.2},
      {"real 99 clamps to byte 255",
       [](BitWriter& w) { w.put_real(99); },
       [](BitReader& r) { return r.get_real(); },
       8,
       {0xFF, 0x00},
       12.7},
      {"bool true then false",
       [](BitWriter& w) {
         // The first bool takes bit 0, so the byte is 0x01. The reader below weighs the first by
         // 10, so swapped bools would give 1 instead of 10.
         w.put_bool(true);
         w.put_bool(false);
       },
       [](BitReader& r) { return r.get_bool() * 10 + r.get_bool(); },
       2,
       {0x01},
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter w;
    c.write(w);
    // Counted before the flush, so this is the size of the field itself without the filling of the
    // last byte.
    EXPECT_EQ(w.bit_count(), c.bits);
    std::string out = w.flush();
    EXPECT_EQ(bytes_of(out), c.bytes);
    BitReader r(out);
    EXPECT_DOUBLE_EQ(c.read(r), c.back);
    EXPECT_FALSE(r.failed());
  }
}

// A stream that ends on a byte boundary still gets one more byte: 7 bits give 7 / 8 + 1 = 1 byte,
// 8 bits give 2, and 2032 bits give 254 + 1 = 255.
TEST(BitStream, FlushIsBitsDivEightPlusOne) {
  const struct {
    int bits, bytes;
  } cases[] = {{0, 1}, {1, 1}, {7, 1}, {8, 2}, {9, 2}, {1000, 126}, {2031, 254}, {2032, 255}};
  for (const auto& c : cases) {
    BitWriter w;
    // A pattern of period 3 falls differently in neighbouring bytes, so a misplaced byte or bit
    // shows up on reading.
    for (int i = 0; i < c.bits; ++i) w.put_bool(i % 3 == 0);
    std::string out = w.flush();
    EXPECT_EQ(static_cast<int>(out.size()), c.bytes) << c.bits << " bits";
    BitReader r(out);
    for (int i = 0; i < c.bits; ++i) ASSERT_EQ(r.get_bool(), i % 3 == 0) << "bit " << i;
  }
}

TEST(BitStream, FieldsFollowEachOtherWithoutGaps) {
  // After the first 3 bits the following fields start inside a byte and cross byte boundaries.
  BitWriter w;
  w.put_bits(5, 3);
  w.put_uint(700, 10);
  // -1023 is the largest magnitude for width 11, which spends one bit on the sign and ten on the
  // value.
  w.put_int(-1023, 11);
  w.put_real(3.14);
  w.put_bool(true);
  const std::string out = w.flush();
  BitReader r(out);
  EXPECT_EQ(r.get_bits(3), 5);
  EXPECT_EQ(r.get_uint(10), 700);
  EXPECT_EQ(r.get_int(11), -1023);
  // 3.14 is 31.4 tenths, rounded to 31, so 3.1 comes back.
  EXPECT_DOUBLE_EQ(r.get_real(), 3.1);
  EXPECT_TRUE(r.get_bool());
  EXPECT_EQ(r.bits_read(), 3 + 10 + 11 + 8 + 1);
}

TEST(BitStream, ReadingPastTheEndFailsWithZeros) {
  std::string one("\xFF", 1);
  BitReader r(one);
  EXPECT_EQ(r.get_bits(8), 255);
  // Using up the very last bit is not a failure; only asking for more is.
  EXPECT_FALSE(r.failed());
  EXPECT_EQ(r.get_uint(11), 0);
  EXPECT_TRUE(r.failed());
}

TEST(BitStream, ByteToBitsAndBack) {
  for (int v : {0, 1, 0x80, 0xA5, 0xFF}) {
    bool bits[8];
    byte_to_bits(static_cast<uint8_t>(v), bits);
    // The two end bits fix the order, bit 0 first. The round trip alone would also pass if both
    // helpers reversed it.
    EXPECT_EQ(bits[0], (v & 1) != 0);
    EXPECT_EQ(bits[7], (v & 0x80) != 0);
    EXPECT_EQ(bits_to_byte(bits), v);
  }
}

}  // namespace
