// The level: wall tiles, background textures, doors, buttons, teleporter and
// jump-pad parts, take points and explosions.
#include <algorithm>
#include <cmath>

#include "graph/pictures.h"

namespace art {
namespace {

// Small per-pixel noise: k times a value in -1..1.
double noise(Rng& rng, double k) { return (rng.unit() * 2 - 1) * k; }

uint16_t jitter(uint16_t c, Rng& rng, double k) { return shade(c, 1.0 + noise(rng, k)); }

// Edges of a wall tile on the sides whose neighbour differs (mask bits:
// 1 left, 2 up, 4 right, 8 down): lit from the top left.
void tile_edges(Img& img, int mask, uint16_t base) {
  const uint16_t hi = mix(base, pal::white, 0.45), lo = shade(base, 0.45);
  if (mask & 2) {
    img.hline(0, 9, 0, hi);
    img.hline(0, 9, 1, mix(base, pal::white, 0.2));
  }
  if (mask & 1) img.vline(0, 0, 9, mix(base, pal::white, 0.3));
  if (mask & 8) {
    img.hline(0, 9, 9, pal::outline);
    img.hline(0, 9, 8, lo);
  }
  if (mask & 4) {
    img.vline(9, 0, 9, pal::outline);
    img.vline(8, (mask & 2) ? 1 : 0, (mask & 8) ? 8 : 9, lo);
  }
  if ((mask & 2) && (mask & 4)) img.set(9, 0, lo);
  if ((mask & 8) && (mask & 1)) img.set(0, 9, lo);
}

void draw_block(Img& img, int which, int variant, int mask, Rng& rng) {
  if (which == 1) {  // solid wall: stone blocks, one per cell
    const uint16_t base = rgb(112, 118, 138);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) img.set(x, y, jitter(base, rng, 0.05));
    const int joint = 2 + variant % 6;  // the vertical joint of the lower course
    img.hline(0, 9, 4, shade(base, 0.7));
    img.vline(joint, 5, 9, shade(base, 0.7));
    img.vline((joint + 5) % 10, 0, 3, shade(base, 0.7));
    if (variant == 3) img.line(2, 6, 4, 8, shade(base, 0.6));  // crack
    if (variant == 6) img.set(6, 2, mix(base, pal::white, 0.4));
  } else if (which == 2) {  // jump-through floor: wooden planks
    const uint16_t base = rgb(176, 116, 62);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        uint16_t c = (y == 4 || y == 9) ? shade(base, 0.62) : jitter(base, rng, 0.04);
        if ((y == 2 || y == 7) && (x + variant) % 4 == 0) c = shade(base, 0.8);  // grain
        img.set(x, y, c);
      }
    img.set((variant * 3) % 10, 3, shade(base, 0.55));  // nail heads
    img.set((variant * 3 + 5) % 10, 8, shade(base, 0.55));
  } else {  // third kind: pale glassy blocks (drawn blended)
    const uint16_t base = rgb(130, 210, 240);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        uint16_t c = jitter(base, rng, 0.04);
        if ((x + y + variant) % 7 == 0) c = mix(base, pal::white, 0.55);  // glints
        img.set(x, y, c);
      }
  }
  tile_edges(img, mask, which == 1 ? rgb(112, 118, 138) : which == 2 ? rgb(176, 116, 62) : rgb(130, 210, 240));
}

// Background textures: dark and calm; every tile stands alone, since the
// painter picks a random tile per cell.
void draw_back_tile(Img& img, int texture, int tile, Rng& rng) {
  const uint16_t base[8] = {rgb(40, 44, 58), rgb(56, 40, 28), rgb(32, 50, 36), rgb(46, 49, 54),
                            rgb(62, 30, 28), rgb(42, 32, 58), rgb(20, 22, 34), rgb(64, 54, 38)};
  const uint16_t b = base[texture];
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) img.set(x, y, jitter(b, rng, 0.06));
  const uint16_t dark = shade(b, 0.72), light = shade(b, 1.18);
  switch (texture) {
    case 0:  // stone blocks, two courses per cell
      img.hline(0, 9, 4, dark);
      img.hline(0, 9, 9, dark);
      img.vline(tile % 2 ? 2 : 6, 0, 3, dark);
      img.vline(tile % 3 ? 8 : 4, 5, 8, dark);
      break;
    case 1:  // vertical planks
      img.vline(0, 0, 9, dark);
      img.vline(5, 0, 9, dark);
      if (tile % 5 == 0) img.set(2 + rng.below(2), 3 + rng.below(4), shade(b, 0.6));  // knot
      break;
    case 2:  // mossy rock: soft blotches
      for (int k = 0; k < 3; ++k)
        img.disc(rng.below(10), rng.below(10), 1 + rng.unit() * 1.5, k ? shade(b, 1.12 + noise(rng, 0.05)) : dark);
      break;
    case 3:  // metal plate with rivets at the corners
      img.hline(0, 9, 0, light);
      img.vline(0, 0, 9, light);
      img.hline(0, 9, 9, dark);
      img.vline(9, 0, 9, dark);
      img.set(2, 2, light);
      img.set(7, 7, dark);
      if (tile % 4 == 0) img.line(3, 6, 6, 4, dark);  // scratch
      break;
    case 4:  // bricks
      img.hline(0, 9, 4, dark);
      img.hline(0, 9, 9, dark);
      img.vline(4, 0, 3, dark);
      img.vline(9, 5, 8, dark);
      break;
    case 5:  // tech tiles with a faint seam glow
      img.hline(0, 9, 9, dark);
      img.vline(9, 0, 9, dark);
      if (tile % 3 == 0) img.hline(2, 6, 4, rgb(70, 55, 100));
      if (tile % 7 == 0) img.set(5, 5, rgb(100, 80, 150));
      break;
    case 6:  // cave dark with rare specks
      if (tile % 6 == 0) img.set(rng.below(10), rng.below(10), rgb(60, 64, 90));
      break;
    default:  // sandstone layers
      img.hline(0, 9, 3, light);
      img.hline(0, 9, 7, dark);
      break;
  }
}

