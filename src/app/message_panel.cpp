/*
 * Draws the message panel over the frame and takes the clicks that land on it. Both functions
 * depend on app.codepanel_visible and share CODEPANEL_RECT, so the drawn box and the clickable box
 * stay the same.
 */
#include "app/message_panel.h"

#include <sstream>

#include "app/startup.h"
#include "app/state.h"

void draw_codepanel(Surface& dst) {
  if (!app.codepanel_visible) return;
  Canvas& c = dst.canvas();
  // The font and brush mode are put back at the end, so later drawing on this canvas is
  // unaffected.
  Font saved = c.font;
  bool saved_clear = c.brush_clear;
  const Rect& r = CODEPANEL_RECT;
  dst.fill_rect(r, rgb565_from_tcolor(rgb(0, 128, 0)));
  dst.fill_rect({r.left, r.top, r.right, r.top + 171}, rgb565_from_tcolor(rgb(0, 62, 32)));
  c.brush_clear = true;
  c.font = Font{"Times New Roman", 10, true, rgb(0, 255, 0)};
  // Centred lines, wrapped at the box's width.
  int y = r.top + 4;
  std::istringstream lines(app.memo1_text);
  std::string line;
  // A row must start above y 299 (140 + 171 - 12); text beyond that is dropped.
  while (std::getline(lines, line) && y < r.top + 171 - 12) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string rest = line;
    do {
      // At least one character is taken even if too wide, so rest shrinks and the loop ends.
      size_t n = rest.size();
      while (n > 1 && c.text_width(rest.substr(0, n)) > r.width() - 8) --n;
      std::string part = rest.substr(0, n);
      c.text_out(r.left + (r.width() - c.text_width(part)) / 2, y, part);
      y += c.text_height(part) + 1;
      rest = rest.substr(n);
    } while (!rest.empty() && y < r.top + 171 - 12);
  }
  c.font = Font{"Times New Roman", 16, true, rgb(0, 255, 0)};
  c.text_out(r.left + 140, r.top + 175, "Ok");
  c.font = saved;
  c.brush_clear = saved_clear;
}

bool codepanel_mouse_down(int x, int y) {
  if (!app.codepanel_visible) return false;
  const Rect& r = CODEPANEL_RECT;
  // The whole panel counts, not just the label: x 160 to 470, y 140 to 340.
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
  codepanelClick();
  return true;
}
