// The fighter's parts, flags and the sheep-mode creatures.
#include <cmath>

#include "graph/pictures.h"

namespace art {
namespace {

constexpr double PI = 3.14159265358979323846;

// Leg hanging from the hip (top centre), boot pointing right.
void draw_leg(Img& img, int team) {
  for (int y = 0; y <= 4; ++y) {
    img.set(2, y, pal::team_dark[team]);
    img.set(3, y, pal::team_light[team]);
    img.set(4, y, pal::team_mid[team]);
    img.set(5, y, pal::team_dark[team]);
  }
  const uint16_t boot = rgb(70, 45, 30), sole = rgb(30, 22, 18);
  img.hline(2, 6, 5, boot);
  img.set(3, 5, rgb(110, 75, 50));
  img.hline(1, 7, 6, sole);
}

// Arm from the shoulder (left middle) to the fist (right).
void draw_arm(Img& img, int team) {
  img.hline(0, 4, 2, pal::team_light[team]);
  img.hline(0, 4, 3, pal::team_mid[team]);
  img.hline(0, 4, 4, pal::team_dark[team]);
  img.fill(5, 1, 3, 5, pal::skin);
  img.set(5, 1, CLEAR);
  img.set(7, 1, CLEAR);
  img.set(5, 5, CLEAR);
  img.set(7, 5, CLEAR);
  img.vline(7, 2, 4, pal::skin_dark);
  img.hline(6, 6, 5, pal::skin_dark);
}

// Torso facing right: shoulders, shirt shaded from the lit front, belt, shorts.
void draw_torso(Img& img, uint16_t dark, uint16_t mid, uint16_t light, bool armour) {
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 15; ++x) {
      bool inside = x >= 1 && x <= 13;
      if (y == 0) inside = x >= 3 && x <= 11;
      if (y == 1) inside = x >= 2 && x <= 12;
      if (!inside) continue;
      uint16_t c = mid;
      if (x >= 9) c = light;
      if (x <= 3) c = dark;
      img.set(x, y, c);
    }
  // Outline ring.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 15; ++x)
      if (img.get(x, y) && (!img.get(x - 1, y) || !img.get(x + 1, y) || !img.get(x, y - 1)))
        img.set(x, y, pal::outline);
  if (armour) {
    // Chest plate with a sheen and rivets.
    img.fill(3, 3, 9, 9, mid);
    img.hline(4, 10, 2, light);
    img.vline(9, 4, 10, light);
    img.vline(10, 4, 9, pal::white);
    img.hline(3, 11, 12, dark);
    img.set(4, 4, dark);
    img.set(4, 10, dark);
    img.set(11, 4, dark);
    img.set(11, 10, dark);
    img.hline(5, 8, 7, dark);
  } else {
    img.vline(10, 3, 11, shade(light, 1.15));  // fold of the shirt
  }
  const uint16_t belt = rgb(70, 45, 30);
  img.hline(1, 13, 14, belt);
  img.hline(1, 13, 15, shade(belt, 0.7));
  img.fill(10, 14, 2, 2, pal::brass);
  for (int y = 16; y < 20; ++y) {
    img.set(1, y, pal::outline);
    img.set(13, y, pal::outline);
    for (int x = 2; x <= 12; ++x) img.set(x, y, x == 7 ? pal::outline : rgb(60, 60, 90));
  }
}

// Cartoon head facing right, neck at the bottom.
void draw_head(Img& img) {
  img.ellipse(1, 2, 10, 11, pal::skin);
  img.fill(4, 12, 4, 3, pal::skin_dark);
  // Hair and a short fringe.
  const uint16_t hair = rgb(90, 55, 30);
  img.hline(3, 8, 1, hair);
  img.hline(2, 9, 2, hair);
  img.hline(1, 8, 3, hair);
  img.hline(1, 4, 4, hair);
  img.set(1, 5, hair);
  // Ear, eye, nose and mouth on the facing side.
  img.set(4, 7, pal::skin_dark);
  img.set(4, 8, pal::skin_dark);
  img.fill(6, 5, 3, 3, pal::white);
  img.set(8, 6, pal::outline);
  img.set(8, 5, pal::outline);
  img.set(10, 8, pal::skin_dark);
  img.hline(7, 9, 10, rgb(150, 60, 50));
  img.outline(pal::outline);
  // The outline must not eat the neck's bottom row: keep it skin.
  img.hline(4, 7, 14, pal::skin_dark);
}

// A waving cloth between rows top..top+h, from x0 to x1, pole at the x0 side.
void draw_cloth(Img& img, int x0, int x1, int top, int h, int team, double phase, int dir) {
  const int len = std::abs(x1 - x0);
  for (int i = 0; i <= len; ++i) {
    int x = x0 + dir * i;
    double t = i / static_cast<double>(len);
    int dy = static_cast<int>(std::lround(std::sin(phase + t * 4.0) * 1.6 * t));
    for (int j = 0; j < h; ++j) {
      uint16_t c = j == 0 ? pal::team_light[team] : j == h - 1 ? pal::team_dark[team] : pal::team_mid[team];
      if (std::sin(phase + t * 4.0) > 0.6 && j > 0 && j < h - 1) c = pal::team_light[team];
      img.set(x, top + j + dy, c);
    }
  }
}

void draw_sheep_body(Img& img, int kind) {
  const uint16_t wool[4] = {rgb(240, 240, 232), rgb(250, 215, 80), rgb(235, 150, 150), rgb(110, 110, 120)};
  const uint16_t w = wool[kind], wd = shade(w, 0.78);
  const double bumps[][3] = {{6, 9, 5.5},  {11, 6, 5.5}, {17, 5, 6},    {23, 6, 5.5},
                             {28, 9, 5.5}, {10, 12, 5},  {17, 12, 5.5}, {24, 12, 5}};
  for (auto& b : bumps) img.disc(b[0], b[1], b[2], wd);
  for (auto& b : bumps) img.disc(b[0] - 0.6, b[1] - 0.6, b[2] - 1.2, w);
  img.outline(pal::outline);
  // Face towards the viewer.
  const uint16_t face = kind == 3 ? rgb(40, 40, 46) : rgb(70, 60, 60);
  img.ellipse(12, 6, 10, 10, face);
  img.fill(13, 8, 3, 3, pal::white);
  img.fill(18, 8, 3, 3, pal::white);
  img.set(14, 9, pal::outline);
  img.set(19, 9, pal::outline);
  img.hline(15, 18, 13, rgb(230, 150, 150));
  if (kind == 2) {  // biter: teeth
    img.set(15, 14, pal::white);
    img.set(18, 14, pal::white);
  }
  if (kind == 3) {  // bomber: lit fuse on top
    img.line(17, 2, 20, 0, rgb(160, 120, 60));
    img.set(21, 0, pal::fire_yellow);
    img.set(20, 1, pal::orange);
  }
  if (kind == 1) {  // bonus carrier: sparkles
    img.set(4, 4, pal::white);
    img.set(30, 5, pal::white);
    img.set(27, 2, pal::fire_white);
  }
  if (kind == 0) {  // shooter: angry brows
    img.line(13, 7, 15, 8, pal::outline);
    img.line(20, 7, 18, 8, pal::outline);
  }
}

void draw_sheep_wing(Img& img, int frame, bool right, int kind) {
  const uint16_t tip[4] = {rgb(200, 200, 215), rgb(240, 180, 40), rgb(220, 100, 100), rgb(80, 80, 90)};
  // A feathered leaf from its root on the body side, raised (-70 degrees)
  // through level down to lowered (+20 degrees) over the 12 frames.
  const double a = (-70.0 + frame * (90.0 / 11.0)) * PI / 180.0;
  const double rx = 2, ry = 10.5, len = 10.5;
  const double dx = std::cos(a), dy = std::sin(a), px = -dy, py = dx;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      double ux = x + 0.5 - rx, uy = y + 0.5 - ry;
      double u = (ux * dx + uy * dy) / len, v = ux * px + uy * py;
      if (u < 0 || u > 1) continue;
      double half = 3.6 * std::sin(PI * std::pow(u, 0.8)) + 0.6;
      if (v < -half * 0.6 || v > half) continue;  // fuller on the trailing side
      uint16_t c = u > 0.72 ? tip[kind] : pal::white;
      if (std::fmod(u * len, 3.0) < 0.7 && u > 0.2) c = shade(c, 0.82);  // feather lines
      img.set(x, y, c);
    }
  img.outline(pal::outline);
  if (!right) img.mirror_x();
}

