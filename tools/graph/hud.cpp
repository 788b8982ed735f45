// The status bar, its digits and the two sprite fonts.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "graph/pictures.h"

namespace art {
namespace {

// Glyph coverage fitted into a cell: the largest size up to max_size whose
// widest text in `widest` fits max_w.
int fitted_size(const std::vector<std::string>& widest, int max_size, int max_w, int max_h) {
  // Each size is judged by the inked box of every text, not by the coverage's own width and
  // height, so blank margins don't count against the limits.
  for (int size = max_size; size > 6; --size) {
    bool fits = true;
    for (const std::string& s : widest) {
      Coverage c;
      std::string error;
      if (!text_coverage(s, size, true, c, &error)) throw std::runtime_error(error);
      // Inverted start values: a text without ink leaves right - left + 1 at -c.w, which passes
      // the width limit.
      int left = c.w, right = -1, top = c.h, bottom = -1;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          if (c.at(x, y) > 60) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
      if (right - left + 1 > max_w || bottom - top + 1 > max_h) fits = false;
    }
    if (fits) return size;
  }
  // 7 is the floor, returned even when no size fits.
  return 7;
}

// Text centred horizontally in img, its baseline on row `baseline`, in a
// top-to-bottom gradient with a one-pixel dark outline.
void glyph(Img& img, const std::string& text, int size, int baseline, uint16_t top, uint16_t bottom) {
  Coverage c;
  std::string error;
  if (!text_coverage(text, size, true, c, &error)) throw std::runtime_error(error);
  int left = c.w, right = -1;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (c.at(x, y) > 60) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  if (right < 0) return;  // the space
  // Centres the ink rather than the coverage box: ink in columns 2..9 of a 14-wide cell gives ox =
  // (14 - 8) / 2 - 2 = 1, so it lands on columns 3..10.
  const int ox = (img.w - (right - left + 1)) / 2 - left, oy = baseline - c.baseline;
  Img body(img.w, img.h);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      uint8_t a = c.at(x, y);
      // A stricter cut than the 60 used for measuring, so the drawn pixels stay inside the
      // measured box; those kept get solid colour, without blending.
      if (a < 90) continue;
      int py = oy + y;
      // For size 20 on baseline 16 the gradient starts at row 1 and spans 16 rows: t is 0 at row
      // 1, 0.5 at row 9 and clamped to 1 from row 17 down.
      double t = std::clamp((py - (baseline - size * 0.75)) / (size * 0.8), 0.0, 1.0);
      body.set(ox + x, py, mix(top, bottom, t));
    }
  body.outline(pal::outline);
  img.paste(body, 0, 0);
}

}  // namespace

void add_hud_pictures(Registry& r) {
  r["panel"] = [](Img& img, int, Rng& rng) {
    const uint16_t base = rgb(44, 48, 60);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 640; ++x) img.set(x, y, shade(base, 1.0 - y * 0.012 + (rng.unit() - 0.5) * 0.04));
    img.hline(0, 639, 0, rgb(120, 126, 140));
    img.hline(0, 639, 1, rgb(80, 86, 100));
    for (int x = 0; x < 640; x += 80) {  // plate seams and rivets
      img.vline(x, 2, 19, rgb(30, 32, 40));
      img.set(x + 3, 5, rgb(110, 116, 130));
      img.set(x + 3, 15, rgb(110, 116, 130));
    }
  };
  r["minus"] = [](Img& img, int, Rng&) {
    img.fill(1, 0, 12, 3, pal::fire_yellow);
    img.hline(1, 12, 2, pal::orange);
    img.set(0, 1, pal::outline);
    img.set(13, 1, pal::outline);
  };
  // Measured once, on the first call, and shared by the ten digits so they match in scale. Being
  // static, it can be read by the drawers without a capture, long after this function has
  // returned.
  static const int digit_size = fitted_size({"0", "8", "4"}, 20, 13, 16);
  for (int d = 0; d <= 9; ++d)
    r[std::to_string(d)] = [d](Img& img, int, Rng&) {
      glyph(img, std::to_string(d), digit_size, 16, pal::fire_yellow, pal::orange);
    };
  static const int pair_size = fitted_size({"88", "00", "44"}, 18, 18, 16);
  for (int n = 10; n <= 99; ++n)
    r[std::to_string(n)] = [n](Img& img, int, Rng&) {
      glyph(img, std::to_string(n), pair_size, 16, pal::fire_yellow, pal::orange);
    };
  // Sprite fonts, in the glyph orders the text drawing indexes.
  static const int font1_size = fitted_size({"W", "M", "Q", "O"}, 18, 13, 15);
  static const int font2_size = fitted_size({"m", "w", "@", "g", "0"}, 16, 10, 15);
  r["font1"] = [](Img& img, int i, Rng&) {
    // Pattern i is the i-th glyph of the string, so the picture's pattern count must not exceed
    // its length: substr throws once i is past the end.
    glyph(img, std::string(FONT1_GLYPHS.substr(i, 1)), font1_size, 13, rgb(255, 250, 200), rgb(240, 170, 40));
  };
  r["font2"] = [](Img& img, int i, Rng&) {
    glyph(img, std::string(FONT2_GLYPHS.substr(i, 1)), font2_size, 12, rgb(255, 250, 200), rgb(240, 170, 40));
  };
}

}  // namespace art
