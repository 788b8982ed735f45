#pragma once
// 16-bit RGB565 pixel surfaces (the back buffer, the level's off-screen
// surfaces) with the canvas drawn on them. Every operation clips to the
// surface: drawing off an edge is never an error. Colour 0 is the colour key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A colour as the game writes it: $00BBGGRR (red in the low byte). Only the
// low 24 bits count, so a negative value still names a colour.
using TColor = int32_t;

constexpr TColor rgb(int r, int g, int b) { return (r & 255) | ((g & 255) << 8) | ((b & 255) << 16); }
// Truncates each channel to its 5 or 6 bits, so any channel below 8 (4 for
// green) becomes 0: a dark grey written over black stays the colour key.
constexpr uint16_t rgb565_from_tcolor(TColor c) {
  return static_cast<uint16_t>((((c & 255) >> 3) << 11) | ((((c >> 8) & 255) >> 2) << 5) | (((c >> 16) & 255) >> 3));
}
// Expands by repeating the top bits, so 0 reads as black and 0xFFFF as white.
constexpr TColor tcolor_from_rgb565(uint16_t p) {
  int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return rgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

// A rectangle with exclusive right and bottom edges.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

class Surface;

// Font of a canvas; it stays as set until changed (across releases and frames).
struct Font {
  std::string name = "Verdana";  // family, resolved through fontconfig
  int size = 8;                  // points at 96 dpi: 10 renders 13 pixels high
  bool bold = false;
  TColor color = 0;
};

// The drawing state and operations of one surface, in TColor.
class Canvas {
 public:
  TColor pen_color = 0;           // lines and rectangle frames
  TColor brush_color = 0xFFFFFF;  // rectangle and ellipse insides, text background
  bool brush_clear = false;       // no inside fill, transparent text background
  Font font;

  // Pixel read (black outside) and write (clipped).
  TColor pixel(int x, int y) const;
  void set_pixel(int x, int y, TColor c);
  // Line in the pen colour from (x1, y1) up to but not including (x2, y2).
  void line(int x1, int y1, int x2, int y2);
  // Pen frame around [x1, x2) x [y1, y2), brush inside unless clear.
  void rectangle(int x1, int y1, int x2, int y2);
  // Brush fill of r (ignores brush_clear, like a plain fill).
  void fill_rect(const Rect& r);
  // Ellipse inscribed in [x1, x2) x [y1, y2): pen outline, brush inside unless clear.
  void ellipse(int x1, int y1, int x2, int y2);
  // Windows-1251 text with its top-left corner at (x, y) in the font colour;
  // the background box takes the brush colour unless the brush is clear.
  void text_out(int x, int y, std::string_view text);
  // Width and height in pixels that text_out would cover.
  int text_width(std::string_view text);
  int text_height(std::string_view text);
  // Ends a run of canvas work; nothing to give back here, kept for call order.
  void release() {}

 private:
  friend class Surface;
  Surface* target_ = nullptr;
};

class Surface {
 public:
  Surface();
  Surface(int w, int h);
  Surface(const Surface& o);
  Surface(Surface&& o) noexcept;
  Surface& operator=(const Surface& o);
  Surface& operator=(Surface&& o) noexcept;

  // New size; every pixel 0. A size of 0 is an empty surface.
  void resize(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return w_ == 0 || h_ == 0; }
  // Row-major pixels, width() per row.
  uint16_t* pixels() { return px_.data(); }
  const uint16_t* pixels() const { return px_.data(); }
  uint16_t* row(int y) { return px_.data() + static_cast<size_t>(y) * w_; }
  const uint16_t* row(int y) const { return px_.data() + static_cast<size_t>(y) * w_; }
  // Raw pixel read (0 outside) and write (clipped).
  uint16_t get(int x, int y) const {
    return (x >= 0 && y >= 0 && x < w_ && y < h_) ? px_[static_cast<size_t>(y) * w_ + x] : 0;
  }
  void put(int x, int y, uint16_t c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y) * w_ + x] = c;
  }
  void fill(uint16_t c);
  void fill_rect(Rect r, uint16_t c);
  // The surface clipped to r; may be empty.
  Rect clip(Rect r) const;
  Canvas& canvas() { return canvas_; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<uint16_t> px_;
  Canvas canvas_;
};

// Copies src_rect of src to (x, y) of dst, clipped on both sides. Keyed: pixels
// of colour 0 are skipped. src and dst may be the same surface only when the
// rectangles do not overlap.
void copy_rect(Surface& dst, int x, int y, const Surface& src, Rect src_rect, bool keyed);
// The same as an opaque copy of under_rect of under to (x, y) followed by a
// keyed copy of over_rect of over there, in one pass where it can be.
void copy_rect_over(Surface& dst, int x, int y, const Surface& under, Rect under_rect, const Surface& over,
                    Rect over_rect);
