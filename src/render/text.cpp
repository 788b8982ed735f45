/*
 * Writes text to the back buffer, either through the canvas or as one sprite per character. The
 * log and floating-text steps also age their rows in the shared drawing state, so calling them
 * twice in a frame halves how long a text stays.
 */
#include "render/text.h"

#include <algorithm>
#include <string_view>

#include "render/draw.h"
#include "render/picture_manifest.h"
#include "render/state.h"

namespace {
constexpr TColor menu_colors[4] = {rgb(0, 220, 0), rgb(220, 180, 0), rgb(220, 0, 0), rgb(0, 220, 0)};
}  // namespace

void draw_text(int x, int y, int style, const std::string& text) {
  Canvas& c = back_buffer().canvas();
  c.font.name = "Verdana";
  c.brush_clear = true;
  c.font.size = 10;
  c.font.bold = true;
  // A style outside 0..3 takes the nearest valid colour instead of reading past the array.
  c.font.color = menu_colors[std::clamp(style, 0, 3)];
  c.text_out(x, y - 15, text);
  c.release();
}

void draw_text_fwd(int x, int y, int style, const std::string& text) { draw_text(x, y, style, text); }

// Walks from the last character back, moving left by the width just drawn: "A1" at x 100 puts "1"
// at 100 and "A" at 89. A character in neither font draws nothing and takes no space.
void draw_bitmap_text(int x, int y, const std::string& text) {
  int cx = x;
  for (size_t i = text.size(); i-- > 0;) {
    char ch = text[i];
    if (size_t j = FONT1_GLYPHS.find(ch); j != std::string_view::npos) {
      draw_picture(Target::screen, "font1", static_cast<int>(j), cx, y - 15);
      cx -= 14;
    } else if (size_t k = FONT2_GLYPHS.find(ch); k != std::string_view::npos) {
      draw_picture(Target::screen, "font2", static_cast<int>(k), cx, y - 15);
      cx -= 11;
    }
  }
}

void draw_console_lines() {
  Canvas& c = back_buffer().canvas();
  for (int i = 1; i <= CONSOLE_LINES; ++i) {
    int& t = render.console_timers[i];
    if (t <= 0) continue;
    t -= 1;
    // The timer has already dropped, so a fresh 300 gives 299 / 2 + 80 = 229.
    c.font.color = rgb(25, t / 2 + 80, 25);
    c.font.bold = true;
    c.brush_clear = true;
    c.text_out(10, 18 * i, render.console_lines[i]);
  }
}

void draw_float_texts() {
  Canvas& c = back_buffer().canvas();
  for (int i = 1; i <= MAX_FLOAT_TEXTS; ++i) {
    TFloatText& ft = render.float_texts[i];
    if (ft.timer <= 0) continue;
    ft.timer -= 1;
    c.font.color = ft.colour;
    c.font.size = 10;
    c.font.bold = true;
    c.brush_clear = true;
    c.text_out(ft.x, ft.y, ft.text);
  }
}
