// The settings reader and writer on any file: read it, change one key,
// write it, read it back. The key reads as written, and every other line
// of the file is still there, in order and with its own line ending.
#include <strings.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace {
struct Line {
  std::string text, end;
};

std::vector<Line> lines_of(const std::string& s) {
  std::vector<Line> out;
  size_t at = 0;
  while (at < s.size()) {
    size_t nl = s.find('\n', at);
    if (nl == std::string::npos) {
      out.push_back({s.substr(at), ""});
      break;
    }
    const bool cr = nl > at && s[nl - 1] == '\r';
    out.push_back({s.substr(at, nl - at - cr), cr ? "\r\n" : "\n"});
    at = nl + 1;
  }
  return out;
}

// A "numofbots=..." line, as the reader sees its key.
bool is_the_key(const std::string& line) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  const size_t a = line.find_first_not_of(" \t\r"), b = line.find_last_not_of(" \t\r", eq - 1);
  if (a == std::string::npos || b == std::string::npos || a > b || eq == 0) return false;
  return strncasecmp(line.c_str() + a, "numofbots", 9) == 0 && b - a + 1 == 9;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::string& file_path() {
  static const std::string path = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) +
                                  "/fuzz_settings_" + std::to_string(getpid()) + ".ini";
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = file_path();
  const std::string before(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
  IniFile ini(path);
  if (!ini.load()) return 0;
  (void)ini.read_string("setup", "name", "");
  (void)ini.read_int("SheepRecords", "scores1", 0);
  std::string error;
  if (!ini.write("setup", {{"numofbots", "5"}}, &error)) __builtin_trap();
  const std::string after = contents(path);
  IniFile again(path);
  if (!again.load() || again.read_int("setup", "numofbots", -1) != 5) __builtin_trap();
  // The new file is the old one, line by line with each line's ending, but
  // for the key's line rewritten in place or the lines a new key brings.
  const std::vector<Line> old_lines = lines_of(before), new_lines = lines_of(after);
  const std::string entry = "numofbots=5";
  size_t i = 0, j = 0;
  int written = 0;
  while (j < new_lines.size()) {
    const Line& n = new_lines[j];
    if (i < old_lines.size()) {
      const Line& l = old_lines[i];
      // A last line given an ending keeps its bytes: "x\r" may come back as "x" + CR LF.
      const bool gained_end = i + 1 == old_lines.size() && l.end.empty() && (n.text + n.end).rfind(l.text, 0) == 0;
      if ((n.text == l.text && n.end == l.end) || gained_end) {
        ++i, ++j;
        continue;
      }
      if (n.text == entry && is_the_key(l.text) && (n.end == l.end || i + 1 == old_lines.size())) {
        ++written, ++i, ++j;
        continue;
      }
    }
    if (n.text != entry && n.text != "" && n.text != "[setup]") __builtin_trap();
    written += n.text == entry;
    ++j;
  }
  if (i != old_lines.size() || written > 1) __builtin_trap();
  std::remove(path.c_str());
  return 0;
}