// Door panel texture, scrolled up by k pixels.
uint16_t door_pixel(int x, int y) {
  y = ((y % 10) + 10) % 10;
  if (x == 0 || x == 9) return pal::steel_dark;
  if (y == 4 || y == 9) return rgb(80, 86, 96);
  if (x == 4 || x == 5) return rgb(160, 168, 180);
  return rgb(120, 126, 138);
}

void draw_door(Img& img, int p) {
  if (p == 10) {  // open: only the rails of the door slot
    img.vline(0, 0, 9, rgb(50, 54, 62));
    img.vline(9, 0, 9, rgb(50, 54, 62));
    return;
  }
  const int k = p > 10 ? p - 11 : p;                // scroll (opening mod 10)
  const int rows = p > 10 || p == 0 ? 10 : 10 - k;  // panel rows still in this cell
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < 10; ++x) img.set(x, y, door_pixel(x, y + k));
  if (rows < 10) {
    for (int x = 0; x < 10; ++x) img.set(x, rows - 1, (x / 2) % 2 ? pal::black : pal::fire_yellow);
    for (int y = rows; y < 10; ++y) {
      img.set(0, y, rgb(50, 54, 62));
      img.set(9, y, rgb(50, 54, 62));
    }
  }
}

// A button seen with its wall on the left; other mounts turn this.
void draw_button_left(Img& img, int style, bool pressed) {
  const uint16_t off = rgb(220, 40, 30), on = rgb(60, 230, 60);
  const uint16_t knob = pressed ? on : off;
  switch (style) {
    case 1:  // round push button
      img.fill(0, 1, 2, 8, pal::steel);
      img.vline(1, 1, 8, pal::steel_dark);
      img.fill(2, 3, pressed ? 2 : 4, 4, knob);
      img.set(2, 3, mix(knob, pal::white, 0.5));
      break;
    case 2:  // lever
      img.fill(0, 2, 2, 6, pal::steel);
      img.line(2, 5, 6, pressed ? 8 : 2, pal::grey_light);
      img.disc(7, pressed ? 8 : 2, 1.6, knob);
      break;
    case 3:  // floor plate
      img.fill(0, 0, pressed ? 2 : 3, 10, pal::steel);
      img.vline(pressed ? 1 : 2, 1, 8, knob);
      break;
    default:  // panel with a lamp
      img.fill(0, 1, 3, 8, pal::grey);
      img.fill(1, 3, 2, 4, pressed ? on : rgb(230, 170, 30));
      break;
  }
  img.outline(pal::outline);
}

Img turned(const Img& src, int quarter_turns) {
  Img out = src;
  for (int q = 0; q < quarter_turns; ++q) {
    Img r(out.h, out.w);
    for (int y = 0; y < out.h; ++y)
      for (int x = 0; x < out.w; ++x) r.set(out.h - 1 - y, x, out.get(x, y));
    out = r;
  }
  return out;
}

void draw_button(Img& img, int p) {
  const int style = p / 10 + 1, mount = (p % 10) / 2 + 1;
  const bool pressed = p % 2;
  if (mount == 5) {  // free-standing
    img.disc(5, 5, 4, pal::steel);
    img.disc(5, 5, 2.2, pressed ? rgb(60, 230, 60) : rgb(220, 40, 30));
    img.set(4, 4, pal::white);
    if (style == 2) img.vline(5, 0, 2, pal::grey_light);
    img.outline(pal::outline);
    return;
  }
  Img left(10, 10);
  draw_button_left(left, style, pressed);
  // Wall left (1), ceiling (2: a clockwise quarter turn), wall right (3), floor (4).
  const int turns[5] = {0, 1, 2, 3, 0};
  img = turned(left, turns[mount - 1]);
}

