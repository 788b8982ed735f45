/*
 * Writes a 3x2 RGB565 picture as a PNG and decodes the result without the writer's help:
 * signature, chunk lengths and CRCs, zlib stream, then scanlines compared with the expected 8-bit
 * colours. The second test covers refusals, where the writer returns false and fills in the error
 * text.
 */
#include "platform/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// PNG stores its numbers with the high byte first.
uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Png, WritesPixelsThatDecodeBack) {
  const uint16_t px[6] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410};
  // Widening copies a channel's high bits into its low ones. 0x8410 holds red 16, green 32, blue
  // 16: 16 << 3 | 16 >> 2 = 132 and 32 << 2 | 32 >> 4 = 130.
  const uint8_t want[6][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {132, 130, 132}};
  std::string path = (std::filesystem::temp_directory_path() / "png_test_3x2.png").string();
  std::string error;
  ASSERT_TRUE(write_png_rgb565(path, 3, 2, px, &error)) << error;
  std::vector<uint8_t> f = read_file(path);
  std::remove(path.c_str());
  // The signature takes 8 bytes, the IHDR chunk 12 + 13 = 25 and an empty IEND 12, so a file with
  // image data must be longer.
  ASSERT_GT(f.size(), 8u + 25 + 12);
  const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_TRUE(std::equal(sig, sig + 8, f.begin()));

  // Walk the chunks, checking every CRC, and gather the image data.
  size_t at = 8;
  std::vector<uint8_t> idat;
  uint32_t w = 0, h = 0;
  bool ended = false;
  while (at + 12 <= f.size() && !ended) {
    uint32_t len = be32(&f[at]);
    ASSERT_LE(at + 12 + len, f.size());
    std::string type(f.begin() + at + 4, f.begin() + at + 8);
    // The CRC covers the type and the data but not the length field, hence the start at +4 and the
    // size len + 4.
    uint32_t crc = static_cast<uint32_t>(crc32(0, &f[at + 4], len + 4));
    EXPECT_EQ(crc, be32(&f[at + 8 + len])) << type;
    if (type == "IHDR") {
      w = be32(&f[at + 8]);
      h = be32(&f[at + 12]);
      EXPECT_EQ(f[at + 16], 8);  // bit depth
      EXPECT_EQ(f[at + 17], 2);  // RGB
    } else if (type == "IDAT") {
      // Several IDAT chunks form one zlib stream, so they are joined before unpacking.
      idat.insert(idat.end(), f.begin() + at + 8, f.begin() + at + 8 + len);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + len;
  }
  ASSERT_TRUE(ended);
  ASSERT_EQ(w, 3u);
  ASSERT_EQ(h, 2u);
  // A row is one filter byte and three RGB pixels, 10 bytes, so two rows make 20.
  std::vector<uint8_t> raw(2 * (1 + 3 * 3));
  uLongf raw_size = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &raw_size, idat.data(), idat.size()), Z_OK);
  // uncompress overwrites raw_size with the number of bytes it produced.
  ASSERT_EQ(raw_size, raw.size());
  for (int i = 0; i < 6; ++i) {
    int y = i / 3, x = i % 3;
    // Pixel 4 is x = 1, y = 1, so its red byte is at 10 + 1 + 3 = 14.
    const uint8_t* p = &raw[y * 10 + 1 + x * 3];
    // Filter type 0 leaves the row bytes as they are, so they can be compared directly.
    EXPECT_EQ(raw[y * 10], 0);
    EXPECT_EQ(p[0], want[i][0]) << i;
    EXPECT_EQ(p[1], want[i][1]) << i;
    EXPECT_EQ(p[2], want[i][2]) << i;
  }
}

TEST(Png, RefusesBadSizeAndUnwritablePath) {
  uint16_t px[1] = {0};
  std::string error;
  EXPECT_FALSE(write_png_rgb565("/tmp/x.png", 0, 1, px, &error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(write_png_rgb565("/nonexistent-dir/x.png", 1, 1, px, &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}
