// Surfaces, rectangle copies and picture draws, checked pixel by pixel on
// small surfaces.
#include <gtest/gtest.h>

#include <string>

#include "platform/image_list.h"
#include "platform/surface.h"

namespace {
constexpr uint16_t R = 0xF800, G = 0x07E0, B = 0x001F, W = 0xFFFF;

// Rows of characters: '.' is 0 (key), letters are the colours above.
Surface from_rows(std::initializer_list<const char*> rows) {
  int h = static_cast<int>(rows.size());
  int w = static_cast<int>(std::string(*rows.begin()).size());
  Surface s(w, h);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < w; ++x) {
      char c = row[x];
      s.put(x, y, c == 'R' ? R : c == 'G' ? G : c == 'B' ? B : c == 'W' ? W : 0);
    }
    ++y;
  }
  return s;
}

std::string rows_of(const Surface& s) {
  std::string out;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      uint16_t p = s.get(x, y);
      out += p == 0 ? '.' : p == R ? 'R' : p == G ? 'G' : p == B ? 'B' : p == W ? 'W' : '?';
    }
    out += '\n';
  }
  return out;
}

GraphPicture picture_of(const std::string& name, const Surface& s, int pw, int ph) {
  GraphPicture p;
  p.name = name;
  p.width = s.width();
  p.height = s.height();
  p.pattern_w = pw;
  p.pattern_h = ph;
  p.pixels.assign(s.pixels(), s.pixels() + s.width() * s.height());
  return p;
}
}  // namespace

TEST(Colour, Rgb565ConversionTruncatesAndExpands) {
  struct Case {
    TColor in;
    uint16_t packed;
    TColor back;
  } cases[] = {
      {rgb(0, 0, 0), 0, rgb(0, 0, 0)},
      {rgb(255, 255, 255), 0xFFFF, rgb(255, 255, 255)},
      {rgb(255, 0, 0), 0xF800, rgb(255, 0, 0)},
      {rgb(0, 0, 255), 0x001F, rgb(0, 0, 255)},
      {rgb(0, 200, 0), (200 >> 2) << 5, rgb(0, 203, 0)},
      {rgb(7, 3, 7), 0, rgb(0, 0, 0)},                                    // too dark for any bit: the key
      {-5 * 65536 + 40, (40 >> 3) << 11 | (0xFB >> 3), rgb(41, 0, 255)},  // only 24 bits count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rgb565_from_tcolor(c.in), c.packed) << std::hex << c.in;
    EXPECT_EQ(tcolor_from_rgb565(c.packed), c.back) << std::hex << c.in;
  }
}

TEST(Colour, BrightenedBlackStaysTransparent) {
  // Reading a key pixel, adding 1 to each channel and doubling it (the most a
  // light spot does) must write the key back.
  Surface s(1, 1);
  Canvas& c = s.canvas();
  TColor p = c.pixel(0, 0);
  int r = ((p & 255) + 1) * 2, g = (((p >> 8) & 255) + 1) * 2, b = (((p >> 16) & 255) + 1) * 2;
  c.set_pixel(0, 0, rgb(r, g, b));
  EXPECT_EQ(s.get(0, 0), 0);
  // And every packed value survives the trip through TColor.
  for (int v = 0; v < 65536; ++v) ASSERT_EQ(rgb565_from_tcolor(tcolor_from_rgb565(static_cast<uint16_t>(v))), v);
}

TEST(CopyRect, KeyedSkipsZeroOpaqueCopiesIt) {
  Surface src = from_rows({"R.G.", ".BW."});
  Surface keyed = from_rows({"WWWWWW", "WWWWWW"});
  copy_rect(keyed, 1, 0, src, {0, 0, 4, 2}, true);
  EXPECT_EQ(rows_of(keyed), "WRWGWW\nWWBWWW\n");
  Surface opaque = from_rows({"WWWWWW", "WWWWWW"});
  copy_rect(opaque, 1, 0, src, {0, 0, 4, 2}, false);
  EXPECT_EQ(rows_of(opaque), "WR.G.W\nW.BW.W\n");
}

TEST(CopyRect, KeyedRowsOfEveryLengthMatchAPlainLoop) {
  // The word-at-a-time path must agree with a pixel loop for every mix.
  Surface src(37, 1), dst(37, 1), want(37, 1);
  for (int x = 0; x < 37; ++x) src.put(x, 0, (x * 7) % 3 == 0 ? 0 : static_cast<uint16_t>(x * 1000 + 1));
  for (int n = 0; n <= 37; ++n) {
    dst.fill(W);
    want.fill(W);
    copy_rect(dst, 0, 0, src, {0, 0, n, 1}, true);
    for (int x = 0; x < n; ++x)
      if (src.get(x, 0)) want.put(x, 0, src.get(x, 0));
    for (int x = 0; x < 37; ++x) ASSERT_EQ(dst.get(x, 0), want.get(x, 0)) << n << " " << x;
  }
}

