/*
 * Keeps the loaded pictures, finds them by name without regard to ASCII case, and draws single
 * patterns cut from them. An ImageList owns the Picture objects and an index of pointers to them;
 * each drawing method asks pattern_origin for the first pixel and leaves the copying to a blit
 * function. Loading replaces the whole collection at once.
 */
#include "platform/image_list.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/blit_math.h"

ImageList image_list;

// A picture whose pixel count does not fit its size gets no patterns, so every draw of it does
// nothing instead of reading past the pixels.
Picture::Picture(GraphPicture data) : data_(std::move(data)) {
  count_ = data_.pattern_count();
  per_row_ = data_.pattern_w > 0 ? data_.width / data_.pattern_w : 0;
  if (data_.pixels.size() != static_cast<size_t>(data_.width) * data_.height) count_ = 0;
}

// Checking against count_ also prevents a division by zero, as per_row_ is 0 only when there are
// no patterns. In a picture 8 wide with 4 x 2 patterns, pattern 3 starts at column 4, row 2:
// offset 2 * 8 + 4 = 20.
const uint16_t* Picture::pattern_origin(int pattern) const {
  if (pattern < 0 || pattern >= count_) return nullptr;
  int px = (pattern % per_row_) * data_.pattern_w;
  int py = (pattern / per_row_) * data_.pattern_h;
  return data_.pixels.data() + static_cast<size_t>(py) * data_.width + px;
}

// Outside the pattern the answer is 0, the transparent colour, so callers need no bounds check of
// their own.
uint16_t Picture::pattern_pixel(int pattern, int x, int y) const {
  const uint16_t* o = pattern_origin(pattern);
  if (!o || x < 0 || y < 0 || x >= data_.pattern_w || y >= data_.pattern_h) return 0;
  return o[static_cast<size_t>(y) * data_.width + x];
}

void Picture::draw(Surface& dst, int x, int y, int pattern) const {
  const uint16_t* o = pattern_origin(pattern);
  if (!o) return;
  // The full picture width is passed as the step between rows, because a pattern's rows lie that
  // far apart in the sheet.
  blit_keyed(dst, x, y, o, data_.width, data_.pattern_w, data_.pattern_h);
}

void Picture::draw_stretch(Surface& dst, const Rect& r, int pattern) const {
  const uint16_t* o = pattern_origin(pattern);
  if (!o) return;
  blit_scaled(dst, r, o, data_.width, data_.pattern_w, data_.pattern_h, 255);
}

void Picture::draw_alpha(Surface& dst, const Rect& r, int pattern, int alpha) const {
  const uint16_t* o = pattern_origin(pattern);
  if (!o) return;
  blit_scaled(dst, r, o, data_.width, data_.pattern_w, data_.pattern_h, std::clamp(alpha, 0, 255));
}

void Picture::draw_rotate(Surface& dst, int x, int y, int w, int h, int pattern, double cx, double cy,
                          int angle) const {
  const uint16_t* o = pattern_origin(pattern);
  if (!o) return;
  // The mask wraps the angle into 0..255, negative ones too: 300 becomes 44 and -1 becomes 255.
  blit_rotated(dst, x, y, w, h, cx, cy, angle & 255, o, data_.width, data_.pattern_w, data_.pattern_h);
}

namespace {
// Names are short strings: lower-cased into a buffer on the stack.
struct LowerName {
  // Longer names are cut to 256 bytes, and only A to Z change. view() points into this buffer, so
  // it must not outlive the object.
  char buf[256];
  size_t n;
  explicit LowerName(std::string_view s) : n(std::min<size_t>(s.size(), sizeof buf)) {
    for (size_t i = 0; i < n; ++i) {
      char c = s[i];
      buf[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  std::string_view view() const { return {buf, n}; }
};
}  // namespace

void ImageList::assign(std::vector<GraphPicture> pictures) {
  clear();
  for (auto& p : pictures) {
    // Each picture has its own allocation, so the pointers kept in by_name_ stay good while
    // pictures_ grows.
    pictures_.push_back(std::make_unique<Picture>(std::move(p)));
    // The first picture of a name wins, as a lookup from the front would find.
    by_name_.emplace(std::string(LowerName(pictures_.back()->name()).view()), pictures_.back().get());
  }
}

// Ends the life of every Picture, so pointers and references from find and get must not be used
// after this or after a new load.
void ImageList::clear() {
  by_name_.clear();
  pictures_.clear();
}

// The old pictures are dropped only after the new file has been read whole; on failure they stay
// in use.
bool ImageList::load(const std::string& path, std::string* error) {
  std::vector<GraphPicture> pictures;
  if (!read_graph_dat(path, pictures, error)) return false;
  assign(std::move(pictures));
  return true;
}

const Picture* ImageList::find(std::string_view name) const {
  LowerName key(name);
  auto it = by_name_.find(key.view());
  return it == by_name_.end() ? nullptr : it->second;
}

// For pictures that must exist: throws where find would return null.
const Picture& ImageList::get(std::string_view name) const {
  const Picture* p = find(name);
  if (!p) throw std::runtime_error("Image '" + std::string(name) + "' not found");
  return *p;
}

// Fills the global image_list and turns a failed load into an exception carrying the reader's
// message.
void load_pictures(const std::string& path) {
  std::string error;
  if (!image_list.load(path, &error)) throw std::runtime_error(error);
}
