// Key codes, typed characters, file listings and the program folder.
#include <gtest/gtest.h>

#include <SDL_scancode.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/text.h"

// Checks the input conversions and wildcard matching against literal values, then runs the file
// helpers on real files. The conversion and wildcard tests only call a function and compare its
// result, so they share no state and can run in any order. Only the last test touches the disk: it
// builds a scratch folder, lists and copies inside it, removes it, and then looks at where the
// running program lives.
TEST(Input, ScancodesMapToVirtualKeyCodes) {
  struct Case {
    int scancode, vk;
  } cases[] = {
      {SDL_SCANCODE_A, 65},
      {SDL_SCANCODE_Z, 90},
      {SDL_SCANCODE_0, 48},
      {SDL_SCANCODE_1, 49},
      {SDL_SCANCODE_9, 57},
      {SDL_SCANCODE_F1, 112},
      {SDL_SCANCODE_F12, 123},
      {SDL_SCANCODE_LEFT, 37},
      {SDL_SCANCODE_UP, 38},
      {SDL_SCANCODE_RIGHT, 39},
      {SDL_SCANCODE_DOWN, 40},
      {SDL_SCANCODE_RETURN, 13},
      {SDL_SCANCODE_KP_ENTER, 13},
      {SDL_SCANCODE_ESCAPE, 27},
      {SDL_SCANCODE_SPACE, 32},
      {SDL_SCANCODE_TAB, 9},
      {SDL_SCANCODE_BACKSPACE, 8},
      {SDL_SCANCODE_LSHIFT, 16},
      {SDL_SCANCODE_RSHIFT, 16},
      {SDL_SCANCODE_LCTRL, 17},
      {SDL_SCANCODE_RCTRL, 17},
      {SDL_SCANCODE_LALT, 18},
      {SDL_SCANCODE_RALT, 18},
      {SDL_SCANCODE_GRAVE, 192},
      {SDL_SCANCODE_KP_0, 96},
      {SDL_SCANCODE_KP_9, 105},
      {SDL_SCANCODE_KP_MULTIPLY, 106},
      {SDL_SCANCODE_KP_DIVIDE, 111},
      {SDL_SCANCODE_DELETE, 46},
      {SDL_SCANCODE_MINUS, 189},
      {SDL_SCANCODE_UNKNOWN, 0},
      {SDL_SCANCODE_MUTE, 0},
      {511, 0},
      {-1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vk_from_scancode(c.scancode), c.vk) << c.scancode;
  // Runs past both ends of SDL's scancode range, whose last index is 511, so an unchecked table
  // lookup would show up here. ASSERT stops at the first bad code instead of reporting hundreds.
  for (int sc = -5; sc < 600; ++sc) {
    int vk = vk_from_scancode(sc);
    ASSERT_TRUE(vk >= 0 && vk <= 255) << sc;
  }
}

TEST(Input, KeysThatTypeControlCharacters) {
  EXPECT_EQ(control_char_of_key(8, 0), 8);
  EXPECT_EQ(control_char_of_key(13, MOD_ALT), 13);
  EXPECT_EQ(control_char_of_key(27, 0), 27);
  // Ctrl with a letter gives the letter's place in the alphabet: 'C' is 67, and 67 - 64 = 3.
  EXPECT_EQ(control_char_of_key('C', MOD_CTRL), 3);
  EXPECT_EQ(control_char_of_key('C', 0), 0);  // a plain letter arrives as typed text
  // 112 is the key code of F1 but also the character 'p', so key codes must not be treated as
  // lower-case letters.
  EXPECT_EQ(control_char_of_key(112, MOD_CTRL), 0);
}

TEST(Input, TypedTextBecomes1251) {
  EXPECT_EQ(typed_1251("aZ"), "aZ");
  EXPECT_EQ(typed_1251("Ёж"), w1251("Ёж"));
  // The literal is split because a hex escape takes every hex digit after it: joined up, the 'b'
  // would become part of \xad.
  EXPECT_EQ(typed_1251("a\xe4\xb8\xad"
                       "b"),
            "ab");                    // no 1251 byte: dropped, not '?'
  EXPECT_EQ(typed_1251("\xd0"), "");  // cut UTF-8
}

// The pattern has to cover the whole name, so "dm1.yvmx" fails. A star may stand for nothing, so
// ".yvm" passes, while a question mark needs exactly one character, so "ac" fails.
TEST(Files, WildcardsMatchLikeWindowsIgnoringCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"dm1.yvm", "*.yvm", true},
      {"DM1.YVM", "*.yvm", true},
      {"dm1.yvmx", "*.yvm", false},
      {"dm1.yvr", "*.yvm", false},
      {".yvm", "*.yvm", true},
      {"a.b.yvm", "*.yvm", true},
      {"x", "*", true},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"last.yvr", "*.YVR", true},
  };
  for (const Case& c : cases) EXPECT_EQ(wildcard_match(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(Files, ListingCopyAndTheProgramFolder) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("platform_files_" + std::to_string(getpid()));
  // A folder whose name fits the pattern: the listing below must leave it out.
  fs::create_directories(dir / "sub.yvm");
  // Each file holds its own name, which lets the copy be checked by its content.
  for (const char* n : {"b.yvm", "A.YVM", "c.txt"}) std::ofstream(dir / n) << n;
  std::string before = fs::current_path().string();
  EXPECT_EQ(list_files(dir.string(), "*.yvm"), (std::vector<std::string>{"A.YVM", "b.yvm"}));
  EXPECT_TRUE(list_files((dir / "missing").string(), "*.yvm").empty());
  std::string error;
  EXPECT_TRUE(copy_file((dir / "b.yvm").string(), (dir / "copy.yvm").string(), &error)) << error;
  std::ifstream in(dir / "copy.yvm");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "b.yvm");
  EXPECT_FALSE(copy_file((dir / "none").string(), (dir / "x").string(), &error));
  EXPECT_NE(error.find("none"), std::string::npos);
  // Here the source exists but the target's folder does not, and the copy must fail rather than
  // create it.
  EXPECT_FALSE(copy_file((dir / "b.yvm").string(), (dir / "no" / "x").string(), &error));
  EXPECT_EQ(fs::current_path().string(), before);
  fs::remove_all(dir);

  std::string folder = program_folder();
  ASSERT_FALSE(folder.empty());
  // Callers append a file name directly, as the last check does, so the slash must be there.
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.find("//"), std::string::npos);
  EXPECT_TRUE(fs::exists(folder + "test_platform"));
}
