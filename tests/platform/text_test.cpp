/*
 * These tests pin the one-byte text conversion and the byte reader at the edges of their input.
 */
#include <gtest/gtest.h>

#include "platform/byte_reader.h"
#include "platform/text.h"

TEST(Text, RoundTripsCyrillicThrough1251) {
  const std::string u = "Тумики... Loading... :) Ёё №";
  // Each of the 28 characters must become one byte.
  std::string w = w1251(u);
  EXPECT_EQ(static_cast<unsigned char>(w[0]), 0xD2);  // Т
  EXPECT_EQ(w.size(), 28u);
  EXPECT_EQ(utf8_from_1251(w), u);
}

TEST(Text, UnmappableBecomesQuestionMark) {
  // The literal is split because b is a hex digit and would otherwise join the \xac escape.
  EXPECT_EQ(w1251("a\xe2\x82\xac"
                  "b"),
            "a\x88"
            "b");                         // euro sign is 0x88
  EXPECT_EQ(w1251("\xe4\xb8\xad"), "?");  // CJK has no byte
  EXPECT_EQ(w1251("\xff"), "?");          // broken UTF-8
}

TEST(ByteReader, OverrunIsStickyAndReadsZero) {
  // 0x2C, 0x01 is low byte first: 0x012C = 300.
  const uint8_t data[] = {1, 0x2C, 0x01, 3, 'a', 'b'};
  ByteReader r(data, sizeof data);
  EXPECT_EQ(r.u8(), 1);
  EXPECT_EQ(r.u16le(), 300);
  EXPECT_EQ(r.pstring(), "");  // claims 3 bytes, 2 remain
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.u8(), 0);
  EXPECT_TRUE(r.failed());
}
