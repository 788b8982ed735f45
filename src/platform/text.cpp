/*
 * Converts text between UTF-8 and Windows-1251 by way of Unicode code points. w1251 and
 * utf8_from_1251 walk whole strings, using next_utf8 and the two single-character converters. A
 * result of 0 from those converters means no mapping, so the string functions tell it apart from a
 * real zero character and write '?' instead.
 */
#include "platform/text.h"

namespace {
// Code points of bytes 0x80..0xFF; 0 marks a byte that maps to nothing.
constexpr char16_t kHigh[128] = {0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
                                 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
                                 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
                                 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
                                 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Needs c of at least 0x80. Bytes from 0xC0 up are computed, 0xFF giving 0x044F, so only the first
// 64 entries of kHigh are read.
char32_t high(unsigned char c) {
  if (c >= 0xC0) return 0x0410 + (c - 0xC0);  // А..я
  return kHigh[c - 0x80];
}
}  // namespace

char32_t unicode_from_1251(unsigned char c) { return c < 0x80 ? c : high(c); }

unsigned char cp1251_from_unicode(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  // The reverse of the sum in high(): 0x0430 gives 0xC0 + 0x20 = 0xE0.
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] == cp && cp != 0) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

// The top bits of the first byte give the length. i must be below s.size(), since s[i] is read
// unchecked.
char32_t next_utf8(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  char32_t cp;
  size_t len;
  if (c < 0x80) {
    cp = c;
    len = 1;
  } else if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F;
    len = 2;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F;
    len = 3;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07;
    len = 4;
  } else {
    ++i;
    return kBadUtf8;
  }
  if (i + len > s.size()) {
    i = s.size();
    return kBadUtf8;
  }
  for (size_t k = 1; k < len; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so a good character right after it is still decoded.
      ++i;
      return kBadUtf8;
    }
    // Each following byte adds six bits: 0xD0 0x94 gives 0x10, then 0x400 | 0x14 = 0x414.
    cp = (cp << 6) | (d & 0x3F);
  }
  i += len;
  return cp;
}

std::string w1251(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = next_utf8(s, i);
    unsigned char b = cp == kBadUtf8 ? 0 : cp1251_from_unicode(cp);
    // A broken sequence also ends up as '?', since kBadUtf8 is not 0.
    out += (b == 0 && cp != 0) ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string utf8_from_1251(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) {
    char32_t cp = unicode_from_1251(c);
    if (cp == 0 && c != 0) cp = '?';
    if (cp < 0x80)
      out += static_cast<char>(cp);
    else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // Three bytes are enough: no code point from the table or the computed range exceeds 0xFFFF.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}
