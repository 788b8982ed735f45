// Lays out every picture of a collection, with its name and pattern grid, in
// one PNG for a person to look at:
//   make_graph_sheet graph.dat contact-sheet.png
#include <algorithm>
#include <cstdio>

#include "graph/art.h"
#include "platform/graph_dat.h"
#include "platform/png.h"

using namespace art;

namespace {

// A small scene drawn the way the game composes its pictures, to judge how
// they read together at 1x.
class Scene {
 public:
  Scene(const std::vector<GraphPicture>& pictures, Img& img) : pics_(pictures), img_(img) {}
  // Linear search that returns the first match. The pointer leads into the caller's vector, so it
  // holds only while that vector is left unchanged.
  const GraphPicture* find(const std::string& name) const {
    for (const GraphPicture& p : pics_)
      if (p.name == name) return &p;
    return nullptr;
  }
  // Patterns lie row by row in one bitmap. With a width of 160 and 10 x 10 patterns there are 16
  // per row, so pattern 37 starts at column 5, row 2, that is at pixel (50, 20). Nothing is
  // range-checked here; the caller passes a valid pattern and x, y inside it.
  uint16_t texel(const GraphPicture& p, int pattern, int x, int y) const {
    int per_row = p.width / p.pattern_w;
    int ox = (pattern % per_row) * p.pattern_w, oy = (pattern / per_row) * p.pattern_h;
    return p.pixels[static_cast<size_t>(oy + y) * p.width + ox + x];
  }
  void draw(const std::string& name, int pattern, int x, int y) {
    const GraphPicture* p = find(name);
    // An unknown name or a pattern past the end draws nothing, so the scene still comes out for a
    // collection that lacks some pictures.
    if (!p || pattern >= p->pattern_count()) return;
    for (int j = 0; j < p->pattern_h; ++j)
      for (int i = 0; i < p->pattern_w; ++i)
        if (uint16_t c = texel(*p, pattern, i, j)) img_.set(x + i, y + j, c);
  }
  // Nearest-neighbour scaling into a box whose x2 and y2 are exclusive. The source column stays
  // below pattern_w: in a box 13 wide, a 26 px pattern is read at columns 0, 2, up to 24.
  void stretch(const std::string& name, int pattern, int x1, int y1, int x2, int y2) {
    const GraphPicture* p = find(name);
    if (!p) return;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x)
        if (uint16_t c = texel(*p, pattern, (x - x1) * p->pattern_w / (x2 - x1), (y - y1) * p->pattern_h / (y2 - y1)))
          img_.set(x, y, c);
  }
  // A standing fighter with his feet at (x, y), facing f, as the figure drawing places the parts.
  void fighter(int x, int y, int f, int team, int weapon, bool armour) {
    // Patterns come in pairs per team, facing right and then left: team 2 facing left is 1 + 2 * 2
    // = 5.
    const int fb = f == 1 ? 0 : 1;
    // Painted back to front: this t_lapka2 and the next t_lapka end up behind the body, the second
    // pair in front of it. The weapon goes in just before the last t_lapka, which therefore
    // overlaps it.
    draw("t_lapka2", fb + 2 * team, x + 2 * f - 4, y - 7);
    draw("t_lapka", fb + 2 * team, f == 1 ? x + 2 : x - 2 - 7, y - 20);
    if (armour)
      stretch("newbrons", fb + 2, x - 7, y - 22, x + 6, y - 2);
    else
      stretch("t_spina2", fb + 2 * team, x - 7, y - 22, x + 6, y - 2);
    draw("t_golova", fb, f == 1 ? x - 2 : x - 8, y - 35);
    draw("t_lapka2", fb + 2 * team, x - 3 * f - 4, y - 7);
    const GraphPicture* g = find((f == 1 ? "w" : "ww") + std::to_string(weapon));
    // Half of the 30 px gun length is taken off x, and half its height off y, so guns of different
    // heights stay centred on the same line.
    if (g) draw(g->name, 0, x + 2 * f - 15, y - 17 - g->pattern_h / 2);
    draw("t_lapka", fb + 2 * team, f == 1 ? x : x - 7, y - 17);
  }

 private:
  // Both are references, so the collection and the image must outlive the Scene.
  const std::vector<GraphPicture>& pics_;
  Img& img_;
};

