#pragma once
// A profile file of [sections] and key=value lines. Section and key names
// match without regard to case; every write goes to the file at once and
// leaves every other line as it was. A failed write throws
// std::runtime_error("Unable to write to <path>").
#include <string>
#include <vector>

class IniFile {
 public:
  explicit IniFile(std::string path);
  const std::string& path() const { return path_; }

  // Missing file or key: the default. The file is read on each call, so
  // another writer's change is seen.
  std::string read_string(const std::string& section, const std::string& key,
                          const std::string& def) const;
  // Not an integer (decimal, optional sign): the default.
  int read_int(const std::string& section, const std::string& key, int def) const;

  void write_string(const std::string& section, const std::string& key, const std::string& value);
  void write_int(const std::string& section, const std::string& key, int value);

 private:
  std::vector<std::string> load_lines() const;
  std::string path_;
};
