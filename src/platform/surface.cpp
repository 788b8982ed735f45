/*
 * Keeps RGB565 pixels and copies rectangles between surfaces. A Surface owns its pixels and a
 * Canvas that points back at it, a link each constructor and assignment must set anew. Fills clip
 * through Surface::clip and copies through clip_copy, so the row loops do no bounds checks of
 * their own.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/blit_math.h"

Surface::Surface() { canvas_.target_ = this; }
Surface::Surface(int w, int h) : Surface() { resize(w, h); }
// The copied canvas still points at o; without the new target_, drawing on this surface would land
// on the other one.
Surface::Surface(const Surface& o) : w_(o.w_), h_(o.h_), px_(o.px_), canvas_(o.canvas_) { canvas_.target_ = this; }
Surface::Surface(Surface&& o) noexcept : w_(o.w_), h_(o.h_), px_(std::move(o.px_)), canvas_(std::move(o.canvas_)) {
  canvas_.target_ = this;
  // The pixels have moved away, so the size must go to 0 too, or reads of o would pass the size
  // check and reach into an empty vector.
  o.w_ = o.h_ = 0;
}
Surface& Surface::operator=(const Surface& o) {
  if (this != &o) {
    w_ = o.w_;
    h_ = o.h_;
    px_ = o.px_;
    canvas_ = o.canvas_;
    canvas_.target_ = this;
  }
  return *this;
}
Surface& Surface::operator=(Surface&& o) noexcept {
  if (this != &o) {
    w_ = o.w_;
    h_ = o.h_;
    px_ = std::move(o.px_);
    canvas_ = std::move(o.canvas_);
    canvas_.target_ = this;
    o.w_ = o.h_ = 0;
  }
  return *this;
}

void Surface::resize(int w, int h) {
  w_ = std::max(w, 0);
  h_ = std::max(h, 0);
  // A surface with one side 0 has no pixels, so both sides become 0: resize(5, 0) gives 0 x 0.
  if (w_ == 0 || h_ == 0) w_ = h_ = 0;
  px_.assign(static_cast<size_t>(w_) * h_, 0);
}

void Surface::fill(uint16_t c) { std::fill(px_.begin(), px_.end(), c); }

Rect Surface::clip(Rect r) const {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, w_);
  r.bottom = std::min(r.bottom, h_);
  // A rectangle wholly outside comes out inverted. At width 100, 120..150 becomes 120..100 and is
  // folded to 120..120, which is empty.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void Surface::fill_rect(Rect r, uint16_t c) {
  r = clip(r);
  for (int y = r.top; y < r.bottom; ++y) std::fill(row(y) + r.left, row(y) + r.right, c);
}

namespace {
// A copy of r of src to (x, y) of dst, clipped on both sides: where it
// lands and what it takes.
struct ClippedCopy {
  int x = 0, y = 0, w = 0, h = 0;
  Rect r;
  bool empty() const { return w <= 0 || h <= 0; }
};

ClippedCopy clip_copy(const Surface& dst, int x, int y, const Surface& src, Rect r) {
  // Clip the source to its surface, moving the destination point along.
  if (r.left < 0) {
    // With left -5 and x 10, the copy starts at source column 0 and lands at x 15.
    x -= r.left;
    r.left = 0;
  }
  if (r.top < 0) {
    y -= r.top;
    r.top = 0;
  }
  r.right = std::min(r.right, src.width());
  r.bottom = std::min(r.bottom, src.height());
  // Then the destination.
  if (x < 0) {
    // x is negative, so this adds: x -3 skips the first three source columns.
    r.left -= x;
    x = 0;
  }
  if (y < 0) {
    r.top -= y;
    y = 0;
  }
  // The size is cut to the destination here but r is not, so callers take the extent from w and h
  // and only the corner from r. A copy that misses gives a w or h of 0 or less.
  return {x, y, std::min(r.right - r.left, dst.width() - x), std::min(r.bottom - r.top, dst.height() - y), r};
}
}  // namespace

void copy_rect(Surface& dst, int x, int y, const Surface& src, Rect src_rect, bool keyed) {
  const ClippedCopy c = clip_copy(dst, x, y, src, src_rect);
  if (c.empty()) return;
  // Whole rows of surfaces of one width lie end to end: one block.
  if (!keyed && c.w == src.width() && c.w == dst.width()) {
    // The factor 2 is the bytes per pixel.
    std::memcpy(dst.row(c.y), src.row(c.r.top), static_cast<size_t>(c.w) * c.h * 2);
    return;
  }
  for (int j = 0; j < c.h; ++j) {
    const uint16_t* s = src.row(c.r.top + j) + c.r.left;
    uint16_t* d = dst.row(c.y + j) + c.x;
    if (keyed)
      keyed_row(d, s, c.w);
    else
      std::memcpy(d, s, static_cast<size_t>(c.w) * 2);
  }
}

void copy_rect_over(Surface& dst, int x, int y, const Surface& under, Rect under_rect, const Surface& over,
                    Rect over_rect) {
  const ClippedCopy u = clip_copy(dst, x, y, under, under_rect);
  const ClippedCopy o = clip_copy(dst, x, y, over, over_rect);
  // The two clip differently, so a single pass will not do; the opaque copy must go first or it
  // would cover the keyed one.
  if (u.x != o.x || u.y != o.y || u.w != o.w || u.h != o.h) {
    copy_rect(dst, x, y, under, under_rect, false);
    copy_rect(dst, x, y, over, over_rect, true);
    return;
  }
  // Both land on the same pixels: each is written once.
  for (int j = 0; j < u.h; ++j)
    keyed_row_over(dst.row(u.y + j) + u.x, under.row(u.r.top + j) + u.r.left, over.row(o.r.top + j) + o.r.left, u.w);
}
