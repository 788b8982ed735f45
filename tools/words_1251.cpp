// Writes the message templates as the game reads them: Windows-1251 with
// CRLF line ends. Refuses a source the game could not show as written:
//   words_1251 data/words.txt OUT/words.txt
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

int fail(const std::string& msg) {
  std::fprintf(stderr, "words_1251: %s\n", msg.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: words_1251 SOURCE.txt OUTPUT.txt\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return fail(std::string("cannot read ") + argv[1]);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);

  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }

  // The game holds 21 groups of 10 templates, each a short string.
  int groups = 0, in_group = 0;
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = std::string(argv[1]) + ":" + std::to_string(i + 1) + ": ";
    std::string bytes = w1251(lines[i]);
    if (utf8_from_1251(bytes) != lines[i]) return fail(where + "a character has no Windows-1251 form");
    if (bytes.size() > 255) return fail(where + "longer than 255 bytes");
    if (i > 0) {
      if (!bytes.empty() && bytes[0] == '/') {
        ++groups;
        in_group = 0;
      } else if (++in_group > 10) {
        return fail(where + "more than 10 templates in one group");
      }
    }
    out += bytes;
    out += "\r\n";
  }
  if (in_group > 0) ++groups;
  if (groups > 21) return fail("more than 21 groups");

  std::ofstream f(argv[2], std::ios::binary);
  f << out;
  f.close();
  if (!f) return fail(std::string("cannot write ") + argv[2]);
  return 0;
}
