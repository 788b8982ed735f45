#pragma once
// A profile file of [sections] and key=value lines. Section and key names
// match without regard to case. The file is read once by load(); a write
// changes its keys in the file at once, all of them or none, and leaves every
// other line and every line ending as it was.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Far above any settings file the game writes (a few kilobytes).
constexpr size_t MAX_INI_FILE_BYTES = 1 << 20;

class IniFile {
 public:
  explicit IniFile(std::string path);
  const std::string& path() const { return path_; }

  // Reads the file; the reads below answer from this copy. A missing file
  // reads as empty. One that cannot be read or is larger than
  // MAX_INI_FILE_BYTES reads as empty too, and false gives the reason.
  bool load(std::string* error = nullptr);

  // Missing file or key: the default.
  std::string read_string(const std::string& section, const std::string& key, const std::string& def) const;
  // Not an integer (decimal, optional sign): the default.
  int read_int(const std::string& section, const std::string& key, int def) const;

  using Entries = std::vector<std::pair<std::string, std::string>>;
  // Sets the keys of one section in the file, in one replacement of it: the
  // file as it is on disk now, with these keys changed or added in order.
  // False, with "Unable to write to <path>: <reason>", when it cannot be
  // written; the file then stays as it was.
  bool write(const std::string& section, const Entries& entries, std::string* error);

  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n", or "" for a last line without one
  };

 private:
  std::string path_;
  std::vector<Line> lines_;
};
