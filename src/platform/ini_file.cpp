#include "platform/ini_file.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <strings.h>

namespace {
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// "[name]" -> name; otherwise empty with false.
bool section_of(const std::string& line, std::string* name) {
  std::string t = trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  *name = trim(t.substr(1, t.size() - 2));
  return true;
}

bool key_of(const std::string& line, std::string* key, std::string* value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  *key = trim(line.substr(0, eq));
  if (value) {
    *value = line.substr(eq + 1);
    if (!value->empty() && value->back() == '\r') value->pop_back();
  }
  return !key->empty();
}
}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::vector<std::string> IniFile::load_lines() const {
  std::vector<std::string> lines;
  std::ifstream in(path_, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  bool in_section = false;
  for (const std::string& line : load_lines()) {
    std::string name, k, v;
    if (section_of(line, &name)) {
      in_section = same_name(name, section);
    } else if (in_section && key_of(line, &k, &v) && same_name(k, key)) {
      return v;
    }
  }
  return def;
}

int IniFile::read_int(const std::string& section, const std::string& key, int def) const {
  std::string s = trim(read_string(section, key, ""));
  if (s.empty()) return def;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return def;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return def;
  errno = 0;
  long v = std::strtol(s.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int>(v);
}

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  std::vector<std::string> lines = load_lines();
  int section_line = -1, key_line = -1, last_in_section = -1;
  bool in_section = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name, k;
    if (section_of(lines[i], &name)) {
      in_section = same_name(name, section);
      if (in_section && section_line < 0) {
        section_line = static_cast<int>(i);
        last_in_section = static_cast<int>(i);
      }
    } else if (in_section) {
      if (!trim(lines[i]).empty()) last_in_section = static_cast<int>(i);
      if (key_line < 0 && key_of(lines[i], &k, nullptr) && same_name(k, key))
        key_line = static_cast<int>(i);
    }
  }
  std::string entry = key + "=" + value;
  if (key_line >= 0) {
    lines[key_line] = entry;
  } else if (section_line >= 0) {
    lines.insert(lines.begin() + last_in_section + 1, entry);
  } else {
    if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  }
  std::ostringstream out;
  for (const std::string& l : lines) out << l << "\r\n";
  std::ofstream f(path_, std::ios::binary | std::ios::trunc);
  if (!f || !(f << out.str()) || !(f.flush()))
    throw std::runtime_error("Unable to write to " + path_);
}

void IniFile::write_int(const std::string& section, const std::string& key, int value) {
  write_string(section, key, std::to_string(value));
}
