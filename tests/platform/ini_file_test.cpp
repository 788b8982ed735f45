#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/ini_file.h"

namespace {
struct IniTest : ::testing::Test {
  std::string dir, path;
  void SetUp() override {
    char tmpl[] = "/tmp/initestXXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/yvsetup.ini";
  }
  void TearDown() override {
    chmod(path.c_str(), 0644);
    std::remove(path.c_str());
    rmdir(dir.c_str());
  }
  void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string contents() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};
}  // namespace

TEST_F(IniTest, MissingFileAndKeysGiveDefaults) {
  IniFile ini(path);
  EXPECT_EQ(ini.read_string("setup", "name", "def"), "def");
  EXPECT_EQ(ini.read_int("setup", "skin", 7), 7);
  EXPECT_NE(access(path.c_str(), F_OK), 0);  // reading creates nothing
}

TEST_F(IniTest, NamesMatchWithoutCase) {
  write("[SETUP]\r\nName=Vasya\r\nskin=3\r\n[other]\r\nname=no\r\n");
  IniFile ini(path);
  EXPECT_EQ(ini.read_string("setup", "name", ""), "Vasya");
  EXPECT_EQ(ini.read_int("Setup", "SKIN", 0), 3);
  EXPECT_EQ(ini.read_string("Other", "NAME", ""), "no");
}

TEST_F(IniTest, IntegerValues) {
  struct Case {
    const char* text;
    int expect;
  } cases[] = {{"12", 12}, {"-4", -4}, {" 5 ", 5}, {"x1", 99}, {"", 99}, {"1.5", 99},
               {"99999999999", 99}};
  IniFile ini(path);
  for (const Case& c : cases) {
    write(std::string("[s]\nk=") + c.text + "\n");
    EXPECT_EQ(ini.read_int("s", "k", 99), c.expect) << c.text;
  }
}

TEST_F(IniTest, WriteChangesOnlyItsKeyAndKeepsOrder) {
  write("; comment\r\n[setup]\r\nname=A\r\nskin=1\r\n\r\n[SheepRecords]\r\nnick1=x\r\n");
  IniFile ini(path);
  ini.write_string("Setup", "NAME", "B");
  ini.write_int("setup", "numofbots", 3);
  ini.write_string("SheepRecords", "code1", "42");
  ini.write_string("new", "k", "v");
  EXPECT_EQ(contents(),
            "; comment\r\n[setup]\r\nNAME=B\r\nskin=1\r\nnumofbots=3\r\n\r\n"
            "[SheepRecords]\r\nnick1=x\r\ncode1=42\r\n\r\n[new]\r\nk=v\r\n");
  EXPECT_EQ(ini.read_string("setup", "name", ""), "B");
  EXPECT_EQ(ini.read_int("setup", "numofbots", 0), 3);
}

TEST_F(IniTest, WrittenFileReadsBackIdentically) {
  IniFile ini(path);
  const std::string name = "\xD2\xF3\xEC\xE8\xEA";  // Windows-1251 bytes
  ini.write_string("setup", "name", name);
  ini.write_string("setup", "spaced", "  two words ");
  ini.write_int("setup", "m1key1", 65);
  EXPECT_EQ(ini.read_string("setup", "name", ""), name);
  EXPECT_EQ(ini.read_string("setup", "spaced", ""), "  two words ");
  EXPECT_EQ(ini.read_int("setup", "m1key1", 0), 65);
}

TEST_F(IniTest, FailedWriteNamesThePath) {
  IniFile ini(dir + "/missing-folder/yvsetup.ini");
  try {
    ini.write_string("setup", "name", "x");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir + "/missing-folder/yvsetup.ini");
  }
}
