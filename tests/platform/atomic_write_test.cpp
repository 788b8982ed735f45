// Writes that replace a file: a failure at any step leaves the old file
// byte for byte and no temporary behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {
// Names the file operation that failing_ops makes fail. With write_first every write fails at
// once, while write_later stores a few bytes first and so leaves a partly written file to clean
// up.
enum Step { none, create, write_first, write_later, sync, close_step, rename_step };
Step g_fail = none;
int g_writes = 0;

// Starts from the real operations and replaces five of them with versions that look at g_fail when
// they are called. A test can therefore change the failing step by assigning the global, without
// installing the table again.
FileWriteOps failing_ops() {
  FileWriteOps ops = real_file_write_ops();
  ops.create = [](const char* p) {
    // The comma expression sets errno first and then yields -1, which is how a failing system call
    // reports.
    if (g_fail == create) return errno = EACCES, -1;
    return real_file_write_ops().create(p);
  };
  // A full disk: the first write goes through in part, or not at all.
  ops.write = [](int fd, const void* d, size_t n) -> ssize_t {
    ++g_writes;
    if (g_fail == write_first) return errno = ENOSPC, -1;
    if (g_fail == write_later && g_writes > 1) return errno = ENOSPC, -1;
    // Shortens the first write to 3 bytes and returns that true count, so the caller has to come
    // back for the rest. Of the 30 bytes of new_bytes, 3 are stored and the call for the other 27
    // gets ENOSPC.
    if (g_fail == write_later) n = n > 3 ? 3 : n;
    return ::write(fd, d, n);
  };
  ops.sync = [](int fd) {
    if (g_fail == sync) return errno = EIO, -1;
    return ::fsync(fd);
  };
  ops.close = [](int fd) {
    // The descriptor is closed before the error is reported, so the rounds of a looping test do
    // not leak one each.
    int r = ::close(fd);
    if (g_fail == close_step) return errno = EIO, -1;
    return r;
  };
  ops.rename = [](const char* a, const char* b) {
    if (g_fail == rename_step) return errno = EXDEV, -1;
    return ::rename(a, b);
  };
  return ops;
}

struct AtomicWriteTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("atomic_" + std::to_string(getpid()));
    // A folder left by an earlier process with the same ID would add entries to names().
    fs::remove_all(dir);
    fs::create_directories(dir);
    file_write_ops = failing_ops();
    g_fail = none;
    g_writes = 0;
  }
  void TearDown() override {
    file_write_ops = real_file_write_ops();
    fs::remove_all(dir);
  }
  std::string file(const std::string& name) { return (dir / name).string(); }
  void put(const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; }
  std::string get(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared
    // with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }
};

const Step kSteps[] = {create, write_first, write_later, sync, close_step, rename_step};
}  // namespace

TEST_F(AtomicWriteTest, AFailureAtEveryStepKeepsTheOldFile) {
  const std::string old_bytes = "[setup]\r\nname=Old\r\n";
  const std::string new_bytes = "[setup]\r\nname=New and longer\r\n";
  for (Step s : kSteps) {
    SCOPED_TRACE(s);
    put("yvsetup.ini", old_bytes);
    // The literal is split because a hex escape takes every hex digit after it: "\x01" followed
    // directly by 5, or "\x05" by a, would become a different character.
    put("last.yvr", std::string("\x01\x01"
                                "5\x05"
                                "a.yvm\x01 frames",
                                16));
    put("kept.yvr", "an older replay of that name");
    g_fail = s;
    g_writes = 0;
    std::string error;
    EXPECT_FALSE(write_file_atomic(file("yvsetup.ini"), new_bytes, &error));
    EXPECT_NE(error.find(file("yvsetup.ini")), std::string::npos) << error;
    EXPECT_EQ(get("yvsetup.ini"), old_bytes);
    // The count starts again for the copy; otherwise write_later would already refuse its first
    // write.
    g_writes = 0;
    EXPECT_FALSE(copy_file(file("last.yvr"), file("kept.yvr"), &error));
    EXPECT_EQ(get("kept.yvr"), "an older replay of that name");
    // The list must match exactly, so a temporary file under whatever name shows up as a fourth
    // entry.
    EXPECT_EQ(names(), (std::vector<std::string>{"kept.yvr", "last.yvr", "yvsetup.ini"}));
  }
  // The same two calls now succeed, which shows that the injected steps caused the refusals above.
  g_fail = none;
  std::string error;
  EXPECT_TRUE(write_file_atomic(file("yvsetup.ini"), new_bytes, &error)) << error;
  EXPECT_EQ(get("yvsetup.ini"), new_bytes);
  EXPECT_TRUE(copy_file(file("last.yvr"), file("kept.yvr"), &error)) << error;
  EXPECT_EQ(get("kept.yvr"), get("last.yvr"));
}

TEST_F(AtomicWriteTest, ReplacesThroughALinkAndKeepsThePermissions) {
  put("real.ini", "old");
  fs::permissions(dir / "real.ini", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(dir / "real.ini", dir / "link.ini");
  std::string error;
  ASSERT_TRUE(write_file_atomic(file("link.ini"), "new", &error)) << error;
  // is_symlink looks at the link itself. Renaming the new file onto the link's own path would have
  // turned it into a regular file.
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(get("real.ini"), "new");
  EXPECT_EQ(fs::status(dir / "real.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The kernel's own limit on file size stands in for a disk that fills up
// during the copy: the child's writes stop part way.
TEST_F(AtomicWriteTest, ACopyCutShortByTheFileSizeLimitKeepsTheOldFile) {
  file_write_ops = real_file_write_ops();
  const std::string recording(200000, 'r');
  put("last.yvr", recording);
  put("NewRep.yvr", "old replay");
  // The limit is set in a child because it would otherwise hold for the tests that follow, and an
  // unprivileged process cannot raise a hard limit again.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going past the limit raises SIGXFSZ, which kills the process by default. With the signal
    // ignored, write fails with an error that copy_file can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{50000, 50000};
    setrlimit(RLIMIT_FSIZE, &lim);
    std::string error;
    bool ok = copy_file(file("last.yvr"), file("NewRep.yvr"), &error);
    // _exit skips TearDown, which would delete the folder the parent still has to check. Status 0
    // means a refusal naming the target, 1 a copy that succeeded, 2 an error without the name.
    _exit(ok ? 1 : error.find("NewRep.yvr") != std::string::npos ? 0 : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(get("NewRep.yvr"), "old replay");
  EXPECT_EQ(names(), (std::vector<std::string>{"NewRep.yvr", "last.yvr"}));
}

TEST_F(AtomicWriteTest, CappedReadsRefuseBeforeReading) {
  put("small", "12345");
  std::string out, error;
  EXPECT_TRUE(read_file_capped(file("small"), 5, out, &error));
  EXPECT_EQ(out, "12345");
  struct Case {
    std::string path;
    size_t cap;
    const char* reason;
  } cases[] = {
      {file("small"), 4, "is 5 bytes, more than the 4 allowed"},
      {file("none"), 10, "not found"},
      {dir.string(), 10, "is a folder, not a file"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(read_file_capped(c.path, c.cap, out, &error)) << c.path;
    EXPECT_EQ(error, c.path + ": " + c.reason);
    // At the first refusal out still holds "12345" from the read above, so this shows that a
    // refused read clears it.
    EXPECT_TRUE(out.empty());
  }
}
