/*
 * Draws shapes and text into 16-bit images in memory, where the value 0 means a clear pixel.
 * Colours are packed by rgb(), and shade() and mix() unpack, compute and pack again through it, so
 * their results stay opaque. The shapes write pixel by pixel through a clipped set(), so they may
 * reach past the image edge. Text takes two steps: text_coverage() renders a line into a map of
 * weights, and draw_coverage() blends a colour into the image by those weights. The fonts are
 * opened at the first text call and shared by later ones.
 */
#include "graph/art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

uint16_t rgb(int r, int g, int b) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  // Five bits of red, six of green, five of blue: rgb(8, 8, 10) gives 1, 2 and 1, packed as
  // 0x0841.
  uint16_t c = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  // rgb(7, 3, 7) loses all its bits in the shifts and would turn transparent; 0x0821 is 1 in each
  // channel.
  return c ? c : 0x0821;  // near-black, still opaque
}
// The top bits are repeated in the low ones so that the full range comes back: 31 gives 248 | 7 =
// 255, and 0 stays 0. Packing the result again yields the same field.
int red(uint16_t c) { return (((c >> 11) & 31) << 3) | (((c >> 11) & 31) >> 2); }
int green(uint16_t c) { return (((c >> 5) & 63) << 2) | (((c >> 5) & 63) >> 4); }
int blue(uint16_t c) { return ((c & 31) << 3) | ((c & 31) >> 2); }

uint16_t shade(uint16_t c, double k) {
  return rgb(static_cast<int>(red(c) * k), static_cast<int>(green(c) * k), static_cast<int>(blue(c) * k));
}
// At t = 0.25 a channel going from 255 to 0 becomes 191. A CLEAR argument counts as black here, so
// callers that must keep transparency test for it first.
uint16_t mix(uint16_t a, uint16_t b, double t) {
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return rgb(m(red(a), red(b)), m(green(a), green(b)), m(blue(a), blue(b)));
}

namespace pal {
// These run rgb() at program start, so static initialisers in other source files should not rely
// on them being filled yet.
const uint16_t outline = rgb(20, 16, 24);
const uint16_t black = rgb(8, 8, 10);
const uint16_t white = rgb(250, 250, 245);
const uint16_t grey_dark = rgb(60, 62, 70);
const uint16_t grey = rgb(120, 124, 132);
const uint16_t grey_light = rgb(190, 194, 200);
const uint16_t steel = rgb(150, 160, 175);
const uint16_t steel_dark = rgb(80, 88, 100);
const uint16_t skin = rgb(250, 200, 150);
const uint16_t skin_dark = rgb(205, 145, 100);
const uint16_t wood = rgb(160, 100, 50);
const uint16_t wood_dark = rgb(105, 62, 30);
const uint16_t brass = rgb(225, 185, 70);
const uint16_t olive = rgb(105, 120, 60);
const uint16_t cyan = rgb(80, 230, 255);
const uint16_t glow_green = rgb(120, 255, 90);
const uint16_t orange = rgb(255, 140, 30);
const uint16_t fire_yellow = rgb(255, 220, 60);
const uint16_t fire_white = rgb(255, 250, 210);
const uint16_t blood = rgb(190, 20, 20);
const uint16_t blood_dark = rgb(110, 10, 12);
// The three arrays share one index, the team number, so entries must keep the same order in each.
const uint16_t team_dark[4] = {rgb(150, 120, 0), rgb(140, 10, 10), rgb(25, 35, 150), rgb(10, 120, 20)};
const uint16_t team_mid[4] = {rgb(230, 195, 20), rgb(225, 35, 30), rgb(60, 80, 245), rgb(40, 200, 50)};
const uint16_t team_light[4] = {rgb(255, 240, 120), rgb(255, 130, 110), rgb(150, 170, 255), rgb(150, 250, 140)};
}  // namespace pal

