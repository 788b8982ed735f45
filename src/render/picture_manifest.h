#pragma once
// Every picture the game draws: its name, pattern size and pattern count.
// The picture generator writes exactly this list into "graph.dat", and
// start-up checks the loaded collection against it, so a missing or
// mis-sized picture is a clear start-up error rather than a blank frame.
#include <string>
#include <string_view>
#include <vector>

#include "platform/graph_dat.h"

struct PictureEntry {
  std::string name;
  int pattern_w = 0, pattern_h = 0;
  int count = 0;  // patterns the game indexes
};

// The sheep and network-choice screens draw the picture at this position of
// the collection (not by name): a banner with at least three patterns.
constexpr int BANNER_PICTURE_INDEX = 177;
inline constexpr const char* BANNER_PICTURE_NAME = "logos";

// "vorla_back1": textures 0.. (layer-2 codes 201..) of 486 cell patterns each.
constexpr int BACK_TEXTURE_COUNT = 8;
constexpr int BACK_TEXTURE_PATTERNS = 486;
// "knopki": 10 patterns per button style (mount 1..5, pressed or not).
constexpr int BUTTON_STYLE_COUNT = 4;
// The wall tiles "block1".."block3": 8 variants of 16 neighbour masks.
constexpr int BLOCK_VARIANTS = 8;
// The characters of the sprite fonts "font1" (14 px) and "font2" (11 px) in
// the order of their patterns.
inline constexpr std::string_view FONT1_GLYPHS = "QWERTYUIOPASDFGHJKLZXCVBNM ";
inline constexpr std::string_view FONT2_GLYPHS = "qwertyuiopasdfghjklzxcvbnm0123456789_!?@.";

// In collection order (the banner sits at BANNER_PICTURE_INDEX).
const std::vector<PictureEntry>& picture_manifest();
// nullptr when the name is not in the manifest.
const PictureEntry* find_picture_entry(std::string_view name);

// "" when every manifest picture is present with its pattern size, at least
// its pattern count, and the banner at its position; otherwise a message
// naming the first picture that is missing or wrong.
std::string check_picture_manifest(const std::vector<GraphPicture>& pictures);
