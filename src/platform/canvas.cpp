/*
 * Draws points, lines, boxes, ellipses and text onto the target surface. Colours are turned into
 * RGB565 on each call, so a changed pen or brush counts from the next shape on. The pen draws
 * lines and outlines and the brush fills, unless brush_clear leaves the inside or the text
 * background as it was.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/font_engine.h"

TColor Canvas::pixel(int x, int y) const { return tcolor_from_rgb565(target_->get(x, y)); }

void Canvas::set_pixel(int x, int y, TColor c) { target_->put(x, y, rgb565_from_tcolor(c)); }

void Canvas::line(int x1, int y1, int x2, int y2) {
  // Bresenham, stopping before the end point as the window system's lines do.
  // Wholly beyond one edge: nothing of it shows, however long it is.
  const int w = target_->width(), h = target_->height();
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= w && x2 >= w) || (y1 >= h && y2 >= h)) return;
  uint16_t c = rgb565_from_tcolor(pen_color);
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  // A long line far off the surface still ends: each step moves one pixel.
  while (x != x2 || y != y2) {
    target_->put(x, y, c);
    // Both tests use the error from before this step, so x and y may move together. From (0,0) to
    // (4,2) this plots (0,0), (1,1), (2,1) and (3,2).
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Canvas::fill_rect(const Rect& r) { target_->fill_rect(r, rgb565_from_tcolor(brush_color)); }

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 == x1 || y2 == y1) return;
  // Right and bottom are exclusive: a box (0,0)-(4,3) gets 2 brush pixels inside a frame of 10 pen
  // pixels.
  if (!brush_clear) target_->fill_rect({x1 + 1, y1 + 1, x2 - 1, y2 - 1}, rgb565_from_tcolor(brush_color));
  uint16_t p = rgb565_from_tcolor(pen_color);
  target_->fill_rect({x1, y1, x2, y1 + 1}, p);
  target_->fill_rect({x1, y2 - 1, x2, y2}, p);
  target_->fill_rect({x1, y1, x1 + 1, y2}, p);
  target_->fill_rect({x2 - 1, y1, x2, y2}, p);
}

void Canvas::ellipse(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 == x1 || y2 == y1) return;
  // The centre is in pixel positions: for x1 = 0 and x2 = 4 it is 1.5 with radius 2, so columns 0
  // to 3 lie evenly about it.
  const double cx = (x1 + x2 - 1) / 2.0, cy = (y1 + y2 - 1) / 2.0;
  const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
  auto inside = [&](int x, int y) {
    if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
    double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
  };
  Rect box = target_->clip({x1, y1, x2, y2});
  uint16_t pen = rgb565_from_tcolor(pen_color), brush = rgb565_from_tcolor(brush_color);
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      if (!inside(x, y)) continue;
      // An edge pixel has a direct neighbour outside the shape. inside() tests the full box, not
      // the clipped one, so an ellipse cut by the surface gets no outline along the cut.
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (edge)
        target_->put(x, y, pen);
      else if (!brush_clear)
        target_->put(x, y, brush);
    }
}

void Canvas::text_out(int x, int y, std::string_view text) {
  if (!brush_clear) {
    TextExtent e = font_text_extent(font, text);
    // The background goes first, or it would cover the glyphs.
    target_->fill_rect({x, y, x + e.width, y + e.height}, rgb565_from_tcolor(brush_color));
  }
  font_draw_text(*target_, x, y, font, text);
}

int Canvas::text_width(std::string_view text) { return font_text_extent(font, text).width; }
int Canvas::text_height(std::string_view text) { return font_text_extent(font, text).height; }
