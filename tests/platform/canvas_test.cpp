// Canvas lines, rectangles and text.
#include <gtest/gtest.h>

#include "platform/font_engine.h"
#include "platform/surface.h"
#include "platform/text.h"

namespace {
int count_colour(const Surface& s, uint16_t c) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) n += s.get(x, y) == c;
  return n;
}
// Bounding box of every pixel that is not 0.
Rect ink(const Surface& s) {
  // The box starts inside out, so the first pixel found sets all four sides. Right and bottom are
  // exclusive: a lone pixel at 5,5 gives 5,5,6,6, and an empty surface keeps the inverted box.
  Rect r{s.width(), s.height(), 0, 0};
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.get(x, y)) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r;
}
}  // namespace

TEST(Canvas, LineStopsBeforeItsEndPixel) {
  struct Case {
    // The expected count is the larger of the two distances, as one pixel is drawn per step along
    // the longer axis: 6,3 to 1,1 is 5 across and 2 down, so 5. Equal ends draw nothing.
    int x1, y1, x2, y2, pixels;
  } cases[] = {
      {1, 1, 6, 1, 5}, {6, 1, 1, 1, 5}, {1, 1, 1, 6, 5}, {1, 1, 6, 6, 5}, {6, 3, 1, 1, 5}, {3, 3, 3, 3, 0},
  };
  for (const Case& c : cases) {
    Surface s(8, 8);
    Canvas& cv = s.canvas();
    cv.pen_color = rgb(255, 255, 255);
    cv.line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(count_colour(s, 0xFFFF), c.pixels) << c.x1 << "," << c.y1 << "->" << c.x2 << "," << c.y2;
    EXPECT_EQ(s.get(c.x2, c.y2), 0);
    if (c.pixels) {
      EXPECT_EQ(s.get(c.x1, c.y1), 0xFFFF);
    }
  }
}

TEST(Canvas, LineOffTheSurfaceIsClipped) {
  Surface s(4, 4);
  s.canvas().pen_color = rgb(255, 0, 0);
  s.canvas().line(-100, 2, 100, 2);
  // Pure red is 0xF800 in 5-6-5 bits. Only columns 0 to 3 of the 201-pixel span lie on the
  // surface.
  EXPECT_EQ(count_colour(s, 0xF800), 4);
  // The two ends are 4000000000 apart, more than a 32-bit int holds, so the distance cannot be
  // computed in one.
  s.canvas().line(-2000000000, -5, 2000000000, -5);  // far off: returns at once
  // This line passes to the right of the surface: x is at least 5 all along it and the last column
  // is 3, so the count stays at 4.
  s.canvas().line(5, -3, 8, 9);
  EXPECT_EQ(count_colour(s, 0xF800), 4);
}

TEST(Canvas, RectangleFramesWithPenAndFillsWithBrush) {
  Surface s(5, 4);
  Canvas& c = s.canvas();
  c.pen_color = rgb(255, 0, 0);
  c.brush_color = rgb(0, 0, 255);
  c.rectangle(0, 0, 4, 4);
  EXPECT_EQ(s.get(0, 0), 0xF800);
  EXPECT_EQ(s.get(3, 3), 0xF800);
  EXPECT_EQ(s.get(4, 0), 0);  // right edge excluded
  EXPECT_EQ(s.get(1, 1), 0x001F);
  EXPECT_EQ(s.get(2, 2), 0x001F);
  c.brush_clear = true;
  // Wipes the blue inside left by the first rectangle, which a clear brush would not paint over.
  s.fill(0);
  c.rectangle(0, 0, 4, 4);
  EXPECT_EQ(s.get(1, 1), 0);
  // The frame of a 4 by 4 square is its 16 pixels less the 2 by 2 inside.
  EXPECT_EQ(count_colour(s, 0xF800), 12);
}

TEST(Canvas, EllipseStaysInItsBox) {
  Surface s(30, 30);
  Canvas& c = s.canvas();
  c.pen_color = rgb(255, 255, 255);
  c.brush_clear = true;
  c.ellipse(5, 5, 25, 25);
  Rect r = ink(s);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 5);
  // Both the ellipse's box and the result of ink exclude their right edge, so 25 means that column
  // 24 is the last one drawn.
  EXPECT_EQ(r.right, 25);
  EXPECT_EQ(r.bottom, 25);
  EXPECT_EQ(s.get(15, 15), 0);  // hollow
}

TEST(CanvasText, FamiliesResolveToInstalledSubstitutes) {
  struct Case {
    const char* family;
    const char* file_part;
  } cases[] = {{"Verdana", "DejaVuSans"}, {"Times New Roman", "LiberationSerif"}, {"Arial", "LiberationSans"}};
  for (const Case& c : cases)
    EXPECT_NE(font_file_for(c.family, false).find(c.file_part), std::string::npos) << c.family;
  EXPECT_NE(font_file_for("Verdana", true).find("Bold"), std::string::npos);
}

