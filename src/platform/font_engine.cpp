/*
 * Measures and draws single-line text by keeping three levels of cache in one static Engine: faces
 * per family and weight, sized fonts per pixel size, and glyph bitmaps per byte. Both text calls
 * go through font_for, which on a miss asks face_for for a face; that in turn asks resolve for a
 * file through fontconfig and opens it with FreeType. Glyphs are rendered on first use and kept as
 * plain coverage bytes, so later draws only blend. Nothing locks this shared state, so calls must
 * not overlap between threads. When no font can be had, measuring gives a zero box and drawing
 * does nothing.
 */
#include "platform/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_SIZES_H

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/blit_math.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace {
struct LibraryDeleter {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The position and coverage of one rendered character, in whole pixels. left and top run from the
// pen position and the baseline to the bitmap's upper left corner, with top counted upwards.
struct Glyph {
  bool loaded = false;
  int left = 0, top = 0, advance = 0, w = 0, h = 0;
  std::vector<uint8_t> coverage;  // w * h, 0..255
};

// One family, weight and pixel size, with the glyphs of all 256 bytes.
struct SizedFont {
  std::string family;
  bool bold = false;
  int px = 0;
  FT_Face face = nullptr;  // owned by the face list
  // This size's own scaling and hinting state (freed with the face): the
  // sizes of one face do not set the face up again for every new glyph.
  FT_Size size = nullptr;
  bool embolden = false;  // the family has no bold face: thicken the regular one
  int ascent = 0, descent = 0;
  Glyph glyphs[256];
};

// Member order matters: members are destroyed last to first, so the faces go before lib. The other
// way round FT_Done_FreeType would free the faces first and FT_Done_Face would then touch freed
// memory.
struct Engine {
  std::unique_ptr<FcConfig, ConfigDeleter> config;
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> lib;
  // Set at the first attempt to start FreeType, so that a failure is reported once and not for
  // every text drawn.
  bool tried = false;
  struct FaceEntry {
    std::string family;
    bool bold;
    std::string file;
    FacePtr face;
    bool synthetic_bold;
  };
  // May move its entries when it grows, so a FaceEntry pointer is good only until the next face is
  // added. The FT_Face itself stays where it is, which is why a SizedFont may keep it.
  std::vector<FaceEntry> faces;
  // Held by pointer so that last and the results of font_for stay valid while the list grows.
  std::vector<std::unique_ptr<SizedFont>> fonts;
  SizedFont* last = nullptr;
};
Engine& engine() {
  static Engine e;
  return e;
}

// Points to pixels at 96 per inch, rounded to nearest, with the sign dropped and at least 1. For
// 10 points: (960 + 36) / 72 = 13; -10 gives the same, and 0 becomes 1.
int pixel_size(int points) { return std::max(1, (std::abs(points) * 96 + 36) / 72); }

// Resolves a family through fontconfig; the file and whether it really is bold.
bool resolve(std::string_view family, bool bold, std::string& file, int& index, bool& is_bold) {
  Engine& e = engine();
  // Loaded at the first lookup and kept, since reading the font configuration is slow; after a
  // failure the next lookup tries again.
  if (!e.config) e.config.reset(FcInitLoadConfigAndFonts());
  if (!e.config) return false;
  PatternPtr pat(FcPatternCreate());
  if (!pat) return false;
  std::string fam(family);
  FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
  FcPatternAddInteger(pat.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat.get(), FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions must come before FcFontMatch: they apply the configured aliases and fill in
  // the properties the pattern leaves open.
  FcConfigSubstitute(e.config.get(), pat.get(), FcMatchPattern);
  FcDefaultSubstitute(pat.get());
  FcResult res;
  // The match is the nearest font, not an exact one, so an unknown family normally still yields a
  // file of some other family.
  PatternPtr match(FcFontMatch(e.config.get(), pat.get(), &res));
  if (!match) return false;
  FcChar8* path = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || !path) return false;
  // The path belongs to the match pattern, so it is copied before that pattern is freed on return.
  file = reinterpret_cast<const char*>(path);
  index = 0;
  // One file can hold several faces; index says which, and stays 0 when the pattern has none.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
  // Judges the font found, not the one asked for. Semi-bold already counts as bold, so it is not
  // thickened a second time.
  is_bold = weight >= FC_WEIGHT_DEMIBOLD;
  return true;
}

// Returns the cached entry or makes one. The result is null only when FreeType did not start; an
// entry whose face is null means that no font could be opened, so callers must test both.
Engine::FaceEntry* face_for(std::string_view family, bool bold) {
  Engine& e = engine();
  for (auto& f : e.faces)
    if (f.bold == bold && f.family == family) return &f;
  if (!e.lib) {
    if (e.tried) return nullptr;
    e.tried = true;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      report_error("FreeType could not start: canvas text is not drawn");
      return nullptr;
    }
    e.lib.reset(lib);
  }
  Engine::FaceEntry entry{std::string(family), bold, "", nullptr, false};
  int index = 0;
  bool is_bold = false;
  if (resolve(family, bold, entry.file, index, is_bold)) {
    FT_Face face = nullptr;
    if (FT_New_Face(e.lib.get(), entry.file.c_str(), index, &face) == 0) entry.face.reset(face);
  }
  if (!entry.face) report_error("no font found for \"" + std::string(family) + "\"");
  entry.synthetic_bold = bold && !is_bold;
  // Failed lookups are stored too: the next request finds the entry with its null face, without
  // another search or another report.
  e.faces.push_back(std::move(entry));
  return &e.faces.back();
}

// Finds or builds the font for a name, weight and pixel size. Sizes are compared in pixels, so 10
// and -10 points share one entry, and the colour plays no part.
SizedFont* font_for(const Font& f) {
  Engine& e = engine();
  const int px = pixel_size(f.size);
  // Consecutive calls often use the same font, so the last one is tried before the list is walked.
  if (e.last && e.last->px == px && e.last->bold == f.bold && e.last->family == f.name) return e.last;
  for (auto& s : e.fonts)
    if (s->px == px && s->bold == f.bold && s->family == f.name) return e.last = s.get();
  Engine::FaceEntry* fe = face_for(f.name, f.bold);
  if (!fe || !fe->face) return nullptr;
  auto s = std::make_unique<SizedFont>();
  s->family = f.name;
  s->bold = f.bold;
  s->px = px;
  s->face = fe->face.get();
  s->embolden = fe->synthetic_bold;
  if (FT_New_Size(s->face, &s->size) != 0) return nullptr;
  // A new size is not active by itself. FT_Set_Pixel_Sizes and face->size both work on the active
  // one, so without this call another font's size would be changed and measured.
  FT_Activate_Size(s->size);
  if (FT_Set_Pixel_Sizes(s->face, 0, px) != 0) return nullptr;
  // Metrics are in 1/64 pixel; adding 32 before the shift rounds to nearest: 864 is 13.5 pixels
  // and gives (864 + 32) >> 6 = 14.
  s->ascent = static_cast<int>((s->face->size->metrics.ascender + 32) >> 6);
  // The descender is negative below the baseline, so it is negated to give a height.
  s->descent = static_cast<int>((-s->face->size->metrics.descender + 32) >> 6);
  e.fonts.push_back(std::move(s));
  return e.last = e.fonts.back().get();
}

// Renders a character at its first use and returns the cached one afterwards. The reference stays
// valid because the glyphs sit inside the SizedFont, which is never moved.
const Glyph& glyph(SizedFont& s, unsigned char byte) {
  Glyph& g = s.glyphs[byte];
  if (g.loaded) return g;
  // Set before the work: a character that fails to load stays an empty glyph of advance 0 and is
  // not tried again.
  g.loaded = true;
  // Several sizes share one face: this one's before loading.
  if (FT_Activate_Size(s.size) != 0) return g;
  // A character the font lacks gives index 0, the font's own "missing" glyph, so it still shows
  // and takes up room.
  FT_UInt index = FT_Get_Char_Index(s.face, unicode_from_1251(byte));
  if (FT_Load_Glyph(s.face, index, FT_LOAD_DEFAULT) != 0) return g;
  FT_GlyphSlot slot = s.face->glyph;
  // Must come before rendering, as it thickens the outline; it also widens the advance, which is
  // read afterwards.
  if (s.embolden) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  g.w = static_cast<int>(bm.width);
  g.h = static_cast<int>(bm.rows);
  // Rows are stored w bytes apart with no padding, unlike FreeType's, whose distance is pitch.
  // font_draw_text relies on this when it steps by g.w.
  g.coverage.resize(static_cast<size_t>(g.w) * g.h);
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      uint8_t v = bm.buffer[y * bm.pitch + x];
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
      g.coverage[static_cast<size_t>(y) * g.w + x] = v;
    }
  return g;
}
}  // namespace

