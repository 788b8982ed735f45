/*
 * Keeps a settings file as a list of lines, each with its own ending, so that joining them gives
 * back the text that was read. load() fills lines_, and the read functions scan that list from the
 * top on each call. write() does not start from lines_: it reads the disk again, edits the fresh
 * list through set_key, replaces the file, and only after that succeeds takes the list over as
 * lines_.
 */
#include "platform/ini_file.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/files.h"

namespace {
using Line = IniFile::Line;

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The sizes are compared first because strncasecmp looks at a.size() characters only: without that
// test "Mode" would match "ModeX".
bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// "[name]" -> name; otherwise false.
bool section_of(const std::string& line, std::string* name) {
  std::string t = trim(line);
  // The size test stops a lone "[" or "]" from being indexed as a pair; "[]" passes and names the
  // empty section.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  *name = trim(t.substr(1, t.size() - 2));
  return true;
}

// The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". The value keeps its
// spaces; value may be null when only the key matters.
bool key_of(const std::string& line, std::string* key, std::string* value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  *key = trim(line.substr(0, eq));
  if (value) *value = line.substr(eq + 1);
  return !key->empty();
}

// Only ENOENT counts as missing. Any other stat failure goes on to the read, which can then report
// a reason.
bool is_missing(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::vector<Line> split_lines(const std::string& text) {
  std::vector<Line> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) {
      lines.push_back({text.substr(at), ""});
      break;
    }
    // nl > at keeps the look back inside this line. "a\r\nb" splits into "a" with CR LF and "b"
    // with no ending; a final newline adds no empty line after it.
    const bool cr = nl > at && text[nl - 1] == '\r';
    lines.push_back({text.substr(at, nl - at - (cr ? 1 : 0)), cr ? "\r\n" : "\n"});
    at = nl + 1;
  }
  return lines;
}

std::string join_lines(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += l.text + l.end;
  return out;
}

// The ending new lines take: the file's first one, CR LF in a new file.
std::string usual_end(const std::vector<Line>& lines) {
  for (const Line& l : lines)
    if (!l.end.empty()) return l.end;
  return "\r\n";
}

// Inserts before index at; the line before it gets an ending if it had none.
void insert_line(std::vector<Line>& lines, size_t at, const std::string& text) {
  const std::string end = usual_end(lines);
  if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = end;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{text, end});
}

// One pass finds the first line with the key and the last non-blank line under the section;
// sections of the same name count as one, as in read_string. With "[A]", "x=1", "", "[B]", a new
// key for A goes in at index 2, ahead of the blank line.
void set_key(std::vector<Line>& lines, const std::string& section, const std::string& key, const std::string& value) {
  int section_line = -1, key_line = -1, last_in_section = -1;
  bool in_section = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name, k;
    if (section_of(lines[i].text, &name)) {
      in_section = same_name(name, section);
      if (in_section && section_line < 0) section_line = last_in_section = static_cast<int>(i);
    } else if (in_section) {
      if (!trim(lines[i].text).empty()) last_in_section = static_cast<int>(i);
      if (key_line < 0 && key_of(lines[i].text, &k, nullptr) && same_name(k, key)) key_line = static_cast<int>(i);
    }
  }
  const std::string entry = key + "=" + value;
  if (key_line >= 0) {
    // Only the text changes, so the line keeps its ending; the key takes the caller's spelling.
    lines[key_line].text = entry;
  } else if (section_line >= 0) {
    insert_line(lines, static_cast<size_t>(last_in_section) + 1, entry);
  } else {
    // A blank line sets a new section apart, unless the file is empty or already ends in one.
    if (!lines.empty() && !trim(lines.back().text).empty()) insert_line(lines, lines.size(), "");
    insert_line(lines, lines.size(), "[" + section + "]");
    insert_line(lines, lines.size(), entry);
  }
}
}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

bool IniFile::load(std::string* error) {
  lines_.clear();
  if (is_missing(path_)) return true;  // the usual first run
  std::string text;
  if (!read_file_capped(path_, MAX_INI_FILE_BYTES, text, error)) return false;
  lines_ = split_lines(text);
  return true;
}

// The first match wins, which is also the line set_key changes, so a duplicate further down has no
// effect.
std::string IniFile::read_string(const std::string& section, const std::string& key, const std::string& def) const {
  bool in_section = false;
  for (const Line& line : lines_) {
    std::string name, k, v;
    if (section_of(line.text, &name)) {
      in_section = same_name(name, section);
    } else if (in_section && key_of(line.text, &k, &v) && same_name(k, key)) {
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
  // strtol would accept "12px" as 12, so each character after the sign has to be a digit first.
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return def;
  errno = 0;
  long v = std::strtol(s.c_str(), nullptr, 10);
  // long may be wider than int: 3000000000 can pass strtol without ERANGE and still has to give
  // the default.
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int>(v);
}

bool IniFile::write(const std::string& section, const Entries& entries, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "Unable to write to " + path_ + ": " + error_reason(why, path_);
    return false;
  };
  // The file as it is now, so that another writer's lines stay; one that
  // cannot be read whole is never replaced by a shorter guess.
  std::string text, why;
  if (!is_missing(path_) && !read_file_capped(path_, MAX_INI_FILE_BYTES, text, &why)) return fail(why);
  std::vector<Line> lines = split_lines(text);
  // Entries are applied in turn to the same list, so of a key given twice the later value stays.
  for (const auto& [key, value] : entries) set_key(lines, section, key, value);
  if (!write_file_atomic(path_, join_lines(lines), &why)) return fail(why);
  lines_ = std::move(lines);
  return true;
}
