#pragma once
// Drawing helpers for the picture generator: an RGB565 image, the palette,
// a seeded random source and a few primitives. Colour 0 is transparency, so
// every opaque colour goes through rgb(), which never yields 0.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

constexpr uint16_t CLEAR = 0;

// 8-bit channels to RGB565; a colour that would pack to 0 becomes the darkest
// non-zero value, so dark pixels stay opaque.
uint16_t rgb(int r, int g, int b);
int red(uint16_t c);
int green(uint16_t c);
int blue(uint16_t c);
// Each channel times k (clamped), and the mix a*(1-t) + b*t.
uint16_t shade(uint16_t c, double k);
uint16_t mix(uint16_t a, uint16_t b, double t);

// One palette for every picture.
namespace pal {
extern const uint16_t outline, black, white, grey_dark, grey, grey_light, steel, steel_dark, skin, skin_dark, wood,
    wood_dark, brass, olive, cyan, glow_green, orange, fire_yellow, fire_white, blood, blood_dark;
// Team colours 0 no team (yellow), 1 red, 2 blue, 3 green: dark, mid, light.
extern const uint16_t team_dark[4], team_mid[4], team_light[4];
}  // namespace pal

// Seeded, platform-independent random numbers.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t next();
  int below(int n);  // 0..n-1, 0 for n <= 0
  double unit();     // [0, 1)
 private:
  uint64_t s_;
};
uint64_t hash_name(const std::string& s);

struct Img {
  int w = 0, h = 0;
  std::vector<uint16_t> px;
  Img() = default;
  Img(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, CLEAR) {}
  uint16_t get(int x, int y) const {
    return (x >= 0 && y >= 0 && x < w && y < h) ? px[static_cast<size_t>(y) * w + x] : CLEAR;
  }
  void set(int x, int y, uint16_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  // Blends c over an opaque pixel (or sets it on a clear one) with weight a 0..1.
  void blend(int x, int y, uint16_t c, double a);
  void fill(int x, int y, int rw, int rh, uint16_t c);
  void frame(int x, int y, int rw, int rh, uint16_t c);
  void hline(int x1, int x2, int y, uint16_t c);
  void vline(int x, int y1, int y2, uint16_t c);
  void line(int x1, int y1, int x2, int y2, uint16_t c);
  // Filled ellipse inside the box [x, x+rw) x [y, y+rh).
  void ellipse(int x, int y, int rw, int rh, uint16_t c);
  void disc(double cx, double cy, double r, uint16_t c);
  // A dark outline around every opaque pixel, on clear neighbours only.
  void outline(uint16_t c);
  void mirror_x();
  // Copies src to (x, y), skipping clear pixels.
  void paste(const Img& src, int x, int y);
  // Each opaque pixel scaled by k.
  void tint(double k);
};

// Text through FreeType from an installed font; alpha coverage 0..255 of a
// line of UTF-8 text at the given pixel size (bold face when asked).
struct Coverage {
  int w = 0, h = 0;
  int baseline = 0;  // row of the baseline
  std::vector<uint8_t> a;
  uint8_t at(int x, int y) const {
    return (x >= 0 && y >= 0 && x < w && y < h) ? a[static_cast<size_t>(y) * w + x] : 0;
  }
};
// false with a message when no font can be loaded.
bool text_coverage(const std::string& utf8, int pixel_size, bool bold, Coverage& out, std::string* error);
// Draws coverage into img with its top-left at (x, y) in colour c.
void draw_coverage(Img& img, const Coverage& cov, int x, int y, uint16_t c);
// Convenience: text with a dark drop outline, top-left at (x, y); returns width.
int draw_text(Img& img, const std::string& utf8, int x, int y, int size, bool bold, uint16_t c,
              uint16_t shadow = pal::outline);

}  // namespace art