uint64_t Rng::next() {
  // splitmix64
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  // The products wrap modulo 2^64 by design. Only the output is scrambled; the state just moves on
  // by the fixed step above, so equal seeds give equal sequences.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// For n <= 0 no number is drawn, so the sequence does not advance.
int Rng::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
// The top 53 bits divided by 2^53: a double holds them exactly, and the largest result stays below
// 1.
double Rng::unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

uint64_t hash_name(const std::string& s) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  // unsigned char keeps bytes above 127 from being sign-extended, so a UTF-8 name hashes alike
  // whether plain char is signed or not.
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

void Img::blend(int x, int y, uint16_t c, double a) {
  if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
  uint16_t& p = px[static_cast<size_t>(y) * w + x];
  // A clear pixel has no colour to mix with and there is no partial transparency, so the weight is
  // cut at one half: coverage 128 of 255 sets the pixel, 127 leaves it clear.
  if (p == CLEAR) {
    if (a >= 0.5) p = c;
  } else {
    p = mix(p, c, std::min(a, 1.0));
  }
}
void Img::fill(int x, int y, int rw, int rh, uint16_t c) {
  for (int j = y; j < y + rh; ++j)
    for (int i = x; i < x + rw; ++i) set(i, j, c);
}
void Img::frame(int x, int y, int rw, int rh, uint16_t c) {
  hline(x, x + rw - 1, y, c);
  hline(x, x + rw - 1, y + rh - 1, c);
  vline(x, y, y + rh - 1, c);
  vline(x + rw - 1, y, y + rh - 1, c);
}
void Img::hline(int x1, int x2, int y, uint16_t c) {
  if (x1 > x2) std::swap(x1, x2);
  for (int x = x1; x <= x2; ++x) set(x, y, c);
}
void Img::vline(int x, int y1, int y2, uint16_t c) {
  if (y1 > y2) std::swap(y1, y2);
  for (int y = y1; y <= y2; ++y) set(x, y, c);
}
// Bresenham's line for any direction, both ends included. From (0,0) to (4,2) it sets (0,0),
// (1,1), (2,1), (3,2), (4,2).
void Img::line(int x1, int y1, int x2, int y2, uint16_t c) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
  for (;;) {
    set(x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    // Both tests below use the error from before either step, which is what lets one round move in
    // x and y together.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}
void Img::ellipse(int x, int y, int rw, int rh, uint16_t c) {
  double cx = x + rw / 2.0, cy = y + rh / 2.0, rx = rw / 2.0, ry = rh / 2.0;
  for (int j = y; j < y + rh; ++j)
    for (int i = x; i < x + rw; ++i) {
      // Measured at pixel centres, hence the 0.5. In a 4 x 4 box the corner has u = v = -0.75, sum
      // 1.125, and stays out, while its neighbour with 0.0625 + 0.5625 is in.
      double u = (i + 0.5 - cx) / rx, v = (j + 0.5 - cy) / ry;
      if (u * u + v * v <= 1.0) set(i, j, c);
    }
}
void Img::disc(double cx, double cy, double r, uint16_t c) {
  for (int j = static_cast<int>(cy - r - 1); j <= cy + r + 1; ++j)
    for (int i = static_cast<int>(cx - r - 1); i <= cx + r + 1; ++i) {
      // The centre is given in pixel edges, not pixel centres: radius 1 at (5, 5) fills the 2 x 2
      // block of pixels 4 and 5.
      double u = i + 0.5 - cx, v = j + 0.5 - cy;
      if (u * u + v * v <= r * r) set(i, j, c);
    }
}
void Img::outline(uint16_t c) {
  // Neighbours are looked up in a copy; in px itself each new outline pixel would count as opaque
  // and the outline would spread. Diagonal neighbours do not count, and shapes touching the image
  // edge get no outline on that side.
  std::vector<uint16_t> src = px;
  auto opaque = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && src[static_cast<size_t>(y) * w + x] != CLEAR;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!opaque(x, y) && (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)))
        px[static_cast<size_t>(y) * w + x] = c;
}
void Img::mirror_x() {
  for (int y = 0; y < h; ++y) std::reverse(px.begin() + y * w, px.begin() + (y + 1) * w);
}
void Img::paste(const Img& src, int x, int y) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i)
      if (uint16_t c = src.get(i, j)) set(x + i, y + j, c);
}
// Clear pixels are skipped because shade() would turn 0 into the opaque near-black.
void Img::tint(double k) {
  for (uint16_t& p : px)
    if (p) p = shade(p, k);
}

