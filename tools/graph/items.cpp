// Items and power-ups on the map, and the status-bar icons that match them.
#include <cmath>

#include "graph/pictures.h"

namespace art {
namespace {

constexpr double PI = 3.14159265358979323846;

// The symbol of an ammunition slot, fitted into a box of size s at (x, y).
void ammo_symbol(Img& img, int slot, int x, int y, int s) {
  const double k = s / 10.0;
  auto X = [&](double v) { return x + static_cast<int>(std::lround(v * k)); };
  auto Y = [&](double v) { return y + static_cast<int>(std::lround(v * k)); };
  switch (slot) {
    case 1:  // shells: red hulls, brass bases
      for (int i = 0; i < 3; ++i) {
        img.fill(X(1 + i * 3), Y(1), std::max(2, X(2) - X(0)), Y(7) - Y(1), rgb(210, 40, 30));
        img.fill(X(1 + i * 3), Y(7), std::max(2, X(2) - X(0)), Y(9) - Y(7), pal::brass);
      }
      break;
    case 2:  // bullets: brass with copper tips
      for (int i = 0; i < 4; ++i) {
        img.fill(X(0.5 + i * 2.4), Y(3), std::max(1, X(1.5) - X(0)), Y(9) - Y(3), pal::brass);
        img.fill(X(0.5 + i * 2.4), Y(1), std::max(1, X(1.5) - X(0)), Y(3) - Y(1), rgb(200, 110, 60));
      }
      break;
    case 3:  // grenades
      img.disc(X(3.3), Y(6), 2.6 * k, pal::olive);
      img.disc(X(7), Y(6), 2.6 * k, shade(pal::olive, 0.85));
      img.fill(X(2.6), Y(2.2), std::max(1, X(1.2) - X(0)), Y(1.6) - Y(0), pal::steel);
      break;
    case 4:  // rockets: two, red noses
      for (int i = 0; i < 2; ++i) {
        img.fill(X(1.5 + i * 4), Y(3), X(2.5) - X(0), Y(9) - Y(3), pal::grey_light);
        img.fill(X(1.5 + i * 4), Y(1), X(2.5) - X(0), Y(3) - Y(1), rgb(220, 50, 40));
      }
      break;
    case 5:  // rail slugs: glowing bars
      for (int i = 0; i < 3; ++i)
        img.fill(X(1.5 + i * 2.7), Y(1), std::max(1, X(1.6) - X(0)), Y(9) - Y(1),
                 i == 1 ? pal::white : rgb(90, 255, 200));
      break;
    default:  // energy cells: a battery with a bolt
      img.fill(X(2), Y(1.5), X(6) - X(0), Y(8) - Y(0), rgb(40, 90, 200));
      img.fill(X(4), Y(0.5), X(2) - X(0), Y(1) - Y(0) + 1, pal::steel);
      img.line(X(5.5), Y(2.5), X(4), Y(5.5), pal::cyan);
      img.line(X(4), Y(5.5), X(6), Y(5.5), pal::cyan);
      img.line(X(6), Y(5.5), X(4.5), Y(8.5), pal::cyan);
      break;
  }
}

const uint16_t armour_colour[3] = {rgb(70, 190, 80), rgb(240, 200, 40), rgb(225, 55, 45)};

// A vest: two shoulder straps round a neck cut, arm holes, a plate with a
// sheen and a seam; drawn on a 14-unit grid scaled to the picture.
void draw_vest(Img& img, uint16_t c) {
  const int w = img.w, h = img.h;
  const double sx = w / 14.0, sy = h / 14.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double u = (x + 0.5) / sx, v = (y + 0.5) / sy;
      if (u < 1.5 || u > 12.5 || v < 1 || v > 13) continue;
      if (v < 5.5 - std::abs(u - 7) * 0.6 && u > 4 && u < 10) continue;  // neck
      if (v < 6.5 && (u < 3 || u > 11)) continue;                        // arm holes
      if (v > 12 && (u < 2.5 || u > 11.5)) continue;                     // round hem
      uint16_t p = c;
      if (u > 8.5) p = shade(c, 0.75);
      if (u > 3.5 && u < 5.2 && v > 6 && v < 11.5) p = mix(c, pal::white, 0.55);
      if (std::abs(u - 7) < 0.5 && v > 5.5) p = shade(c, 0.55);
      img.set(x, y, p);
    }
  img.outline(pal::outline);
}

void draw_cross(Img& img, int x, int y, int s, uint16_t c) {
  int t = std::max(1, s / 3);
  img.fill(x + (s - t) / 2, y, t, s, c);
  img.fill(x, y + (s - t) / 2, s, t, c);
}

void draw_medkit(Img& img) {
  const int s = img.w;
  if (s <= 5) {  // tiny: a white dot with a red cross
    img.fill(0, 0, 5, 5, pal::white);
    img.hline(1, 3, 2, pal::blood);
    img.vline(2, 1, 3, pal::blood);
    img.set(0, 0, CLEAR);
    img.set(4, 0, CLEAR);
    img.set(0, 4, CLEAR);
    img.set(4, 4, CLEAR);
    return;
  }
  img.fill(1, 2, s - 2, s - 3, pal::white);
  img.hline(3, s - 4, 1, pal::grey_light);  // handle
  img.hline(1, s - 2, s - 2, pal::grey_light);
  draw_cross(img, s / 2 - 3, s / 2 - 2, 6, pal::blood);
  img.outline(pal::outline);
}

// Glowing orb of a power-up; f is the animation frame 0..7 (it swells and a
// spark runs round it).
void draw_orb(Img& img, int f, bool quad) {
  const double pulse = f / 7.0;
  const uint16_t outer = quad ? rgb(90, 60, 230) : rgb(230, 170, 30);
  const uint16_t inner = quad ? rgb(170, 150, 255) : rgb(255, 240, 140);
  img.disc(7, 7, 4.6 + pulse * 2.2, shade(outer, 0.8 + pulse * 0.3));
  img.disc(7, 7, 2.6 + pulse * 1.6, inner);
  img.disc(6, 6, 1.0 + pulse * 0.6, pal::white);
  if (quad) {  // a "Q" rune
    const uint16_t rune = shade(outer, 0.55);
    img.line(5, 5, 5, 8, rune);
    img.line(5, 8, 8, 8, rune);
    img.line(8, 8, 8, 5, rune);
    img.line(8, 5, 5, 5, rune);
    img.line(8, 8, 10, 10, rune);
  } else {  // a halo ring over it
    img.hline(4, 10, 0, pal::white);
    img.set(3, 1, pal::white);
    img.set(11, 1, pal::white);
  }
  const double sa = f * PI / 4;
  img.set(7 + static_cast<int>(std::lround(5.5 * std::cos(sa))), 7 + static_cast<int>(std::lround(5.5 * std::sin(sa))),
          pal::white);
  img.outline(pal::outline);
}

}  // namespace

