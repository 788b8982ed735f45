#pragma once
// Canvas text: FreeType glyphs of fontconfig-resolved families, cached per
// family, size and weight. Text arrives as Windows-1251 and becomes Unicode
// only here.
#include <string_view>

#include "platform/surface.h"

struct TextExtent {
  int width = 0, height = 0;
};

// Box that the text covers with its top-left corner at the origin.
TextExtent font_text_extent(const Font& font, std::string_view text);
// Draws the text in font.color, top-left anchored, clipped to dst.
void font_draw_text(Surface& dst, int x, int y, const Font& font, std::string_view text);
// Path of the font file a family resolves to ("" when none); for tests.
std::string font_file_for(std::string_view family, bool bold);