void draw_sheep_leg(Img& img, int kind) {
  const uint16_t wool[4] = {rgb(240, 240, 232), rgb(250, 215, 80), rgb(235, 150, 150), rgb(110, 110, 120)};
  img.fill(4, 3, 2, 9, rgb(60, 50, 50));
  img.fill(3, 11, 4, 3, pal::black);
  img.ellipse(2, 0, 6, 4, wool[kind]);
  img.outline(pal::outline);
}

void draw_gib(Img& img, int n, Rng& rng) {
  switch (n) {
    case 1:  // bone with meat
      img.fill(2, 4, 6, 2, pal::white);
      img.disc(2, 4, 1.5, pal::white);
      img.disc(2, 6, 1.5, pal::white);
      img.disc(8, 4, 1.5, pal::white);
      img.disc(8, 6, 1.5, pal::white);
      img.ellipse(3, 3, 4, 4, pal::blood);
      break;
    case 2:  // chunk
      img.ellipse(1, 2, 8, 6, pal::blood);
      img.ellipse(2, 3, 4, 3, rgb(230, 80, 80));
      break;
    case 3:  // eyeball
      img.disc(5, 5, 3.5, pal::white);
      img.disc(6, 5, 1.6, rgb(60, 120, 200));
      img.set(6, 5, pal::outline);
      img.set(2, 7, pal::blood);
      img.set(3, 8, pal::blood);
      break;
    default:  // ragged shred
      for (int i = 0; i < 14; ++i) img.set(2 + rng.below(6), 2 + rng.below(6), pal::blood_dark);
      img.ellipse(2, 3, 6, 5, pal::blood_dark);
      img.set(4, 4, pal::blood);
      break;
  }
  img.outline(pal::blood_dark);
}

}  // namespace

