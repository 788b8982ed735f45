#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "render/messages.h"
#include "render/state.h"
#include "world/state.h"

namespace {

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { render = RenderState{}; }
};

TEST_F(MessagesTest, WordGroups) {
  TWordGroup g[WORD_GROUPS];
  // Heading, two lines, "/" closes group 0, one more line closed by the end.
  parse_words("heading\n%1 died\n%2 got %1\n/ end\nlast one\n", g);
  EXPECT_EQ(g[0].count, 2);
  EXPECT_EQ(g[0].lines[1], "%1 died");
  EXPECT_EQ(g[0].lines[2], "%2 got %1");
  EXPECT_EQ(g[1].count, 1);
  EXPECT_EQ(g[1].lines[1], "last one");
  EXPECT_EQ(g[2].count, 0);

  // Two "/" lines in a row make an empty group; an empty line is a template; CR LF ends lines.
  parse_words("h\r\na\r\n\r\nb\r\n/\r\n/\r\nc", g);
  EXPECT_EQ(g[0].count, 3);
  EXPECT_EQ(g[0].lines[2], "");
  EXPECT_EQ(g[0].lines[3], "b");
  EXPECT_EQ(g[1].count, 0);
  EXPECT_EQ(g[2].count, 1);
  EXPECT_EQ(g[2].lines[1], "c");

  // Only a heading: no groups.
  parse_words("heading only\n", g);
  EXPECT_EQ(g[0].count, 0);
}

TEST_F(MessagesTest, OversizedTemplateFileStopsAtTheTable) {
  std::string text = "h\n";
  for (int i = 0; i < 15; ++i) text += "line\n";  // 15 lines in group 0
  text += "/\n";
  for (int g = 1; g < 30; ++g) text += "x\n/\n";  // 30 groups in all
  TWordGroup g[WORD_GROUPS];
  parse_words(text, g);
  EXPECT_EQ(g[0].count, WORD_GROUP_LINES);
  EXPECT_EQ(g[WORD_GROUPS - 1].count, 1);
}

TEST_F(MessagesTest, LoadWordsFromFileAndMissingFile) {
  auto path = std::filesystem::temp_directory_path() / "messages_test_words.txt";
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("h\none\n", f);
  std::fclose(f);
  load_words_from(path.string());
  EXPECT_EQ(world.kill_words[0].count, 1);
  std::filesystem::remove(path);
  // A missing file is an error and keeps what was read.
  EXPECT_THROW(load_words_from(path.string()), std::runtime_error);
  EXPECT_EQ(world.kill_words[0].lines[1], "one");
}

TEST_F(MessagesTest, TemplateMarkers) {
  struct Case {
    const char* templ;
    const char* p1;
    const char* p2;
    const char* expected;
  } cases[] = {
      {"%1 was killed by %2", "Bob", "Ann", "Bob was killed by Ann"},
      {"%2 fragged %1", "Bob", "Ann", "Ann fragged Bob"},
      {"no markers", "Bob", "Ann", "no markers"},
      {"%1 and %1", "Bob", "Ann", "Bob and %1"},  // the first occurrence only
      {"%1 dies", "x%2y", "Ann", "xAnny dies"},   // a marker inside an inserted name counts
      {"%3%4", "a", "b", ""},
  };
  for (const Case& c : cases) {
    render = RenderState{};
    show_word_message(c.templ, c.p1, c.p2, "", "");
    EXPECT_EQ(render.console_lines[1], c.expected) << c.templ;
  }
  render = RenderState{};
  show_word_message("%1", std::string(300, 'n'), "", "", "");
  EXPECT_EQ(render.console_lines[1].size(), 255u);
}

TEST_F(MessagesTest, LogRowsNeverMove) {
  add_message("one");
  add_message("two");
  add_message("three");
  render.console_timers[2] = 0;  // row 2 ran out
  add_message("four");
  EXPECT_EQ(render.console_lines[2], "four");
  EXPECT_EQ(render.console_timers[2], CONSOLE_LINE_FRAMES);
  EXPECT_EQ(render.console_lines[3], "three");
  for (int i = 0; i < 30; ++i) add_message("more");
  for (int i = 1; i <= CONSOLE_LINES; ++i) EXPECT_GT(render.console_timers[i], 0);
  EXPECT_EQ(render.console_lines[1], "one");  // a full log drops the new line
}

TEST_F(MessagesTest, FloatingTextsTakeTheColourOfTheirTime) {
  set_message_color(0x0000FF);
  add_floating_text(100, 50, 40, "red");
  set_message_color(0x00FF00);
  add_floating_text(10, 20, 5, "green");
  add_floating_text(10, 20, 0, "never shown");
  add_floating_text(10, 20, -3, "never shown");
  EXPECT_EQ(render.float_texts[1].colour, 0x0000FFu);
  EXPECT_EQ(render.float_texts[1].timer, 40);
  EXPECT_EQ(render.float_texts[2].colour, 0x00FF00u);
  EXPECT_EQ(render.float_texts[2].x, 10);
  EXPECT_EQ(render.float_texts[3].timer, 0);
  for (int i = 0; i < 30; ++i) add_floating_text(0, 0, 9, "x");
  EXPECT_EQ(render.float_texts[1].text, "red");
}

}  // namespace