// Adds up the same rounded advances that move the pen in font_draw_text, so measured and drawn
// widths agree. The height is that of the font, whatever the text: an empty string has width 0 but
// full height.
TextExtent font_text_extent(const Font& font, std::string_view text) {
  SizedFont* s = font_for(font);
  if (!s) return {};
  int w = 0;
  for (char c : text) w += glyph(*s, static_cast<unsigned char>(c)).advance;
  return {w, s->ascent + s->descent};
}

void font_draw_text(Surface& dst, int x, int y, const Font& font, std::string_view text) {
  SizedFont* s = font_for(font);
  if (!s) return;
  const uint16_t colour = rgb565_from_tcolor(font.color);
  const int baseline = y + s->ascent;
  int pen = x;
  for (char c : text) {
    // Nothing further right can show, so the rest of a long text is not even rendered.
    if (pen >= dst.width()) break;
    const Glyph& g = glyph(*s, static_cast<unsigned char>(c));
    const int gx = pen + g.left, gy = baseline - g.top;
    // The pen moves before the test below, so a character skipped off the left edge still pushes
    // the next ones along.
    pen += g.advance;
    if (gx + g.w <= 0 || gx >= dst.width()) continue;
    Rect box = dst.clip({gx, gy, gx + g.w, gy + g.h});
    for (int yy = box.top; yy < box.bottom; ++yy) {
      // The clipped box may start inside the glyph, so rows and columns are counted from gx, gy:
      // with gx = -3 the first visible column, xx = 0, reads cov[3].
      const uint8_t* cov = g.coverage.data() + static_cast<size_t>(yy - gy) * g.w;
      uint16_t* row = dst.row(yy);
      for (int xx = box.left; xx < box.right; ++xx) {
        uint8_t a = cov[xx - gx];
        if (a == 0) continue;
        row[xx] = a == 255 ? colour : blend565(colour, row[xx], a);
      }
    }
  }
}

std::string font_file_for(std::string_view family, bool bold) {
  Engine::FaceEntry* fe = face_for(family, bold);
  // A file that was found but could not be opened also gives "".
  return fe && fe->face ? fe->file : "";
}
