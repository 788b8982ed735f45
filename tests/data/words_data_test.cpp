// The built message templates: Windows-1251 bytes with CRLF line ends, read
// the way the game reads them (a heading, then groups closed by "/" lines).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/text.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> split_lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t e = text.find(end, at);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(at, e - at));
    at = e + end.size();
  }
  return lines;
}

// Groups of template lines after the heading, as the game's reader builds them.
std::vector<std::vector<std::string>> groups_of(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> groups;
  size_t i = 1;
  while (i < lines.size()) {
    groups.emplace_back();
    while (i < lines.size()) {
      const std::string& line = lines[i++];
      if (!line.empty() && line[0] == '/') break;
      groups.back().push_back(line);
    }
  }
  return groups;
}

}  // namespace

TEST(WordsData, BuiltFileIsTheSourceIn1251WithCrlf) {
  const std::string built = read_file(std::string(GAME_DIR) + "/words.txt");
  const std::string source = read_file(std::string(SOURCE_DIR) + "/data/words.txt");
  ASSERT_FALSE(built.empty());
  ASSERT_EQ(built.substr(built.size() - 2), "\r\n");
  // Every line break is CRLF: no bare LF and no bare CR.
  for (size_t i = 0; i < built.size(); ++i) {
    if (built[i] == '\n') {
      EXPECT_TRUE(i > 0 && built[i - 1] == '\r') << "bare LF at " << i;
    }
    if (built[i] == '\r') {
      EXPECT_TRUE(i + 1 < built.size() && built[i + 1] == '\n') << "bare CR at " << i;
    }
  }
  const auto built_lines = split_lines(built, "\r\n");
  const auto source_lines = split_lines(source, "\n");
  ASSERT_EQ(built_lines.size(), source_lines.size());
  for (size_t i = 0; i < built_lines.size(); ++i)
    EXPECT_EQ(utf8_from_1251(built_lines[i]), source_lines[i]) << "line " << i + 1;
  // Cyrillic is single bytes: "а" is 0xE0 and "Я" 0xDF in Windows-1251.
  EXPECT_NE(built.find('\xE0'), std::string::npos);
  EXPECT_EQ(built.find("\xD0\xB0"), std::string::npos) << "UTF-8 left in the file";
}

TEST(WordsData, OneGroupPerWeaponTagWithBothNames) {
  const std::string built = read_file(std::string(GAME_DIR) + "/words.txt");
  const std::string source = read_file(std::string(SOURCE_DIR) + "/data/words.txt");
  const auto groups = groups_of(split_lines(built, "\r\n"));
  const auto source_groups = groups_of(split_lines(source, "\n"));
  ASSERT_EQ(groups.size(), 10u);  // weapon tags 0..9
  ASSERT_EQ(groups.size(), source_groups.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    SCOPED_TRACE("group " + std::to_string(g));
    EXPECT_EQ(groups[g].size(), source_groups[g].size());
    EXPECT_GE(groups[g].size(), 3u);
    EXPECT_LE(groups[g].size(), 6u);
    for (const std::string& t : groups[g]) {
      EXPECT_NE(t.find("%1"), std::string::npos) << utf8_from_1251(t);
      EXPECT_NE(t.find("%2"), std::string::npos) << utf8_from_1251(t);
      EXPECT_LE(t.size(), 200u);  // leaves room for two names in a short string
    }
  }
}
