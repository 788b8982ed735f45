#pragma once
// The image list: every named picture of the game, each cut into numbered
// patterns of equal size (pattern 0 at the top left, row by row), colour 0
// transparent. A pattern index outside the picture draws nothing.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graph_dat.h"
#include "platform/surface.h"

class Picture {
 public:
  explicit Picture(GraphPicture data);
  const std::string& name() const { return data_.name; }
  int pattern_width() const { return data_.pattern_w; }
  int pattern_height() const { return data_.pattern_h; }
  int pattern_count() const { return count_; }
  // Pixel (x, y) of a pattern, 0 outside it.
  uint16_t pattern_pixel(int pattern, int x, int y) const;

  // Pattern at (x, y), keyed.
  void draw(Surface& dst, int x, int y, int pattern) const;
  // Pattern scaled into r, keyed, nearest pixel.
  void draw_stretch(Surface& dst, const Rect& r, int pattern) const;
  // Pattern scaled to w x h and turned clockwise by angle (1/256 turn, any
  // integer, taken mod 256) about its point (cx * w, cy * h), which lands on
  // (x, y); keyed, nearest pixel.
  void draw_rotate(Surface& dst, int x, int y, int w, int h, int pattern, double cx, double cy, int angle) const;
  // Pattern scaled into r and blended over dst with alpha 0..255 (255 opaque), keyed.
  void draw_alpha(Surface& dst, const Rect& r, int pattern, int alpha) const;

 private:
  const uint16_t* pattern_origin(int pattern) const;  // nullptr for a bad index
  GraphPicture data_;
  int count_ = 0;
  int per_row_ = 0;
};

class ImageList {
 public:
  // Loads "graph.dat"; on failure the list is unchanged and *error says why.
  bool load(const std::string& path, std::string* error);
  // Replaces every picture (tests build lists in code).
  void assign(std::vector<GraphPicture> pictures);
  // Lookup by name, ignoring ASCII case; nullptr when absent.
  const Picture* find(std::string_view name) const;
  // Lookup that throws std::runtime_error naming the missing picture.
  const Picture& get(std::string_view name) const;
  int count() const { return static_cast<int>(pictures_.size()); }
  void clear();

 private:
  std::vector<std::unique_ptr<Picture>> pictures_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, const Picture*, NameHash, std::equal_to<>> by_name_;  // lower-case keys
};

// The game's one image list.
extern ImageList image_list;

// Loads path into image_list; throws std::runtime_error with the reason.
void load_pictures(const std::string& path);
