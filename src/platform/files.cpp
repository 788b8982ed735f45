/*
 * Finds, lists, reads and replaces files, with failures returned as text instead of thrown by the
 * file calls. Reads go through read_capped, which checks the open file and then holds the bytes
 * really read to the caller's limit. Writes and copies share replace_file: a callback fills a
 * temporary file beside the target, which is flushed, closed and renamed over it, so a failure
 * before the rename leaves the old content in place. The writing steps call through the
 * file_write_ops table, while reads go straight to the system.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

PathState paths;

namespace {
// Folds ASCII letters only, whatever the locale; the bytes of UTF-8 letters pass unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string program_folder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  // readlink adds no terminating zero, so the length has to come from n.
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

bool wildcard_match(std::string_view name, std::string_view pat) {
  // Iterative match with one backtrack point for the last '*'.
  size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || lower(pat[p]) == lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Lets the last '*' take one more character and tries the rest of the pattern again. For
      // "a.b.map" against "*.map", the try at the first dot fails on 'b', mark moves on to 3, and
      // ".map" then matches to the end.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  // Pattern left over means no match: "*.*" does not match a name without a dot.
  return p == pat.size();
}

std::vector<std::string> list_files(const std::string& folder, std::string_view pattern) {
  std::vector<std::string> out;
  std::error_code ec;
  // A folder that cannot be opened sets ec, which skips the loop and gives an empty list, just as
  // a folder with no matches does.
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string name = it->path().filename().string();
    if (wildcard_match(name, pattern)) out.push_back(std::move(name));
  }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
  });
  return out;
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

namespace {
std::string why(const std::string& path, const std::string& reason) { return path + ": " + reason; }
// Reads errno, so it must be called before another system call can change it; the callers build
// their reason text right after the failing step.
std::string errno_text() { return std::strerror(errno); }
std::string open_failure() { return errno == ENOENT ? "not found" : "cannot be opened (" + errno_text() + ")"; }
std::string too_big(uint64_t size, size_t max_bytes) {
  return "is " + std::to_string(size) + " bytes, more than the " + std::to_string(max_bytes) + " allowed";
}

// Closes on every way out.
struct Fd {
  // Negative means nothing was opened, and the destructor then closes nothing.
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // A copy would close the same number twice, perhaps after it had been given to another file.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// The checks made on an open file before any of it is read.
bool check_open_file(const std::string& path, const struct stat& st, size_t max_bytes, std::string* error) {
  std::string reason;
  if (S_ISDIR(st.st_mode))
    reason = "is a folder, not a file";
  else if (!S_ISREG(st.st_mode))
    reason = "is not a plain file";
  else if (static_cast<uint64_t>(st.st_size) > max_bytes)
    reason = too_big(st.st_size, max_bytes);
  if (reason.empty()) return true;
  if (error) *error = why(path, reason);
  return false;
}

template <class Bytes>
bool read_capped(const std::string& path, size_t max_bytes, Bytes& out, std::string* error) {
  out.clear();
  auto fail = [&](const std::string& reason) {
    if (error) *error = why(path, reason);
    out.clear();
    return false;
  };
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0) return fail(open_failure());
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return fail("cannot be read (" + errno_text() + ")");
  if (!check_open_file(path, st, max_bytes, error)) return false;
  // The reported size is only a first guess; the loop below reads on until the end of the file,
  // whatever fstat said.
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // A file that grows while it is read is still held to the cap.
  for (;;) {
    if (got == out.size()) {
      if (out.size() > max_bytes) return fail(too_big(out.size(), max_bytes));
      // Room for one byte past the cap is what shows a file that is too long. With a cap of 10 and
      // 10 bytes read, the buffer grows to 11: a read of 0 then means the file fits, while an 11th
      // byte fills the buffer and fails the check above.
      out.resize(std::min(max_bytes + 1, out.size() + 4096));
    }
    ssize_t n = ::read(f.fd, reinterpret_cast<char*>(out.data()) + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot be read (" + errno_text() + ")");
    // The buffer has free room at this point, so 0 can only mean the end of the file.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > max_bytes) return fail(too_big(got, max_bytes));
  // Drops the unused room, also when the file turned out shorter than reported.
  out.resize(got);
  return true;
}

// O_EXCL refuses a name that exists, so another writer's temporary file is never opened;
// replace_file takes EEXIST as a cue to try the next name.
int real_create(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/name" the part before the slash is empty, so the root is named outright.
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A write lands where the name points: a link is followed, not replaced.
std::string target_of(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  auto real = std::filesystem::canonical(path, ec);
  return ec ? path : real.string();
}

bool write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    // A write may take only part of the data; the loop goes on with the rest. Empty data makes no
    // call and succeeds.
    ssize_t w = file_write_ops.write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write of 0 bytes sets no errno, yet the callers put errno into their message, so one is
      // supplied.
      if (w == 0) errno = ENOSPC;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The temporary beside the file; the caller fills it with fill(fd) and the
// name is renamed over path only when every step worked.
template <class Fill>
bool replace_file(const std::string& path, std::string* error, Fill fill) {
  // With the link resolved first, the temporary file lies in the real file's folder; rename cannot
  // cross file systems.
  const std::string target = target_of(path);
  auto fail = [&](const std::string& reason) {
    if (error) *error = why(path, reason);
    return false;
  };
  struct stat old {};
  const bool had_file = ::stat(target.c_str(), &old) == 0;
  if (had_file && S_ISDIR(old.st_mode)) return fail("is a folder, not a file");
  // Each kind of fill gets its own copy of this template and so its own counter. Two of them can
  // form the same name, which the retry on EEXIST settles.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd = file_write_ops.create(temp.c_str());
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot create a file in " + folder_of(target) + " (" + errno_text() + ")");
  // The mask drops the file type bits from st_mode. Without this call the replaced file would take
  // on the default mode of a new one.
  if (had_file) (void)fchmod(fd, old.st_mode & 07777);  // the old file's permissions
  std::string reason;
  bool ok = fill(fd, reason);
  // Flushed before the rename, so that after a crash the name does not point to data that never
  // reached the disk.
  if (ok && file_write_ops.sync(fd) != 0) {
    ok = false;
    reason = "cannot be flushed to disk (" + errno_text() + ")";
  }
  // The close comes before the test of ok, so the descriptor is closed after a failed fill too;
  // the first failure keeps its reason.
  if (file_write_ops.close(fd) != 0 && ok) {
    ok = false;
    reason = "cannot be closed (" + errno_text() + ")";
  }
  if (ok && file_write_ops.rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    reason = "cannot replace the old file (" + errno_text() + ")";
  }
  if (!ok) {
    ::unlink(temp.c_str());
    // The reason was put into words before the cleanup, so an errno left by unlink cannot change
    // it.
    return fail(reason);
  }
  // The rename itself is made durable too; a folder that cannot be synced
  // still holds the new file.
  Fd dir(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd >= 0) (void)::fsync(dir.fd);
  return true;
}
}  // namespace

FileWriteOps real_file_write_ops() { return FileWriteOps{real_create, ::write, ::fsync, ::close, ::rename}; }
// Replacing an entry redirects that step of later writes and copies; fchmod, unlink and the folder
// sync do not go through the table.
FileWriteOps file_write_ops = real_file_write_ops();

std::string error_reason(const std::string& error, const std::string& path) {
  // Undoes the prefix set by why(): "a.cfg: not found" with path "a.cfg" gives "not found". Text
  // without that prefix comes back whole.
  const std::string prefix = path + ": ";
  return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
}

bool read_file_capped(const std::string& path, size_t max_bytes, std::string& out, std::string* error) {
  return read_capped(path, max_bytes, out, error);
}
bool read_file_capped(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out, std::string* error) {
  return read_capped(path, max_bytes, out, error);
}

bool file_within_cap(const std::string& path, size_t max_bytes, std::string* error) {
  // Checks by name without opening, so the answer holds for this moment only; read_file_capped
  // makes its own checks on the file it opens.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (error) *error = why(path, open_failure());
    return false;
  }
  return check_open_file(path, st, max_bytes, error);
}

bool write_file_atomic(const std::string& path, std::string_view bytes, std::string* error) {
  return replace_file(path, error, [&](int fd, std::string& reason) {
    if (write_all(fd, bytes.data(), bytes.size())) return true;
    reason = "cannot be written (" + errno_text() + ")";
    return false;
  });
}

bool copy_file(const std::string& from, const std::string& to, std::string* error) {
  // The source is opened before the target is touched, so copying a file onto itself still reads
  // the old content to its end.
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (in.fd < 0 || fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "cannot open " + from;
    return false;
  }
  return replace_file(to, error, [&](int fd, std::string& reason) {
    char buf[65536];
    uint64_t copied = 0;
    for (;;) {
      ssize_t n = ::read(in.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        reason = "cannot read " + from + " (" + errno_text() + ")";
        return false;
      }
      if (n == 0) break;
      if (!write_all(fd, buf, static_cast<size_t>(n))) {
        reason = "cannot be written (" + errno_text() + ")";
        return false;
      }
      copied += static_cast<uint64_t>(n);
    }
    // A copy shorter than its source is no copy.
    if (copied < static_cast<uint64_t>(st.st_size)) {
      reason = "only " + std::to_string(copied) + " of " + std::to_string(st.st_size) + " bytes copied";
      return false;
    }
    return true;
  });
}
