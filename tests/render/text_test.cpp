/*
 * Checks bitmap text through recorded draw calls, and log lines, floating texts and styled text
 * through the canvas font, the timers and the pixels they leave. add_message and add_floating_text
 * fill numbered rows of the shared render state, and the matching draw function counts the running
 * timers down by one per call. A log row whose timer reaches 0 is free for the next message.
 */
#include "render/text.h"

#include "fixture.h"
#include "render/messages.h"

namespace {

using TextTest = DrawTest;

TEST_F(TextTest, BitmapTextGrowsLeftFromTheLastCharacter) {
  draw_bitmap_text(600, 100, "Aa1");
  const auto& c = draw_calls();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].name, "font2");  // the digit first, at x
  EXPECT_EQ(c[0].pattern, 27);
  EXPECT_EQ(c[0].x, 600);
  EXPECT_EQ(c[1].name, "font2");
  EXPECT_EQ(c[1].pattern, 10);  // "a" in qwerty order
  EXPECT_EQ(c[1].x, 589);
  EXPECT_EQ(c[2].name, "font1");
  EXPECT_EQ(c[2].pattern, 10);
  EXPECT_EQ(c[2].x, 578);
  for (const DrawCall& d : c) EXPECT_EQ(d.y, 85);

  clear_draw_calls();
  // Drawing runs from the last character back: q at 300, the space 11 pixels further left at 289,
  // then Q another 14 further at 275, because the space takes a wider step.
  draw_bitmap_text(300, 50, "Q #q");  // "#" is in neither font: skipped without moving
  ASSERT_EQ(draw_calls().size(), 3u);
  EXPECT_EQ(draw_calls()[0].x, 300);
  EXPECT_EQ(draw_calls()[1].name, "font1");  // the space is font1's last glyph
  EXPECT_EQ(draw_calls()[1].pattern, 26);
  EXPECT_EQ(draw_calls()[1].x, 289);
  EXPECT_EQ(draw_calls()[2].x, 275);

  clear_draw_calls();
  draw_bitmap_text(10, 10, "");
  EXPECT_TRUE(draw_calls().empty());
}

TEST_F(TextTest, LogLinesFadeAndFreeTheirRow) {
  add_message("first");
  Canvas& c = back_buffer().canvas();
  // The timer drops before the colour is worked out, so the first draw uses 299 and the last uses
  // 0, where 0 / 2 + 80 gives the darkest green.
  draw_console_lines();
  EXPECT_EQ(c.font.color, rgb(25, 229, 25));  // 299 / 2 + 80
  EXPECT_EQ(render.console_timers[1], 299);
  for (int i = 0; i < 298; ++i) draw_console_lines();
  EXPECT_EQ(render.console_timers[1], 1);
  draw_console_lines();  // the 300th drawn frame
  EXPECT_EQ(c.font.color, rgb(25, 80, 25));
  EXPECT_EQ(render.console_timers[1], 0);
  add_message("second");
  EXPECT_EQ(render.console_lines[1], "second");
}

TEST_F(TextTest, LogRowsStand18PixelsApart) {
  add_message("first");
  add_message("WWWWWWWW");
  add_message("third");
  // Freed rows leave a gap and the others do not close up: row 2 stays at y 2 * 18 = 36.
  render.console_timers[1] = render.console_timers[3] = 0;
  back_buffer().fill(0);
  draw_console_lines();
  auto ink_in_rows = [](int from, int to) {
    for (int y = from; y < to; ++y)
      for (int x = 0; x < 200; ++x)
        if (back_buffer().get(x, y) != 0) return true;
    return false;
  };
  EXPECT_FALSE(ink_in_rows(0, 36));  // row 1 is free
  EXPECT_TRUE(ink_in_rows(36, 54));  // row 2 at y 36
  EXPECT_FALSE(ink_in_rows(56, 80));
}

TEST_F(TextTest, FloatingTextsCountDown) {
  set_message_color(rgb(1, 2, 3));
  add_floating_text(5, 6, 2, "hi");
  draw_float_texts();
  EXPECT_EQ(back_buffer().canvas().font.color, rgb(1, 2, 3));
  EXPECT_EQ(back_buffer().canvas().font.size, 10);
  draw_float_texts();
  EXPECT_EQ(render.float_texts[1].timer, 0);
}

TEST_F(TextTest, CanvasTextStyles) {
  struct Case {
    // Styles 3 and 9 fall back to the colour of style 0.
    int style;
    TColor colour;
  } cases[] = {
      {0, rgb(0, 220, 0)}, {1, rgb(220, 180, 0)}, {2, rgb(220, 0, 0)}, {3, rgb(0, 220, 0)}, {9, rgb(0, 220, 0)}};
  for (const Case& c : cases) {
    draw_text_fwd(10, 40, c.style, "Ok");
    const Canvas& cv = back_buffer().canvas();
    EXPECT_EQ(cv.font.color, c.colour) << c.style;
    EXPECT_EQ(cv.font.name, "Verdana");
    EXPECT_TRUE(cv.font.bold);
    EXPECT_TRUE(cv.brush_clear);
  }
}

}  // namespace
