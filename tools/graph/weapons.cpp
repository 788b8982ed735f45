// Weapons held and lying on the map, their icons, projectiles and marks.
#include <cmath>

#include "graph/pictures.h"

namespace art {
namespace {

const int weapon_height[10] = {8, 7, 7, 7, 5, 6, 6, 8, 7, 7};

// Accent colour of each weapon (icon frame, glow parts).
uint16_t accent(int w) {
  const uint16_t a[10] = {pal::glow_green, pal::orange, pal::wood,        rgb(200, 120, 60), pal::grey_light,
                          pal::steel,      pal::olive,  rgb(220, 60, 40), pal::cyan,         rgb(90, 255, 200)};
  return a[w];
}

// Draws weapon w pointing right, designed on a 30 px length and scaled
// horizontally to len; (ox, oy) is the top-left of the weapon's box.
void draw_gun(Img& img, int w, int ox, int oy, int len) {
  const double s = len / 30.0;
  auto R = [&](int x0, int y0, int x1, int y1, uint16_t c) {
    int a = ox + static_cast<int>(std::lround(x0 * s));
    int b = ox + static_cast<int>(std::lround((x1 + 1) * s)) - 1;
    if (b < a) b = a;
    img.fill(a, oy + y0, b - a + 1, y1 - y0 + 1, c);
  };
  const uint16_t dk = pal::steel_dark, st = pal::steel, lt = pal::grey_light;
  switch (w) {
    case 0:  // BFG: bulky body, glowing core and emitter
      R(3, 1, 24, 6, rgb(70, 85, 70));
      R(3, 1, 24, 1, rgb(110, 130, 110));
      R(8, 3, 20, 4, pal::glow_green);
      R(14, 6, 17, 7, dk);
      R(24, 0, 29, 7, rgb(50, 60, 50));
      R(26, 2, 28, 5, pal::glow_green);
      R(27, 3, 27, 4, pal::white);
      break;
    case 1:  // blaster: small pistol with an energy cell
      R(12, 2, 24, 4, st);
      R(12, 2, 24, 2, lt);
      R(13, 1, 16, 1, pal::orange);
      R(24, 3, 29, 3, dk);
      R(28, 2, 29, 4, pal::orange);
      R(16, 4, 18, 6, dk);
      break;
    case 2:  // shotgun: wooden stock, one barrel, pump
      R(0, 3, 10, 5, pal::wood);
      R(0, 5, 4, 6, pal::wood_dark);
      R(10, 2, 17, 5, dk);
      R(17, 2, 29, 3, st);
      R(17, 2, 29, 2, lt);
      R(19, 4, 25, 5, pal::wood_dark);
      break;
    case 3:  // super shotgun: two barrels over a short stock
      R(2, 3, 11, 5, pal::wood);
      R(2, 5, 6, 6, pal::wood_dark);
      R(11, 1, 16, 5, dk);
      R(16, 1, 29, 2, st);
      R(16, 1, 29, 1, lt);
      R(16, 3, 29, 4, st);
      R(16, 3, 29, 3, lt);
      R(27, 1, 29, 4, dk);
      break;
    case 4:  // machine gun: slim, magazine below
      R(4, 1, 9, 3, pal::grey_dark);
      R(9, 0, 22, 3, dk);
      R(9, 0, 22, 0, st);
      R(22, 1, 29, 2, st);
      R(15, 3, 17, 4, pal::grey_dark);
      break;
    case 5:  // chaingun: bundle of barrels
      R(5, 0, 16, 5, dk);
      R(5, 0, 16, 0, st);
      R(16, 0, 29, 1, st);
      R(16, 2, 29, 3, lt);
      R(16, 4, 29, 5, st);
      R(16, 1, 29, 1, dk);
      R(16, 4, 29, 4, dk);
      R(20, 0, 20, 5, pal::grey_dark);
      R(27, 0, 28, 5, pal::grey_dark);
      break;
    case 6:  // grenade launcher: drum and wide tube
      R(3, 2, 9, 4, pal::wood_dark);
      R(9, 0, 17, 5, pal::olive);
      R(10, 1, 16, 1, shade(pal::olive, 1.4));
      R(17, 1, 28, 4, shade(pal::olive, 0.75));
      R(17, 1, 28, 1, pal::olive);
      R(28, 1, 29, 4, pal::brass);
      break;
    case 7:  // rocket launcher: fat tube with a warhead showing
      R(0, 0, 2, 7, pal::grey_dark);
      R(2, 1, 26, 6, rgb(85, 100, 70));
      R(2, 1, 26, 2, rgb(120, 140, 100));
      R(11, 0, 14, 0, pal::grey_dark);
      R(16, 6, 18, 7, pal::grey_dark);
      R(26, 0, 29, 7, pal::grey_dark);
      R(28, 2, 29, 5, rgb(220, 60, 40));
      break;
    case 8:  // hyperblaster: coils around a blue body
      R(6, 1, 22, 5, rgb(60, 80, 140));
      R(6, 1, 22, 1, rgb(110, 130, 200));
      for (int x = 10; x <= 20; x += 2) R(x, 0, x, 6, pal::cyan);
      R(22, 2, 29, 4, st);
      R(28, 2, 29, 4, pal::cyan);
      break;
    default:  // rail gun: long, with a glowing rail and front prongs
      R(1, 2, 26, 5, rgb(50, 55, 70));
      R(1, 2, 26, 2, pal::steel);
      R(4, 3, 25, 3, rgb(90, 255, 200));
      R(1, 4, 6, 6, pal::grey_dark);
      R(26, 1, 29, 2, st);
      R(26, 5, 29, 6, st);
      R(29, 3, 29, 4, rgb(180, 255, 230));
      break;
  }
}

Img gun_picture(int w, bool firing) {
  Img img(30, weapon_height[w]);
  draw_gun(img, w, 0, 0, 30);
  img.outline(pal::outline);
  if (firing) {  // muzzle flash over the barrel end
    int cy = img.h / 2;
    for (int x = 23; x < 30; ++x)
      for (int y = 0; y < img.h; ++y) {
        double d = std::hypot((x - 29) * 0.8, (y - cy + 0.5) * 1.3);
        if (d < 3.2) img.set(x, y, d < 1.5 ? pal::fire_white : d < 2.4 ? pal::fire_yellow : pal::orange);
      }
  }
  return img;
}

// A 3x5 digit for the icons' weapon numbers.
void tiny_digit(Img& img, int d, int x, int y, uint16_t c) {
  static const char* rows[10][5] = {{"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
                                    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
                                    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
                                    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
                                    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"}};
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 3; ++i)
      if (rows[d][j][i] == '#') img.set(x + i, y + j, c);
}

}  // namespace

void add_weapon_pictures(Registry& r) {
  for (int w = 0; w < 10; ++w) {
    const std::string n = std::to_string(w);
    r["w" + n] = [w](Img& img, int, Rng&) { img = gun_picture(w, false); };
    r["ww" + n] = [w](Img& img, int, Rng&) {
      img = gun_picture(w, false);
      img.mirror_x();
    };
    if (w >= 2 && w <= 5) {
      r["w" + n + "a"] = [w](Img& img, int, Rng&) { img = gun_picture(w, true); };
      r["ww" + n + "a"] = [w](Img& img, int, Rng&) {
        img = gun_picture(w, true);
        img.mirror_x();
      };
    }
  }
  // Lying on the map: the gun one row lower, so the outline is not cut.
  for (int w : {4, 6})
    r["ws" + std::to_string(w)] = [w](Img& img, int, Rng&) {
      Img g(30, weapon_height[w]);
      draw_gun(g, w, 0, 0, 30);
      img.paste(g, 0, img.h - g.h);
      img.outline(pal::outline);
    };
  r["weaps"] = [](Img& img, int w, Rng&) {
    img.fill(1, 1, 22, 16, rgb(28, 30, 38));
    img.frame(0, 0, 24, 18, shade(accent(w), 0.8));
    img.set(0, 0, CLEAR);
    img.set(23, 0, CLEAR);
    img.set(0, 17, CLEAR);
    img.set(23, 17, CLEAR);
    Img g(24, 18);
    draw_gun(g, w, 2, 9 - weapon_height[w] / 2 + 1, 20);
    g.outline(pal::outline);
    img.paste(g, 0, 0);
    tiny_digit(img, w, 2, 2, pal::white);
  };
  r["hh"] = [](Img& img, int, Rng&) {
    img.hline(0, 5, 0, pal::cyan);
    img.hline(0, 5, 1, pal::cyan);
    img.hline(2, 5, 0, pal::white);
  };
  r["rll"] = [](Img& img, int, Rng&) {
    img.fill(2, 1, 6, 4, pal::grey_light);
    img.hline(2, 7, 4, pal::grey);
    img.fill(8, 2, 2, 2, rgb(220, 50, 40));
    img.set(8, 1, rgb(170, 40, 30));
    img.set(8, 4, rgb(170, 40, 30));
    img.fill(0, 0, 2, 1, pal::grey_dark);
    img.fill(0, 5, 2, 1, pal::grey_dark);
    img.fill(0, 2, 2, 2, pal::orange);
  };
  r["granade"] = [](Img& img, int, Rng&) {
    img.ellipse(0, 0, 10, 4, pal::olive);
    img.hline(2, 7, 0, shade(pal::olive, 1.4));
    img.vline(5, 0, 3, shade(pal::olive, 0.6));
    img.set(9, 1, pal::brass);
    img.set(9, 2, pal::brass);
  };
  r["muska"] = [](Img& img, int, Rng&) {
    const uint16_t c = rgb(120, 255, 120);
    img.vline(3, 0, 1, c);
    img.vline(3, 5, 6, c);
    img.hline(0, 1, 3, c);
    img.hline(5, 6, 3, c);
    img.set(3, 3, pal::white);
  };
  r["no"] = [](Img& img, int, Rng&) {  // a thin red cross: not enough ammunition
    const uint16_t c = rgb(240, 50, 40);
    for (int i = 2; i <= 9; ++i) {
      img.set(i, i, c);
      img.set(11 - i, i, c);
    }
    img.outline(pal::outline);
  };
}

}  // namespace art