void add_item_pictures(Registry& r) {
  for (int s = 1; s <= 6; ++s) {
    r["ammo" + std::to_string(s)] = [s](Img& img, int, Rng&) {
      img.fill(0, 1, 14, 13, rgb(95, 80, 55));  // crate
      img.fill(1, 2, 12, 11, rgb(125, 105, 70));
      img.hline(0, 13, 1, rgb(160, 135, 90));
      ammo_symbol(img, s, 2, 3, 10);
      img.outline(pal::outline);
    };
  }
  r["patrons"] = [](Img& img, int i, Rng&) {
    ammo_symbol(img, i + 1, 2, 2, 16);
    img.outline(pal::outline);
  };
  const char* letters = "gyr";
  for (int k = 0; k < 3; ++k) {
    r[std::string("bron") + letters[k]] = [k](Img& img, int, Rng&) { draw_vest(img, armour_colour[k]); };
    r[std::string("b") + letters[k]] = [k](Img& img, int, Rng&) { draw_vest(img, armour_colour[k]); };
  }
  r["meds5"] = [](Img& img, int, Rng&) { draw_medkit(img); };
  r["meds10"] = [](Img& img, int, Rng&) { draw_medkit(img); };
  r["meds12"] = [](Img& img, int, Rng&) {  // the big one: a glowing heart
    const uint16_t c = rgb(240, 40, 80);
    img.disc(3.5, 4, 3.2, c);
    img.disc(8.5, 4, 3.2, c);
    for (int y = 4; y < 12; ++y) img.hline(1 + (y - 4) * 5 / 7, 10 - (y - 4) * 5 / 7, y, c);
    img.disc(3.5, 3.5, 1.2, rgb(255, 180, 200));
    draw_cross(img, 4, 4, 4, pal::white);
    img.outline(pal::outline);
  };
  r["med"] = [](Img& img, int, Rng&) {
    img.fill(2, 2, 14, 14, pal::white);
    draw_cross(img, 4, 4, 10, pal::blood);
    img.outline(pal::outline);
  };
  r["quad"] = [](Img& img, int i, Rng&) { draw_orb(img, i, true); };
  r["god"] = [](Img& img, int i, Rng&) { draw_orb(img, i, false); };
}

}  // namespace art
