/*
 * Builds the table of drawers once, then renders a manifest entry by running its drawer for each
 * pattern on a fresh image and copying the result into a grid, filled row by row.
 */
#include "graph/pictures.h"

namespace art {

const Registry& registry() {
  // The drawers are only stored here and run later. Some menu drawers call registry() themselves,
  // which must not happen while this initialiser is still running.
  static const Registry r = [] {
    Registry reg;
    add_figure_pictures(reg);
    add_weapon_pictures(reg);
    add_world_pictures(reg);
    add_item_pictures(reg);
    add_hud_pictures(reg);
    add_menu_pictures(reg);
    return reg;
  }();
  return r;
}

namespace {

// Patterns per row: all in one row when it stays within 1024 px, otherwise the
// largest divisor of the count that does, so the grid holds exactly `count`.
int columns_for(const PictureEntry& s) {
  const int max_w = 1024;
  if (s.count * s.pattern_w <= max_w) return s.count;
  // 14 patterns of 100 px allow at most 10 columns; the largest divisor within that is 7, giving 7
  // x 2. A prime count that is too wide ends up in one column.
  int best = 1;
  for (int c = 1; c <= s.count && c * s.pattern_w <= max_w; ++c)
    if (s.count % c == 0) best = c;
  return best;
}

}  // namespace

bool draw_picture(const PictureEntry& entry, GraphPicture& out, std::string* error) {
  auto it = registry().find(entry.name);
  if (it == registry().end()) {
    if (error) *error = "no drawer for picture \"" + entry.name + "\"";
    return false;
  }
  const int cols = columns_for(entry);
  const int rows = (entry.count + cols - 1) / cols;
  out.name = entry.name;
  out.pattern_w = entry.pattern_w;
  out.pattern_h = entry.pattern_h;
  out.width = cols * entry.pattern_w;
  out.height = rows * entry.pattern_h;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, CLEAR);
  const uint64_t seed = hash_name(entry.name);
  for (int i = 0; i < entry.count; ++i) {
    Img img(entry.pattern_w, entry.pattern_h);
    // pattern_of in menu.cpp repeats this seed formula; both must stay equal for composed pictures
    // to show the same parts.
    Rng rng(seed ^ (static_cast<uint64_t>(i) * 0x100000001B3ull));
    it->second(img, i, rng);
    const int ox = (i % cols) * entry.pattern_w, oy = (i / cols) * entry.pattern_h;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) out.pixels[static_cast<size_t>(oy + y) * out.width + ox + x] = img.get(x, y);
  }
  return true;
}

}  // namespace art
