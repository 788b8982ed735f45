#include "platform/font_engine.h"

#include <string>

// Filled in with FreeType next; until then text has no pixels.
TextExtent font_text_extent(const Font& font, std::string_view text) {
  int px = (font.size * 96 + 36) / 72;
  return {static_cast<int>(text.size()) * px / 2, px};
}
void font_draw_text(Surface&, int, int, const Font&, std::string_view) {}
std::string font_file_for(std::string_view, bool) { return ""; }