TEST(CopyRect, ClipsAtEveryEdge) {
  Surface src = from_rows({"RG", "BW"});
  struct Case {
    int x, y;
    Rect r;
    const char* want;
  } cases[] = {
      {-1, 0, {0, 0, 2, 2}, "G...\nW...\n....\n"},  {3, 0, {0, 0, 2, 2}, "...R\n...B\n....\n"},
      {0, -1, {0, 0, 2, 2}, "BW..\n....\n....\n"},  {0, 2, {0, 0, 2, 2}, "....\n....\nRG..\n"},
      {-5, -5, {0, 0, 2, 2}, "....\n....\n....\n"}, {9, 9, {0, 0, 2, 2}, "....\n....\n....\n"},
      {1, 1, {-1, -1, 2, 2}, "....\n....\n..RG\n"},  // source rectangle off its surface
      {0, 0, {1, 1, 9, 9}, "W...\n....\n....\n"},   {0, 0, {2, 0, 0, 2}, "....\n....\n....\n"},  // inverted rectangle
  };
  for (const Case& c : cases) {
    for (bool keyed : {false, true}) {
      Surface dst(4, 3);
      copy_rect(dst, c.x, c.y, src, c.r, keyed);
      EXPECT_EQ(rows_of(dst), c.want) << c.x << "," << c.y << " keyed " << keyed;
    }
  }
}

TEST(CopyRect, OneCopyOverAnotherIsTheTwoCopiesInTurn) {
  // A layer over a background, as the frame draws them: the same pixels as
  // the opaque copy followed by the keyed one, also where the two clip apart.
  Surface under(50, 20), over(40, 30);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 50; ++x) under.put(x, y, static_cast<uint16_t>(1 + x * 31 + y * 7));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      over.put(x, y, (x * 5 + y * 3) % 4 == 0 ? 0 : static_cast<uint16_t>(0x8000 | (x + 64 * y)));
  struct Case {
    int x, y;
    Rect under_rect, over_rect;
  } cases[] = {
      {0, 0, {3, 2, 33, 14}, {5, 9, 35, 21}},    // both whole
      {0, 0, {30, 0, 60, 12}, {2, 2, 32, 14}},   // the background runs off its surface
      {0, 0, {0, 0, 30, 12}, {25, 20, 55, 32}},  // the layer runs off its surface
      {-4, 3, {0, 0, 30, 12}, {0, 0, 30, 12}},   // both leave the screen
      {5, 5, {-3, 0, 27, 12}, {0, -2, 30, 10}},  // rectangles before their surfaces
  };
  for (const Case& c : cases) {
    Surface fused(24, 12), turns(24, 12);
    fused.fill(W);
    turns.fill(W);
    copy_rect_over(fused, c.x, c.y, under, c.under_rect, over, c.over_rect);
    copy_rect(turns, c.x, c.y, under, c.under_rect, false);
    copy_rect(turns, c.x, c.y, over, c.over_rect, true);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x)
        ASSERT_EQ(fused.get(x, y), turns.get(x, y)) << "case at " << c.x << "," << c.y << ": pixel " << x << "," << y;
  }
}

TEST(Surface, FillRectClipsAndPutIgnoresOutside) {
  Surface s(3, 2);
  s.fill_rect({-2, -2, 2, 1}, R);
  s.put(-1, 0, W);
  s.put(3, 1, W);
  s.put(0, 2, W);
  EXPECT_EQ(rows_of(s), "RR.\n...\n");
  EXPECT_EQ(s.get(5, 5), 0);
}

class PictureDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two 4 x 3 patterns side by side: an arrow pointing right, then a block.
    Surface s = from_rows({
        "....WWWW",
        "RRRGWWWW",
        "....WWWW",
    });
    list.assign({picture_of("arrow", s, 4, 3)});
    pic = &list.get("arrow");
  }
  ImageList list;
  const Picture* pic = nullptr;
};

TEST_F(PictureDraws, FindIgnoresCaseAndGetNamesTheMissingPicture) {
  EXPECT_EQ(list.find("ARROW"), pic);
  EXPECT_EQ(list.find("arrows"), nullptr);
  try {
    list.get("nothing");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("nothing"), std::string::npos);
  }
  EXPECT_EQ(pic->pattern_count(), 2);
}