Img scene_picture(const std::vector<GraphPicture>& pictures) {
  Img img(320, 160);
  Scene s(pictures, img);
  // The 14 rows stop at y = 140, where the panel begins. The factors 7 and 13 give neighbouring
  // cells different tiles; the largest index is 217 + 169 = 386.
  for (int cy = 0; cy < 14; ++cy)
    for (int cx = 0; cx < 32; ++cx) s.draw("vorla_back1", (cx * 7 + cy * 13) % 400, cx * 10, cy * 10);
  for (int cx = 0; cx < 32; ++cx) {  // floor and a wall block
    // A block pattern is 16 * variant + edge mask (1 left, 2 up, 4 right, 8 down). The last cell,
    // cx = 31, has variant 7 and mask 6: pattern 118. The row below leaves out bit 2, because wall
    // continues above it.
    s.draw("block1", 16 * (cx % 8) + (2 | (cx == 0 ? 1 : 0) | (cx == 31 ? 4 : 0)), cx * 10, 120);
    s.draw("block1", 16 * ((cx + 3) % 8) + ((cx == 0 ? 1 : 0) | (cx == 31 ? 4 : 0)), cx * 10, 130);
  }
  for (int cx = 12; cx < 20; ++cx)
    s.draw("block2", 16 * (cx % 8) + (2 | 8 | (cx == 12 ? 1 : 0) | (cx == 19 ? 4 : 0)), cx * 10, 70);
  // A wall pillar with its edges, a door in a gap, buttons, glassy blocks.
  for (int cy = 5; cy < 12; ++cy)
    for (int cx = 1; cx <= 2; ++cx)
      s.draw("block1", 16 * ((cx + cy) % 8) + (cx == 1 ? 1 : 4) + (cy == 5 ? 2 : 0), cx * 10 - 10 + 0, cy * 10);
  // Pattern 13 fills its cell with panel; pattern 5 keeps only the upper five rows, ending in the
  // striped edge.
  for (int j = 0; j < 3; ++j) s.draw("doors", j == 2 ? 5 : 13, 2 * 10 + 0, 90 + j * 10);
  s.draw("knopki", 0, 30, 100);
  // Tens select the style, the rest is 2 * mount + pressed: 17 is the lever on a floor, pressed,
  // and 26 the floor plate, not pressed.
  s.draw("knopki", 10 + 7, 40, 110);
  s.draw("knopki", 20 + 6, 55, 110);
  for (int cx = 21; cx < 24; ++cx)
    for (int cy = 3; cy < 5; ++cy)
      s.draw("block3", 16 * (cx % 8) + (cx == 21 ? 1 : 0) + (cx == 23 ? 4 : 0) + (cy == 3 ? 2 : 8), cx * 10, cy * 10);
  s.draw("takep", 4, 120, 110);
  s.draw("strelki", 8, 117, 98);
  s.draw("strelki", 2, 117, 92);
  s.draw("panel", 0, 0, 140);
  s.draw("weaps", 9, 150, 141);
  s.draw("med", 0, 60, 141);
  s.draw("1", 0, 80, 141);
  s.draw("0", 0, 100, 141);
  s.draw("5", 0, 120, 141);
  s.draw("by", 0, 5, 141);
  s.draw("patrons", 4, 180, 140);
  s.fighter(30, 121, 1, 1, 9, false);
  s.fighter(80, 121, -1, 2, 7, false);
  s.fighter(150, 71, 1, 3, 2, false);
  s.fighter(220, 121, -1, 0, 5, true);
  s.fighter(270, 121, 1, 0, 0, false);
  s.draw("ammo1", 0, 110, 100);
  s.draw("brony", 0, 125, 100);
  s.draw("meds10", 0, 145, 104);
  s.draw("meds12", 0, 160, 102);
  s.draw("quad", 3, 180, 100);
  s.draw("god", 5, 200, 100);
  s.draw("w7", 0, 160, 58);
  s.draw("jumps", 0, 300, 110);
  s.draw("strelki", 6, 298, 90);
  s.draw("dflags", 1, 240, 117);
  s.draw("flags", 11, 243, 97);
  s.draw("b4", 0, 40, 40);
  s.draw("e3", 0, 100, 50);
  s.draw("rll", 0, 130, 60);
  s.draw("hh", 0, 200, 60);
  s.draw("granade", 0, 220, 50);
  // Patterns from 8 up are the lit form, so only the third lamp glows.
  for (int i = 0; i < 8; ++i) s.draw("lllrrr", i == 2 ? 10 : i, 280 + (i % 4) * 9, 20 + (i / 4) * 9);
  s.draw("sheep1", 1, 220, 20);
  s.draw("muska", 0, 180, 30);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_graph_sheet graph.dat sheet.png\n");
    return 2;
  }
  std::vector<GraphPicture> pictures;
  std::string error;
  if (!read_graph_dat(argv[1], pictures, &error)) {
    std::fprintf(stderr, "make_graph_sheet: %s\n", error.c_str());
    return 1;
  }
  const int sheet_w = 1700, gap = 8, label_h = 14;
  // Position and zoom of one picture; places[i] belongs to pictures[i]. Layout is a pass of its
  // own because the sheet's height is known only once every picture has its place.
  struct Place {
    int x, y, k;
  };
  std::vector<Place> places;
  const Img scene = scene_picture(pictures);
  const int scene_k = 3;
  int x = gap, y = scene.h * scene_k + 2 * gap, row_h = 0;
  for (const GraphPicture& p : pictures) {
    // Small pictures are enlarged more: 160 x 100 gets 3x, 240 x 120 gets 2x, 600 x 300 stays at
    // 1x. The minimum width of 90 leaves room for the label under which a narrow picture sits.
    int k = (p.width <= 160 && p.height <= 100) ? 3 : (p.width <= 520 && p.height <= 300) ? 2 : 1;
    int w = std::max(p.width * k, 90), h = p.height * k + label_h;
    if (x + w > sheet_w - gap) {
      x = gap;
      y += row_h + gap;
      row_h = 0;
    }
    places.push_back({x, y, k});
    x += w + gap;
    row_h = std::max(row_h, h);
  }
  // The last row never wraps, so its height is added here.
  Img sheet(sheet_w, y + row_h + gap);
  sheet.fill(0, 0, sheet.w, sheet.h, rgb(24, 24, 28));
  for (int py = 0; py < scene.h * scene_k; ++py)
    for (int px = 0; px < scene.w * scene_k; ++px) sheet.set(gap + px, gap + py, scene.get(px / scene_k, py / scene_k));
  // The same scene at 1x, to the right of the enlarged one: it starts at x = 16 + 960 = 976.
  for (int py = 0; py < scene.h; ++py)
    for (int px = 0; px < scene.w; ++px) sheet.set(2 * gap + scene.w * scene_k + px, gap + py, scene.get(px, py));
  const uint16_t grid = rgb(200, 60, 200);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const GraphPicture& p = pictures[i];
    const Place& at = places[i];
    std::string label = p.name + " " + std::to_string(p.pattern_w) + "x" + std::to_string(p.pattern_h) + "x" +
                        std::to_string(p.pattern_count());
    draw_text(sheet, label, at.x, at.y, 10, false, rgb(220, 220, 160));
    const int top = at.y + label_h;
    for (int py = 0; py < p.height * at.k; ++py)
      for (int px = 0; px < p.width * at.k; ++px) {
        int sx = px / at.k, sy = py / at.k;
        uint16_t c = p.pixels[static_cast<size_t>(sy) * p.width + sx];
        // Colour 0 means transparent; a checkerboard of 6 px squares sets it apart from dark
        // pixels that are really painted.
        if (!c) c = ((px / 6 + py / 6) % 2) ? rgb(52, 52, 58) : rgb(40, 40, 46);  // transparent
        sheet.set(at.x + px, top + py, c);
      }
    // Cells under 16 sheet pixels wide get no grid, since the lines cover picture pixels: a 5 px
    // pattern at 3x is 15 wide and stays bare.
    if (p.pattern_count() > 1 && p.pattern_w * at.k >= 16) {
      for (int gx = p.pattern_w; gx < p.width; gx += p.pattern_w)
        sheet.vline(at.x + gx * at.k, top, top + p.height * at.k - 1, grid);
      for (int gy = p.pattern_h; gy < p.height; gy += p.pattern_h)
        sheet.hline(at.x, at.x + p.width * at.k - 1, top + gy * at.k, grid);
    }
  }
  if (!write_png_rgb565(argv[2], sheet.w, sheet.h, sheet.px.data(), &error)) {
    std::fprintf(stderr, "make_graph_sheet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
