#include "render/picture_manifest.h"

#include <unordered_map>

namespace {

// prefix + decimal n ("w" 3 -> "w3"); appended in place, which also keeps
// GCC 12 from a false overlap warning on operator+.
std::string numbered(const char* prefix, int n, const char* suffix = "") {
  std::string s = prefix;
  s += std::to_string(n);
  s += suffix;
  return s;
}

std::vector<PictureEntry> build_manifest() {
  std::vector<PictureEntry> m;
  auto add = [&](std::string name, int w, int h, int count = 1) { m.push_back({std::move(name), w, h, count}); };

  // The fighter, assembled from parts: patterns by facing and team (or armour).
  add("t_lapka2", 8, 7, 8);
  add("t_lapka", 8, 7, 8);
  add("t_spina2", 15, 20, 8);
  add("newbrons", 15, 20, 6);
  add("t_golova", 11, 15, 2);

  // Held weapons (right, left, firing frames), 30 px long, height per weapon.
  const int weapon_height[10] = {8, 7, 7, 7, 5, 6, 6, 8, 7, 7};
  for (int w = 0; w < 10; ++w) add(numbered("w", w), 30, weapon_height[w]);
  for (int w = 0; w < 10; ++w) add(numbered("ww", w), 30, weapon_height[w]);
  for (int w = 2; w <= 5; ++w) add(numbered("w", w, "a"), 30, weapon_height[w]);
  for (int w = 2; w <= 5; ++w) add(numbered("ww", w, "a"), 30, weapon_height[w]);
  add("ws4", 30, 6);
  add("ws6", 30, 7);

  // Map objects.
  add("flag_nes", 20, 20, 6);  // carried flag: facing + 2 * (flag - 1)
  add("flags", 14, 20, 24);    // flag at its base: 8 waving frames per team
  add("dflags", 14, 4, 3);     // flag stand, one per team
  add("takep", 10, 10, 5);     // take point (pattern 4 is painted)
  add("strelki", 15, 15, 11);  // arrows: 0 unlit, 6 lit, 1..4 and 7..10 owner colours
  add("lllrrr", 10, 10, 16);   // teleporter ring lights: 0..7 unlit, 8..15 lit
  add("jumps", 10, 10);
  add("block1", 10, 10, 16 * BLOCK_VARIANTS);
  add("block2", 10, 10, 16 * BLOCK_VARIANTS);
  add("block3", 10, 10, 16 * BLOCK_VARIANTS);
  add("vorla_back1", 10, 10, BACK_TEXTURE_PATTERNS * BACK_TEXTURE_COUNT);
  add("doors", 10, 10, 21);
  add("knopki", 10, 10, 10 * BUTTON_STYLE_COUNT);
  add("rog", 10, 10);

  // Items and power-ups.
  for (int s = 1; s <= 6; ++s) add(numbered("ammo", s), 14, 14);
  for (const char* c : {"g", "y", "r"}) add(std::string("bron") + c, 14, 14);
  add("meds5", 5, 5);
  add("meds10", 10, 10);
  add("meds12", 12, 12);
  add("quad", 14, 14, 8);
  add("god", 14, 14, 8);

  // Explosions, gibs, projectiles, cursor.
  for (int n = 1; n <= 7; ++n) add(numbered("b", n), 30, 30);
  for (int n = 1; n <= 6; ++n) add(numbered("e", n), 20, 20);
  for (int n = 1; n <= 4; ++n) add(numbered("k", n), 10, 10);
  add("muska", 7, 7);
  add("hh", 6, 2);
  add("rll", 10, 6);
  add("granade", 10, 4);

  // Status bar and weapon bar.
  add("weaps", 24, 18, 10);
  add("no", 12, 12);
  add("panel", 640, 20);
  add("med", 18, 18);
  add("patrons", 20, 20, 6);
  add("minus", 14, 3);
  for (int d = 0; d <= 9; ++d) add(numbered("", d), 18, 18);
  for (const char* c : {"g", "y", "r"}) add(std::string("b") + c, 18, 18);

  // Sprite fonts, one pattern per glyph.
  add("font1", 14, 16, static_cast<int>(FONT1_GLYPHS.size()));
  add("font2", 11, 16, static_cast<int>(FONT2_GLYPHS.size()));

  // Sheep mode: legs, wings (12 flap frames, 2 facings, 4 kinds), bodies.
  add("yvl1", 10, 15, 4);
  add("sg1", 14, 14, 96);
  add("sheep1", 34, 18, 4);

  // Menu.
  add("menu_back", 640, 480);
  add("menutest", 230, 300);
  add("cursor", 16, 16);
  add("btn", 30, 30);
  add("upr", 20, 20, 14);
  add("pg1", 20, 20);
  add("pg2", 20, 20);
  add("mg1", 20, 20);
  add("mg2", 20, 20);

  // Two-digit status-bar numbers: a health, armour or ammunition of 1000 or
  // more names its leading "digit" 10..99; these show such values instead of
  // a missing picture abandoning the frame.
  for (int n = 10; n <= 99; ++n) add(numbered("", n), 20, 18);

  m.insert(m.begin() + BANNER_PICTURE_INDEX, PictureEntry{BANNER_PICTURE_NAME, 300, 80, 3});
  return m;
}

}  // namespace

const std::vector<PictureEntry>& picture_manifest() {
  static const std::vector<PictureEntry> manifest = build_manifest();
  return manifest;
}

const PictureEntry* find_picture_entry(std::string_view name) {
  static const std::unordered_map<std::string_view, const PictureEntry*> by_name = [] {
    std::unordered_map<std::string_view, const PictureEntry*> map;
    for (const PictureEntry& s : picture_manifest()) map.emplace(s.name, &s);
    return map;
  }();
  auto it = by_name.find(name);
  return it == by_name.end() ? nullptr : it->second;
}

std::string check_picture_manifest(const std::vector<GraphPicture>& pictures) {
  std::unordered_map<std::string_view, const GraphPicture*> by_name;
  for (const GraphPicture& p : pictures) by_name.emplace(p.name, &p);
  for (const PictureEntry& s : picture_manifest()) {
    auto it = by_name.find(s.name);
    if (it == by_name.end()) return "graph.dat: picture \"" + s.name + "\" is missing";
    const GraphPicture& p = *it->second;
    if (p.pattern_w != s.pattern_w || p.pattern_h != s.pattern_h)
      return "graph.dat: picture \"" + s.name + "\" has patterns of " + std::to_string(p.pattern_w) + "x" +
             std::to_string(p.pattern_h) + ", expected " + std::to_string(s.pattern_w) + "x" +
             std::to_string(s.pattern_h);
    if (p.pattern_count() < s.count)
      return "graph.dat: picture \"" + s.name + "\" has " + std::to_string(p.pattern_count()) +
             " patterns, expected at least " + std::to_string(s.count);
  }
  if (static_cast<int>(pictures.size()) <= BANNER_PICTURE_INDEX ||
      pictures[BANNER_PICTURE_INDEX].name != BANNER_PICTURE_NAME)
    return std::string("graph.dat: picture \"") + BANNER_PICTURE_NAME + "\" is not at position " +
           std::to_string(BANNER_PICTURE_INDEX);
  return "";
}