uint16_t arrow_colour(int p) {
  const uint16_t neutral_dim = rgb(110, 115, 120), neutral_lit = rgb(240, 245, 250);
  switch (p) {
    case 0: return rgb(70, 76, 86);
    case 1: return neutral_dim;
    case 2:
    case 3:
    case 4: return shade(pal::team_mid[p - 1], 0.55);
    case 5: return shade(pal::team_mid[0], 0.55);
    case 6: return pal::fire_yellow;
    case 7: return neutral_lit;
    default: return pal::team_light[p - 7];
  }
}

// Chevron pointing up in a 15 x 15 box.
void draw_arrow(Img& img, uint16_t c) {
  for (int i = 0; i <= 5; ++i) {
    img.set(7 - i, 4 + i, c);
    img.set(7 + i, 4 + i, c);
    img.set(7 - i, 5 + i, c);
    img.set(7 + i, 5 + i, c);
  }
  img.set(7, 6, c);
  img.outline(pal::outline);
}

// Fireball frames: t runs 0..1 over the explosion's life.
void draw_fireball(Img& img, double cx, double cy, double r, double t, Rng& rng) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      double d = std::hypot(x + 0.5 - cx, (y + 0.5 - cy) * 1.05) / r + noise(rng, 0.12);
      if (d > 1.0) continue;
      // Hot core early, smoke late.
      double heat = (1.0 - d) * (1.25 - t);
      uint16_t c;
      if (heat > 0.85)
        c = pal::fire_white;
      else if (heat > 0.6)
        c = pal::fire_yellow;
      else if (heat > 0.35)
        c = pal::orange;
      else if (heat > 0.15)
        c = rgb(200, 60, 20);
      else
        c = mix(rgb(110, 50, 30), rgb(70, 66, 64), std::min(1.0, t * 1.3));
      img.set(x, y, c);
    }
}

}  // namespace

void add_world_pictures(Registry& r) {
  for (int which = 1; which <= 3; ++which)
    r["block" + std::to_string(which)] = [which](Img& img, int i, Rng& rng) {
      draw_block(img, which, i / 16, i % 16, rng);
    };
  r["vorla_back1"] = [](Img& img, int i, Rng& rng) {
    draw_back_tile(img, i / BACK_TEXTURE_PATTERNS, i % BACK_TEXTURE_PATTERNS, rng);
  };
  r["doors"] = [](Img& img, int i, Rng&) { draw_door(img, i); };
  r["knopki"] = [](Img& img, int i, Rng&) { draw_button(img, i); };
  r["rog"] = [](Img& img, int, Rng&) {  // a small horn ornament
    const uint16_t ivory = rgb(235, 225, 190);
    for (int k = 0; k < 8; ++k) img.disc(2 + k * 0.6, 9 - k * 1.05, 1.8 - k * 0.18, ivory);
    img.set(7, 1, shade(ivory, 0.8));
    img.outline(pal::outline);
  };
  r["takep"] = [](Img& img, int i, Rng&) {
    const uint16_t c = i < 4 ? pal::team_mid[i] : rgb(230, 235, 240);
    img.fill(0, 7, 10, 3, pal::steel_dark);
    img.hline(1, 8, 7, pal::steel);
    img.fill(3, 5, 4, 2, c);
    img.set(4, 5, pal::white);
    img.hline(1, 8, 9, c);
    img.outline(pal::outline);
  };
  r["strelki"] = [](Img& img, int i, Rng&) { draw_arrow(img, arrow_colour(i)); };
  r["lllrrr"] = [](Img& img, int i, Rng&) {
    if (i < 8) {
      img.disc(5, 5, 2.2, rgb(40, 60, 95));
      img.set(4, 4, rgb(80, 110, 150));
      img.outline(pal::outline);
    } else {
      img.disc(5, 5, 3.6, rgb(40, 150, 220));
      img.disc(5, 5, 2.4, pal::cyan);
      img.disc(5, 5, 1.2, pal::white);
    }
  };
  r["jumps"] = [](Img& img, int, Rng&) {
    img.fill(0, 7, 10, 3, pal::steel_dark);
    for (int x = 0; x < 10; ++x) img.set(x, 8, (x / 2) % 2 ? pal::black : pal::fire_yellow);
    img.fill(1, 5, 8, 2, pal::orange);
    img.hline(2, 7, 5, pal::fire_yellow);
    img.outline(pal::outline);
  };
  for (int n = 1; n <= 7; ++n)  // on a floor: rises from the bottom edge
    r["b" + std::to_string(n)] = [n](Img& img, int, Rng& rng) {
      double t = (n - 1) / 6.0;
      double rad = 5 + 10 * std::sin(std::min(1.0, t * 1.6) * 1.5707963);
      draw_fireball(img, 15, 30 - rad * 0.85 - t * 4, rad, t, rng);
    };
  for (int n = 1; n <= 6; ++n)  // in the air: a round burst
    r["e" + std::to_string(n)] = [n](Img& img, int, Rng& rng) {
      double t = (n - 1) / 5.0;
      draw_fireball(img, 10, 10, 3.5 + 6.5 * std::sin(std::min(1.0, t * 1.5) * 1.5707963), t, rng);
    };
}

}  // namespace art