TEST(CanvasText, TextIsTopLeftAnchoredInTheFontColour) {
  Surface s(200, 40);
  Canvas& c = s.canvas();
  // Without a background fill, the only pixels ink can find belong to the letters.
  c.brush_clear = true;
  c.font.size = 10;
  c.font.bold = true;
  c.font.color = rgb(0, 255, 0);
  const std::string text = w1251("Тумик Ok");
  c.text_out(10, 5, text);
  Rect r = ink(s);
  EXPECT_GE(r.left, 10);
  EXPECT_GE(r.top, 5);
  EXPECT_LE(r.right, 10 + c.text_width(text));
  EXPECT_LE(r.bottom, 5 + c.text_height(text));
  EXPECT_GT(count_colour(s, 0x07E0), 20);  // solid stems in the exact colour
  // Height comes from the font and not from the letters, so a lone "x" is as tall as the mixed
  // text.
  EXPECT_EQ(c.text_height(text), c.text_height("x"));
  EXPECT_GT(c.text_width(text), c.text_width("Ok"));
  EXPECT_EQ(c.text_width(""), 0);
}

TEST(CanvasText, SizeInPointsAndBoldChangeTheMeasure) {
  // One pixel is enough, since this test only measures and never draws.
  Surface s(1, 1);
  Canvas& c = s.canvas();
  c.font.size = 10;
  int h10 = c.text_height("A"), w10 = c.text_width("WWWW");
  c.font.size = 20;
  EXPECT_GT(c.text_height("A"), h10 + 8);
  // The size goes back to 10 so that bold alone accounts for the difference in width from w10.
  c.font.size = 10;
  c.font.bold = true;
  EXPECT_GT(c.text_width("WWWW"), w10);
  c.font.name = "Times New Roman";
  EXPECT_NE(c.text_width("WWWW"), 0);
}

TEST(CanvasText, FontPersistsAcrossReleasesAndCopies) {
  Surface s(10, 10);
  Canvas& c = s.canvas();
  c.font = Font{"Arial", 12, true, rgb(1, 2, 3)};
  c.release();
  // The canvas is fetched again after release, so the font must be stored somewhere that release
  // does not discard.
  EXPECT_EQ(s.canvas().font.name, "Arial");
  EXPECT_EQ(s.canvas().font.size, 12);
  EXPECT_TRUE(s.canvas().font.bold);
  Surface moved = std::move(s);
  EXPECT_EQ(moved.canvas().font.color, rgb(1, 2, 3));
  // The canvas of a copy draws into the copy, not the original.
  Surface copy = moved;
  copy.canvas().set_pixel(1, 1, rgb(255, 255, 255));
  EXPECT_EQ(copy.get(1, 1), 0xFFFF);
  EXPECT_EQ(moved.get(1, 1), 0);
}

TEST(CanvasText, TextIsClippedAtEveryEdge) {
  Surface full(60, 30);
  Canvas& f = full.canvas();
  f.brush_clear = true;
  f.font.size = 10;
  f.font.color = rgb(255, 255, 255);
  f.text_out(5, 5, "Wg");
  // The same text pushed over each edge draws exactly the part that stays on.
  struct Case {
    // The last two offsets push the text wholly off the surface, where nothing at all may be
    // drawn.
    int dx, dy;
  } cases[] = {{-10, 0}, {40, 0}, {0, -10}, {0, 18}, {-200, 0}, {0, 500}};
  for (const Case& k : cases) {
    Surface s(60, 30);
    Canvas& c = s.canvas();
    c.brush_clear = true;
    c.font.size = 10;
    c.font.color = rgb(255, 255, 255);
    c.text_out(5 + k.dx, 5 + k.dy, "Wg");
    // Each pixel is compared with the one it was shifted from: at dx = -10, column 0 must equal
    // column 10 of full. The check relies on get accepting coordinates outside the surface, since
    // at dx = 40 column 0 is compared with column -40.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x)
        ASSERT_EQ(s.get(x, y), full.get(x - k.dx, y - k.dy)) << k.dx << "," << k.dy << " at " << x << "," << y;
  }
}

TEST(CanvasText, OpaqueBrushFillsTheTextBox) {
  Surface s(80, 30);
  Canvas& c = s.canvas();
  c.brush_clear = false;
  c.brush_color = rgb(0, 0, 255);
  c.font.color = rgb(255, 255, 255);
  c.text_out(2, 2, "Hi");
  EXPECT_EQ(s.get(2, 2), 0x001F);
  // The box is as wide and high as the text measures, so its last pixel is at 2 + width - 1, and
  // the column after that must stay untouched.
  EXPECT_EQ(s.get(2 + c.text_width("Hi") - 1, 2 + c.text_height("Hi") - 1), 0x001F);
  EXPECT_EQ(s.get(2 + c.text_width("Hi"), 2), 0);
}
