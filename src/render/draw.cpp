/*
 * Finds pictures by name in the image list and draws one pattern onto the surface that
 * target_surface picks. The draw functions record a call before the lookup, so a recording also
 * holds draws whose name the list lacks. The two level surfaces live here too, and map_pixel
 * writes to one of them directly.
 */
#include "render/draw.h"

#include <cstdio>
#include <cstring>

#include "platform/display.h"
#include "platform/image_list.h"

Surface map_surface;
Surface background_surface;

namespace {
bool recording = false;
std::vector<DrawCall> calls;

void record(DrawCall c) {
  if (recording) calls.push_back(std::move(c));
}
}  // namespace

Surface& target_surface(Target t) {
  switch (t) {
    case Target::map: return map_surface;
    case Target::background: return background_surface;
    default: return back_buffer();
  }
}

PictureName::PictureName(std::string_view prefix, int n, std::string_view suffix) {
  char digits[12];
  int d = 0;
  // Negating as unsigned also works for the smallest int, whose positive value does not fit an
  // int. The digits come out last first and are copied backwards below.
  unsigned u = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  do digits[d++] = static_cast<char>('0' + u % 10);
  while ((u /= 10) != 0);
  size_t len = 0;
  auto put = [&](char c) {
    // Keeps one byte for the closing zero, so a name is cut after 23 characters.
    if (len + 1 < sizeof text) text[len++] = c;
  };
  for (char c : prefix) put(c);
  if (n < 0) put('-');
  while (d > 0) put(digits[--d]);
  for (char c : suffix) put(c);
  text[len] = 0;
}

void draw_picture(Target t, std::string_view name, int pattern, int x, int y) {
  // Tested before the DrawCall is built, so a normal run makes no string copy of the name.
  if (recording) record({DrawCall::plain, t, std::string(name), pattern, x, y, 0, 0, 0, 0, 0});
  if (const Picture* p = image_list.find(name)) p->draw(target_surface(t), x, y, pattern);
}

void draw_picture_rotated(Target t, std::string_view name, int pattern, int x, int y, int w, int h, double cx,
                          double cy, int angle) {
  if (recording) record({DrawCall::rotated, t, std::string(name), pattern, x, y, w, h, cx, cy, angle});
  if (const Picture* p = image_list.find(name)) p->draw_rotate(target_surface(t), x, y, w, h, pattern, cx, cy, angle);
}

void draw_picture_stretched(Target t, std::string_view name, int pattern, const Rect& r) {
  if (recording)
    record({DrawCall::stretched, t, std::string(name), pattern, r.left, r.top, r.width(), r.height(), 0, 0, 0});
  if (const Picture* p = image_list.find(name)) p->draw_stretch(target_surface(t), r, pattern);
}

void draw_picture_alpha(Target t, std::string_view name, int pattern, const Rect& r, int alpha) {
  if (recording)
    record({DrawCall::alpha, t, std::string(name), pattern, r.left, r.top, r.width(), r.height(), 0, 0, alpha});
  if (const Picture* p = image_list.find(name)) p->draw_alpha(target_surface(t), r, pattern, alpha);
}

void draw_map_picture(const std::string& name, int pattern, int x, int y) {
  draw_picture(Target::map, name, pattern, x, y);
}

void map_pixel(int x, int y, TColor c) { map_surface.put(x, y, rgb565_from_tcolor(c)); }

void draw_recording(bool on) {
  recording = on;
  // Switching off clears the list as well, so read draw_calls() before that.
  calls.clear();
}
const std::vector<DrawCall>& draw_calls() { return calls; }
void clear_draw_calls() { calls.clear(); }
