#pragma once
// Text inside the game is Windows-1251 bytes (short strings of at most 255
// characters). Source files are UTF-8: literals go through w1251() once, and
// text becomes Unicode only to be rendered or typed.
#include <cstdint>
#include <string>
#include <string_view>

// The UTF-8 character at s[i], moving i past it; kBadUtf8 for a broken
// sequence (i moves one byte) or one cut off by the end (i moves to the end).
constexpr char32_t kBadUtf8 = 0xFFFFFFFF;
char32_t next_utf8(std::string_view s, size_t& i);
// UTF-8 to Windows-1251; characters without a 1251 byte become '?'.
std::string w1251(std::string_view utf8);
// Windows-1251 to UTF-8.
std::string utf8_from_1251(std::string_view cp1251);
// Unicode code point of one Windows-1251 byte.
char32_t unicode_from_1251(unsigned char c);
// Windows-1251 byte of a code point, or 0 when it has none.
unsigned char cp1251_from_unicode(char32_t cp);
// A short string: cut to its 255-byte limit.
inline std::string short_string(std::string s) {
  if (s.size() > 255) s.resize(255);
  return s;
}
