#pragma once
// Files: the program's folder, directory listings, whole-file reads with a
// size cap, and writes that replace a file only once the new one is whole on
// disk. Paths are always built from a folder; nothing changes the current
// directory.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Folder of the running executable, with a trailing "/"; "./" when unknown.
std::string program_folder();

// Where the program's own files are (one global instance, `paths`). Start-up
// sets it; the settings file, the message templates and the pictures are
// read from there.
struct PathState {
  std::string exe_dir;  // the program's folder, with a trailing "/"
};
extern PathState paths;
// Windows-like match, ignoring ASCII case: '*' any run, '?' one character.
bool wildcard_match(std::string_view name, std::string_view pattern);
// Names (not paths) of the regular files in folder matching pattern, sorted
// ignoring case; empty when the folder is missing.
std::vector<std::string> list_files(const std::string& folder, std::string_view pattern);
bool file_exists(const std::string& path);

// Reads a whole regular file of at most max_bytes. A larger file is refused
// before any of it is read. On failure *error names the file and the reason
// ("not found", "is a folder", "is 5000000 bytes, more than the ... allowed").
bool read_file_capped(const std::string& path, size_t max_bytes, std::string& out, std::string* error);
bool read_file_capped(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out, std::string* error);
// The reason of a reader's or writer's error, without the "<path>: " it starts with.
std::string error_reason(const std::string& error, const std::string& path);
// The same test for a file that another library reads whole: false, with
// the reason, for one that is missing, no plain file or larger than max_bytes.
bool file_within_cap(const std::string& path, size_t max_bytes, std::string* error);

// Replaces the file at path with bytes: a temporary in the same folder is
// written whole, flushed to disk and renamed over the old file. On any
// failure the old file is left byte for byte as it was and the temporary is
// removed; false with the reason.
bool write_file_atomic(const std::string& path, std::string_view bytes, std::string* error);
// Copies a file whole onto to in the same way; the bytes written are counted
// against the source's size.
bool copy_file(const std::string& from, const std::string& to, std::string* error);

// The system calls the two writers make, one member per step, so that a test
// can make any step fail as a full disk or a read-only folder would.
struct FileWriteOps {
  int (*create)(const char* path);  // the temporary: a new file, write only
  ssize_t (*write)(int fd, const void* data, size_t n);
  int (*sync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
};
extern FileWriteOps file_write_ops;
// The real system calls.
FileWriteOps real_file_write_ops();