void add_figure_pictures(Registry& r) {
  r["t_lapka2"] = [](Img& img, int i, Rng&) {
    draw_leg(img, i / 2);
    if (i % 2) img.mirror_x();
  };
  r["t_lapka"] = [](Img& img, int i, Rng&) {
    draw_arm(img, i / 2);
    if (i % 2) img.mirror_x();
  };
  r["t_spina2"] = [](Img& img, int i, Rng&) {
    int t = i / 2;
    draw_torso(img, pal::team_dark[t], pal::team_mid[t], pal::team_light[t], false);
    if (i % 2) img.mirror_x();
  };
  r["newbrons"] = [](Img& img, int i, Rng&) {
    // Armour levels 1..3 in the colours of the armour items: green, yellow, red.
    const uint16_t mid[3] = {rgb(70, 180, 80), rgb(235, 195, 45), rgb(215, 55, 45)};
    int l = i / 2;
    draw_torso(img, shade(mid[l], 0.6), mid[l], mix(mid[l], pal::white, 0.45), true);
    if (i % 2) img.mirror_x();
  };
  r["t_golova"] = [](Img& img, int i, Rng&) {
    draw_head(img);
    if (i % 2) img.mirror_x();
  };
  r["flag_nes"] = [](Img& img, int i, Rng&) {
    // Carried behind the back: pole near the body (right), cloth trailing left.
    int team = i / 2 + 1;
    img.vline(17, 0, 19, rgb(120, 90, 60));
    img.vline(18, 0, 19, rgb(80, 60, 40));
    img.set(17, 0, pal::brass);
    img.set(18, 0, pal::brass);
    draw_cloth(img, 16, 4, 1, 8, team, 1.0, -1);
    if (i % 2) img.mirror_x();
  };
  r["flags"] = [](Img& img, int i, Rng&) {
    int team = i / 8 + 1, a = i % 8;
    img.vline(1, 1, 19, rgb(120, 90, 60));
    img.vline(2, 1, 19, rgb(80, 60, 40));
    img.fill(1, 0, 2, 1, pal::brass);
    draw_cloth(img, 3, 13, 2, 8, team, a * (2 * PI / 8), 1);
  };
  r["dflags"] = [](Img& img, int i, Rng&) {
    int team = i + 1;
    img.fill(3, 0, 3, 1, pal::steel_dark);
    img.fill(1, 1, 12, 1, pal::team_light[team]);
    img.fill(0, 2, 14, 2, pal::steel_dark);
    img.hline(1, 12, 2, pal::team_mid[team]);
  };
  r["sheep1"] = [](Img& img, int i, Rng&) { draw_sheep_body(img, i); };
  r["sg1"] = [](Img& img, int i, Rng&) { draw_sheep_wing(img, i % 12, (i / 12) % 2 == 1, i / 24); };
  r["yvl1"] = [](Img& img, int i, Rng&) { draw_sheep_leg(img, i); };
  for (int n = 1; n <= 4; ++n) r["k" + std::to_string(n)] = [n](Img& img, int, Rng& rng) { draw_gib(img, n, rng); };
}

}  // namespace art
