// Menu art: the backdrop, the main-screen picture, banners, cursor and the
// image buttons.
#include <algorithm>
#include <cmath>

#include "graph/pictures.h"

namespace art {
namespace {

constexpr double PI = 3.14159265358979323846;

// One pattern of another picture of the registry, drawn fresh.
Img pattern_of(const std::string& name, int index) {
  const PictureEntry* s = find_picture_entry(name);
  Img img(s->pattern_w, s->pattern_h);
  Rng rng(hash_name(name) ^ (static_cast<uint64_t>(index) * 0x100000001B3ull));
  registry().at(name)(img, index, rng);
  return img;
}

Img scaled(const Img& src, int k) {
  Img out(src.w * k, src.h * k);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.set(x, y, src.get(x / k, y / k));
  return out;
}

// Text in a gradient with a thick dark outline, centred on cx.
void title(Img& img, const std::string& text, int cx, int y, int size, uint16_t top, uint16_t bottom) {
  Coverage c;
  if (!text_coverage(text, size, true, c, nullptr)) return;
  const int x0 = cx - c.w / 2;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (dx * dx + dy * dy <= 5) draw_coverage(img, c, x0 + dx, y + dy + 1, pal::outline);
  for (int j = 0; j < c.h; ++j)
    for (int i = 0; i < c.w; ++i)
      if (uint8_t a = c.at(i, j)) img.blend(x0 + i, y + j, mix(top, bottom, j / static_cast<double>(c.h)), a / 255.0);
}

// A figure standing, facing right, on a 46 x 46 canvas (feet at row 44).
Img fighter(int team, int weapon) {
  Img fig(46, 46);
  const int X = 20, Y = 44;
  fig.paste(pattern_of("t_lapka2", 2 * team), X + 2 - 4, Y - 7);
  fig.paste(pattern_of("t_lapka", 2 * team), X + 2, Y - 17 - 3);
  fig.paste(pattern_of("t_spina2", 2 * team), X - 7, Y - 22);
  fig.paste(pattern_of("t_golova", 0), X - 3, Y - 35);
  fig.paste(pattern_of("t_lapka2", 2 * team), X - 3 - 4, Y - 7);
  Img gun = pattern_of("w" + std::to_string(weapon), 0);
  fig.paste(gun, X + 2 - 15, Y - 17 - gun.h / 2);
  fig.paste(pattern_of("t_lapka", 2 * team), X, Y - 14 - 3);
  return fig;
}

// A rounded key cap of size s with a frame colour.
void key_cap(Img& img, bool hover) {
  const int s = img.w;
  img.fill(1, 1, s - 2, s - 2, hover ? rgb(90, 40, 40) : rgb(40, 60, 50));
  img.hline(2, s - 3, 1, hover ? rgb(200, 90, 80) : rgb(90, 150, 110));
  img.frame(0, 0, s, s, hover ? rgb(230, 40, 30) : rgb(20, 160, 40));
  img.set(0, 0, CLEAR);
  img.set(s - 1, 0, CLEAR);
  img.set(0, s - 1, CLEAR);
  img.set(s - 1, s - 1, CLEAR);
}

void key_symbol(Img& img, int kind, uint16_t c) {
  switch (kind) {
    case 0:  // left
      for (int i = 0; i < 5; ++i) img.vline(5 + i, 10 - i, 10 + i, c);
      img.fill(10, 8, 5, 5, c);
      break;
    case 1:  // jump: a figure's arc upwards
      for (int i = 0; i < 5; ++i) img.hline(10 - i, 10 + i, 4 + i, c);
      img.fill(8, 9, 5, 3, c);
      img.hline(5, 15, 15, c);
      break;
    case 2:  // right
      for (int i = 0; i < 5; ++i) img.vline(15 - i, 10 - i, 10 + i, c);
      img.fill(6, 8, 5, 5, c);
      break;
    case 3:    // aim up: crosshair with an up arrow
    case 4: {  // aim down
      img.disc(10, 10, 4.5, c);
      img.disc(10, 10, 3.0, CLEAR);
      img.fill(9, 9, 3, 3, c);
      int dir = kind == 3 ? -1 : 1, tip = kind == 3 ? 2 : 17;
      for (int i = 0; i < 3; ++i) img.hline(10 - i, 10 + i, tip - dir * i, c);
      break;
    }
    case 5:  // fire: a bullet with a flash
      img.fill(5, 8, 7, 4, c);
      img.fill(12, 9, 2, 2, c);
      img.disc(15, 10, 2.5, pal::fire_yellow);
      break;
    default:  // next weapon: two arrows in a circle
      for (int a = 0; a < 300; a += 6) {
        double t = a * PI / 180;
        img.set(10 + static_cast<int>(std::lround(5.5 * std::cos(t))),
                10 + static_cast<int>(std::lround(5.5 * std::sin(t))), c);
      }
      img.hline(14, 17, 7, c);
      img.vline(17, 4, 7, c);
      break;
  }
}

}  // namespace

void add_menu_pictures(Registry& r) {
  r["menu_back"] = [](Img& img, int, Rng& rng) {
    for (int y = 0; y < 480; ++y) {
      uint16_t row = mix(rgb(28, 22, 52), rgb(6, 8, 14), y / 480.0);
      for (int x = 0; x < 640; ++x) img.set(x, y, row);
    }
    for (int k = 0; k < 120; ++k)  // distant specks
      img.set(rng.below(640), rng.below(300), rgb(70 + rng.below(60), 70 + rng.below(60), 110));
    // Silhouette of a level along the bottom: wall blocks and platforms.
    int h = 40;
    for (int x = 0; x < 640; x += 10) {
      h = std::clamp(h + (rng.below(3) - 1) * 10, 20, 70);
      for (int y = 480 - h; y < 480; ++y)
        for (int i = 0; i < 10; ++i) img.set(x + i, y, rgb(18, 20, 30));
      img.hline(x, x + 9, 480 - h, rgb(40, 44, 62));
    }
    for (int k = 0; k < 6; ++k) {
      int px = 40 + k * 100 + rng.below(30), py = 340 + rng.below(60);
      img.fill(px, py, 50, 4, rgb(34, 30, 40));
      img.hline(px, px + 49, py, rgb(70, 56, 44));
    }
    title(img, "ТУМИКИ", 320, 14, 52, pal::fire_yellow, pal::orange);
  };
  r["menutest"] = [](Img& img, int, Rng&) {
    // A glow, a flying sheep, a blast, and two fighters built from the game's
    // own parts facing off, all at three times their size.
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        double d = std::hypot((x - 115) / 118.0, (y - 150) / 152.0);
        if (d < 1.0) img.set(x, y, mix(rgb(70, 50, 110), rgb(20, 16, 36), d));
      }
    // Wings where the sheep drawing puts them: behind and in front of the body.
    img.paste(scaled(pattern_of("sg1", 12 + 2), 3), 60 + 23 * 3, 14);
    img.paste(scaled(pattern_of("sheep1", 3), 3), 60, 30);
    img.paste(scaled(pattern_of("sg1", 12 + 6), 3), 60 + 25 * 3, 30);
    img.paste(scaled(pattern_of("b4", 0), 3), 130, 96);
    Img red = fighter(1, 9), blue = fighter(2, 7);
    blue.mirror_x();
    img.paste(scaled(blue, 3), 92, 150);
    img.paste(scaled(red, 3), 0, 150);
    for (int x = 0; x < img.w; ++x)  // the floor they stand on
      for (int y = 284; y < 292; ++y)
        img.set(x, y, y == 284 ? rgb(200, 150, 90) : shade(rgb(176, 116, 62), 1.0 - (y - 284) * 0.05));
  };
  r["logos"] = [](Img& img, int i, Rng&) {
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 300; ++x) {
        bool inside = x >= 4 && x < 296 && y >= 4 && y < 76;
        if (!inside) continue;
        uint16_t c = mix(rgb(50, 30, 80), rgb(16, 12, 30), y / 80.0);
        if (x < 6 || x >= 294 || y < 6 || y >= 74) c = rgb(156, 99, 0);
        img.set(x, y, c);
      }
    if (i == 0) {
      title(img, "ТУМИКИ", 150, 12, 40, pal::fire_yellow, pal::orange);
    } else if (i == 1) {
      title(img, "NETWORK GAME", 150, 20, 30, pal::cyan, rgb(40, 120, 220));
    } else {
      title(img, "SHEEPS KILLER", 192, 24, 24, pal::white, rgb(220, 200, 160));
      img.paste(scaled(pattern_of("sg1", 12 + 3), 2), 10 + 23 * 2, 8);
      img.paste(scaled(pattern_of("sheep1", 0), 2), 10, 22);
      img.paste(scaled(pattern_of("sg1", 12 + 7), 2), 10 + 25 * 2, 20);
    }
  };
  r["cursor"] = [](Img& img, int, Rng&) {
    for (int y = 0; y < 13; ++y) img.hline(0, y * 7 / 12, y, pal::white);
    img.fill(3, 10, 3, 5, pal::white);
    img.outline(pal::outline);
  };
  r["btn"] = [](Img& img, int, Rng&) {
    img.frame(0, 0, 30, 30, pal::orange);
    img.frame(1, 1, 28, 28, pal::fire_yellow);
    img.frame(2, 2, 26, 26, pal::outline);
    title(img, "?", 15, 3, 18, pal::fire_yellow, pal::orange);
  };
  r["upr"] = [](Img& img, int i, Rng&) {
    bool hover = i >= 7;
    key_cap(img, hover);
    key_symbol(img, i % 7, hover ? pal::white : rgb(200, 240, 200));
  };
  for (int k = 1; k <= 2; ++k) {
    r["pg" + std::to_string(k)] = [k](Img& img, int, Rng&) {
      key_cap(img, k == 2);
      img.fill(5, 9, 10, 3, pal::white);
      img.fill(9, 5, 3, 10, pal::white);
    };
    r["mg" + std::to_string(k)] = [k](Img& img, int, Rng&) {
      key_cap(img, k == 2);
      img.fill(5, 9, 10, 3, pal::white);
    };
  }
}

}  // namespace art