namespace {

struct FontFace {
  FT_Library lib = nullptr;
  FT_Face face[2] = {nullptr, nullptr};  // regular, bold
  std::string error;
  FontFace() {
    if (FT_Init_FreeType(&lib)) {
      error = "FreeType does not start";
      return;
    }
    const char* regular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
    const char* bold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};
    // The first path that opens wins. The slot is set back to null after a failure, so the next
    // path is tried and the destructor does not release it.
    for (const char* p : regular)
      if (!face[0] && FT_New_Face(lib, p, 0, &face[0])) face[0] = nullptr;
    for (const char* p : bold)
      if (!face[1] && FT_New_Face(lib, p, 0, &face[1])) face[1] = nullptr;
    if (!face[0] || !face[1]) error = "no DejaVu or Liberation font is installed";
  }
  ~FontFace() {
    // Faces belong to the library, so they are released before it.
    for (FT_Face f : face)
      if (f) FT_Done_Face(f);
    if (lib) FT_Done_FreeType(lib);
  }
};

std::u32string decode_utf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    char32_t cp = c;
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3 A9,
    // extra is 1, C3 & 1F is 3, and (3 << 6) | 29 gives E9. A sequence cut off by the end of the
    // string yields what was read so far.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

}  // namespace

bool text_coverage(const std::string& utf8, int pixel_size, bool bold, Coverage& out, std::string* error) {
  // Built at the first call and kept, a failure included: later calls then return false with the
  // same message.
  static FontFace font;
  if (!font.error.empty()) {
    if (error) *error = font.error;
    return false;
  }
  FT_Face face = font.face[bold ? 1 : 0];
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
  // FreeType's metrics are in 1/64 pixel. The descender is normally negative and the shift rounds
  // down, so -300 becomes -5 and gives 5 rows below the baseline.
  int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
  std::u32string text = decode_utf8(utf8);
  // First pass: width.
  int pen = 0;
  for (char32_t cp : text) {
    // Characters that fail to load are left out here and in the second pass alike, so the width
    // fits what is drawn.
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT)) continue;
    pen += static_cast<int>(face->glyph->advance.x >> 6);
  }
  out.w = std::max(pen + 2, 1);
  out.h = ascent + descent;
  out.baseline = ascent;
  out.a.assign(static_cast<size_t>(out.w) * out.h, 0);
  pen = 0;
  for (char32_t cp : text) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
    FT_GlyphSlot g = face->glyph;
    for (unsigned r = 0; r < g->bitmap.rows; ++r)
      for (unsigned c = 0; c < g->bitmap.width; ++c) {
        int x = pen + g->bitmap_left + static_cast<int>(c);
        // bitmap_top counts upwards from the baseline while rows count downwards, hence the
        // subtraction.
        int y = ascent - g->bitmap_top + static_cast<int>(r);
        if (x < 0 || y < 0 || x >= out.w || y >= out.h) continue;
        uint8_t v = g->bitmap.buffer[r * g->bitmap.pitch + c];
        uint8_t& d = out.a[static_cast<size_t>(y) * out.w + x];
        // Neighbouring glyph boxes can overlap; the stronger coverage is kept, so a glyph's empty
        // corner does not erase the one before.
        d = std::max(d, v);
      }
    pen += static_cast<int>(g->advance.x >> 6);
  }
  return true;
}

void draw_coverage(Img& img, const Coverage& cov, int x, int y, uint16_t c) {
  for (int j = 0; j < cov.h; ++j)
    for (int i = 0; i < cov.w; ++i)
      if (uint8_t a = cov.at(i, j)) img.blend(x + i, y + j, c, a / 255.0);
}

int draw_text(Img& img, const std::string& utf8, int x, int y, int size, bool bold, uint16_t c, uint16_t shadow) {
  Coverage cov;
  if (!text_coverage(utf8, size, bold, cov, nullptr)) return 0;
  // The shadow goes first, one pixel right and down, so that the text covers it. The returned
  // width does not include that extra pixel; without a font nothing is drawn and 0 is returned.
  draw_coverage(img, cov, x + 1, y + 1, shadow);
  draw_coverage(img, cov, x, y, c);
  return cov.w;
}

}  // namespace art
