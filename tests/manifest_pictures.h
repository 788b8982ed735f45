#pragma once
// A picture collection that satisfies the picture list: every picture one
// flat colour, its patterns in rows of at most 64 (a size the file can hold).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graph_dat.h"
#include "render/picture_manifest.h"

inline std::vector<GraphPicture> pictures_from_manifest(uint16_t colour = 0x1234) {
  std::vector<GraphPicture> out;
  for (const PictureEntry& s : picture_manifest()) {
    GraphPicture g;
    g.name = s.name;
    g.pattern_w = s.pattern_w;
    g.pattern_h = s.pattern_h;
    int count = std::max(1, s.count), cols = std::min(count, 64);
    g.width = s.pattern_w * cols;
    g.height = s.pattern_h * ((count + cols - 1) / cols);
    g.pixels.assign(static_cast<size_t>(g.width) * g.height, colour);
    out.push_back(std::move(g));
  }
  return out;
}