TEST_F(PictureDraws, KeyedDrawClipsAndBadPatternsDrawNothing) {
  Surface dst(5, 3);
  dst.fill(B);
  pic->draw(dst, 2, 0, 0);
  EXPECT_EQ(rows_of(dst), "BBBBB\nBBRRR\nBBBBB\n");
  for (int bad : {-1, 2, 1000}) {
    Surface d2(5, 3);
    pic->draw(d2, 0, 0, bad);
    pic->draw_stretch(d2, {0, 0, 5, 3}, bad);
    pic->draw_rotate(d2, 2, 1, 4, 3, bad, 0.5, 0.5, 0);
    pic->draw_alpha(d2, {0, 0, 5, 3}, bad, 255);
    EXPECT_EQ(rows_of(d2), ".....\n.....\n.....\n") << bad;
  }
  Surface d3(4, 3);
  pic->draw(d3, 0, 0, 1);
  EXPECT_EQ(rows_of(d3), "WWWW\nWWWW\nWWWW\n");
}

TEST_F(PictureDraws, RotationByQuarterTurnsPointsTheArrowAround) {
  // The pivot (0.5, 0.5) of a 4 x 4 draw lands on (4, 4): the picture covers
  // [2, 6) in both directions before turning.
  struct Case {
    int angle;
    const char* want;
  } cases[] = {
      {0, "........\n........\n........\n..RRRG..\n........\n........\n........\n........\n"},
      {64, "........\n........\n....R...\n....R...\n....R...\n....G...\n........\n........\n"},
      {-64, "........\n........\n...G....\n...R....\n...R....\n...R....\n........\n........\n"},
      {192, "........\n........\n...G....\n...R....\n...R....\n...R....\n........\n........\n"},
      {128 + 256 * 3, "........\n........\n........\n........\n..GRRR..\n........\n........\n........\n"},
  };
  Surface s = from_rows({"....", "RRRG", "....", "...."});
  list.assign({picture_of("sq", s, 4, 4)});
  const Picture& p = list.get("sq");
  for (const Case& c : cases) {
    Surface dst(8, 8);
    p.draw_rotate(dst, 4, 4, 4, 4, 0, 0.5, 0.5, c.angle);
    EXPECT_EQ(rows_of(dst), c.want) << "angle " << c.angle;
  }
}

TEST_F(PictureDraws, RotationScalesAndClips) {
  Surface dst(4, 4);
  // Twice the size, pivot at the middle of the left edge, dropped at (-4, 2):
  // only the right half of the arrow shows.
  pic->draw_rotate(dst, -4, 2, 8, 6, 0, 0.0, 0.5, 0);
  EXPECT_EQ(rows_of(dst), "....\nRRGG\nRRGG\n....\n");
}

TEST_F(PictureDraws, StretchScalesByNearestPixel) {
  Surface dst(8, 6);
  pic->draw_stretch(dst, {0, 0, 8, 6}, 0);
  EXPECT_EQ(rows_of(dst), "........\n........\nRRRRRRGG\nRRRRRRGG\n........\n........\n");
  Surface small(2, 1);
  pic->draw_stretch(small, {0, 0, 2, 1}, 0);
  EXPECT_EQ(rows_of(small), "RG\n");
  Surface clipped(3, 3);
  pic->draw_stretch(clipped, {-4, 0, 4, 3}, 0);  // half off the left edge
  EXPECT_EQ(rows_of(clipped), "...\nRRG\n...\n");
}

TEST_F(PictureDraws, AlphaBlendsKeyedPixels) {
  Surface dst(4, 3);
  dst.fill(B);
  pic->draw_alpha(dst, {0, 0, 4, 3}, 1, 100);  // the white block at alpha 100
  uint16_t p = dst.get(1, 1);
  // Per channel (s * 100 + d * 155) / 255, rounded.
  EXPECT_EQ(p >> 11, (31 * 100 + 127) / 255);
  EXPECT_EQ((p >> 5) & 63, (63 * 100 + 127) / 255);
  EXPECT_EQ(p & 31, (31 * 100 + 31 * 155 + 127) / 255);
  Surface d2(4, 3);
  d2.fill(B);
  pic->draw_alpha(d2, {0, 0, 4, 3}, 0, 100);
  EXPECT_EQ(d2.get(0, 0), B);  // key pixels leave the target alone
  EXPECT_NE(d2.get(0, 1), B);
  Surface d3(4, 3);
  pic->draw_alpha(d3, {0, 0, 4, 3}, 0, 255);
  EXPECT_EQ(rows_of(d3), "....\nRRRG\n....\n");
}
