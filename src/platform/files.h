#pragma once
// Files: the program's folder, directory listings and copies. Paths are
// always built from a folder; nothing changes the current directory.
#include <string>
#include <string_view>
#include <vector>

// Folder of the running executable, with a trailing "/"; "./" when unknown.
std::string program_folder();
// Windows-like match, ignoring ASCII case: '*' any run, '?' one character.
bool wildcard_match(std::string_view name, std::string_view pattern);
// Names (not paths) of the regular files in folder matching pattern, sorted
// ignoring case; empty when the folder is missing.
std::vector<std::string> list_files(const std::string& folder, std::string_view pattern);
// Copies a file whole, replacing to; false with a message on failure.
bool copy_file(const std::string& from, const std::string& to, std::string* error);
bool file_exists(const std::string& path);
