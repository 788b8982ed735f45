/*
 * Exercises IniFile on real files: the tests put raw bytes at a path, load them, and then check
 * single values or compare the whole file byte for byte. The fixture makes a new folder for each
 * test and removes it afterwards, so nothing carries over. Reads answer from the copy taken by
 * load, while a write starts from what is on disk at that moment and also updates the copy. Files
 * are opened in binary mode because many expectations turn on exact line endings.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ini_file.h"

namespace {
struct IniTest : ::testing::Test {
  std::string dir, path;
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/initestXXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/yvsetup.ini";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string contents() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  IniFile loaded() {
    // A missing file counts as a successful load, so this also serves tests that begin with an
    // empty folder.
    IniFile ini(path);
    EXPECT_TRUE(ini.load());
    return ini;
  }
  void set(IniFile& ini, const std::string& section, const std::string& key, const std::string& value) {
    std::string error;
    EXPECT_TRUE(ini.write(section, {{key, value}}, &error)) << error;
  }
};
}  // namespace

TEST_F(IniTest, MissingFileAndKeysGiveDefaults) {
  IniFile ini = loaded();
  EXPECT_EQ(ini.read_string("setup", "name", "def"), "def");
  EXPECT_EQ(ini.read_int("setup", "skin", 7), 7);
  EXPECT_NE(access(path.c_str(), F_OK), 0);  // reading creates nothing
}

TEST_F(IniTest, NamesMatchWithoutCase) {
  write("[SETUP]\r\nName=Vasya\r\nskin=3\r\n[other]\r\nname=no\r\n");
  IniFile ini = loaded();
  EXPECT_EQ(ini.read_string("setup", "name", ""), "Vasya");
  EXPECT_EQ(ini.read_int("Setup", "SKIN", 0), 3);
  EXPECT_EQ(ini.read_string("Other", "NAME", ""), "no");
}

TEST_F(IniTest, IntegerValues) {
  // Spaces around a number are accepted, but the rest must be a whole integer that fits: "1.5" is
  // not cut to 1, and 99999999999 is beyond a 32-bit int, so both give the default 99.
  struct Case {
    const char* text;
    int expect;
  } cases[] = {{"12", 12}, {"-4", -4}, {" 5 ", 5}, {"x1", 99}, {"", 99}, {"1.5", 99}, {"99999999999", 99}};
  for (const Case& c : cases) {
    write(std::string("[s]\nk=") + c.text + "\n");
    EXPECT_EQ(loaded().read_int("s", "k", 99), c.expect) << c.text;
  }
}

TEST_F(IniTest, ReadsComeFromTheLoadedCopy) {
  write("[setup]\nname=A\n");
  IniFile ini = loaded();
  write("[setup]\nname=B\n");
  EXPECT_EQ(ini.read_string("setup", "name", ""), "A");
}

TEST_F(IniTest, WriteChangesOnlyItsKeyAndKeepsOrder) {
  write("; comment\r\n[setup]\r\nname=A\r\nskin=1\r\n\r\n[SheepRecords]\r\nnick1=x\r\n");
  IniFile ini = loaded();
  set(ini, "Setup", "NAME", "B");
  set(ini, "setup", "numofbots", "3");
  set(ini, "SheepRecords", "code1", "42");
  set(ini, "new", "k", "v");
  // A replaced line takes the caller's spelling of the key, here NAME. A new key goes after the
  // last key of its section, ahead of the blank line, and a new section goes at the end after a
  // blank line of its own.
  EXPECT_EQ(contents(),
            "; comment\r\n[setup]\r\nNAME=B\r\nskin=1\r\nnumofbots=3\r\n\r\n"
            "[SheepRecords]\r\nnick1=x\r\ncode1=42\r\n\r\n[new]\r\nk=v\r\n");
  EXPECT_EQ(ini.read_string("setup", "name", ""), "B");
  EXPECT_EQ(ini.read_int("setup", "numofbots", 0), 3);
}

TEST_F(IniTest, EveryLineKeepsItsEnding) {
  // A changed line keeps its own ending: in the mixed file name=B still ends in \n, while the
  // added line gets \r\n. When the file has no ending to follow, as with "x=1" or nothing at all,
  // new lines get \r\n.
  struct Case {
    const char* before;
    const char* after;  // once name=B and added=1 are written to [setup]
  } cases[] = {
      {"[setup]\nname=A\nskin=1\n", "[setup]\nname=B\nskin=1\nadded=1\n"},
      {"[setup]\r\nname=A\nskin=1\r\n", "[setup]\r\nname=B\nskin=1\r\nadded=1\r\n"},
      {"[setup]\nname=A", "[setup]\nname=B\nadded=1\n"},  // a last line without an ending gets one
      {"x=1", "x=1\r\n\r\n[setup]\r\nname=B\r\nadded=1\r\n"},
      {"", "[setup]\r\nname=B\r\nadded=1\r\n"},
  };
  for (const Case& c : cases) {
    write(c.before);
    IniFile ini = loaded();
    std::string error;
    ASSERT_TRUE(ini.write("setup", {{"name", "B"}, {"added", "1"}}, &error)) << error;
    EXPECT_EQ(contents(), c.after) << c.before;
  }
}

TEST_F(IniTest, WrittenFileReadsBackIdentically) {
  IniFile ini = loaded();
  // These bytes are not valid UTF-8, so a conversion on the way in or out would show.
  const std::string name = "\xD2\xF3\xEC\xE8\xEA";  // Windows-1251 bytes
  std::string error;
  ASSERT_TRUE(ini.write("setup", {{"name", name}, {"spaced", "  two words "}, {"m1key1", "65"}}, &error));
  // A second object has to read the disk, so the values cannot come from the copy kept in ini.
  IniFile again = loaded();
  EXPECT_EQ(again.read_string("setup", "name", ""), name);
  EXPECT_EQ(again.read_string("setup", "spaced", ""), "  two words ");
  EXPECT_EQ(again.read_int("setup", "m1key1", 0), 65);
}

TEST_F(IniTest, AWriteKeepsLinesAnotherWriterAddedSinceTheLoad) {
  write("[setup]\nname=A\n");
  IniFile ini = loaded();
  // Plays the other writer. Were the write built from the loaded copy, it would drop other=1.
  write("[setup]\nname=A\nother=1\n");
  set(ini, "setup", "name", "B");
  EXPECT_EQ(contents(), "[setup]\nname=B\nother=1\n");
}

TEST_F(IniTest, FailedWritesNameThePathAndLeaveTheFile) {
  IniFile lost(dir + "/missing-folder/yvsetup.ini");
  std::string error;
  EXPECT_FALSE(lost.write("setup", {{"name", "x"}}, &error));
  // rfind with position 0 can only match at the start, which makes this a prefix test; the reason
  // after the colon is left open.
  EXPECT_EQ(error.rfind("Unable to write to " + dir + "/missing-folder/yvsetup.ini: ", 0), 0u) << error;

  // A folder in the file's place, and a file too big to read whole, are left alone.
  std::filesystem::create_directory(path);
  IniFile folder(path);
  EXPECT_FALSE(folder.load(&error));
  EXPECT_FALSE(folder.write("setup", {{"name", "x"}}, &error));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // The folder has to go before a file can be created under the same path.
  std::filesystem::remove(path);

  // The section and key lines add 15 bytes to a filler that already fills the limit, so the file
  // is just too big.
  std::string big = "[setup]\nname=A\n" + std::string(MAX_INI_FILE_BYTES, ';');
  write(big);
  IniFile huge(path);
  EXPECT_FALSE(huge.load(&error));
  EXPECT_NE(error.find("more than"), std::string::npos) << error;
  // The file does begin with name=A, but a refused load keeps no part of it, so the default comes
  // back.
  EXPECT_EQ(huge.read_string("setup", "name", "def"), "def");
  // Writing has to read the file first; going ahead without its full contents would lose the rest,
  // so it refuses as well.
  EXPECT_FALSE(huge.write("setup", {{"name", "x"}}, &error));
  EXPECT_EQ(contents(), big);
}
