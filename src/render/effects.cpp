#include "render/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "level/state.h"
#include "render/draw.h"
#include "render/state.h"
#include "render/view.h"
#include "sound/sound.h"
#include "world/explosions.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr int dir8_dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int dir8_dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr TColor kCasingDark = rgb(150, 130, 130);
constexpr TColor kCasingLight = rgb(200, 170, 170);

int R(double v) { return round_half_even(v); }

bool solid_at(double x, double y) {
  int c = cell_open(R(x) / CELL, R(y) / CELL);
  return c == CELL_FLOOR || c == CELL_WALL;
}

// Runs `draw` once in the one view, or once in each half of the split screen
// (each is_on_screen test there loads that half's camera).
template <typename Draw>
void in_views(bool split, Draw draw) {
  if (!split) {
    draw();
    return;
  }
  for (int v = 1; v <= 2; ++v) {
    render.current_view = v;
    draw();
  }
}

void particles_step(bool split) {
  for (int i = 1; i <= MAX_PARTICLES; ++i) {
    TParticle& p = render.particles[i];
    if (!p.active) continue;
    p.vx += p.ax;
    p.vy += p.ay;
    p.x += p.vx;
    p.y += p.vy;
    p.intensity += p.delta;
    p.life -= p.decay;
    if (p.life <= 0) {
      p.active = false;  // still drawn in this frame
      render.particle_free_from = std::min(render.particle_free_from, i);
    }
    if (p.kind != 0) continue;
    int x = R(p.x), y = R(p.y);
    TColor colour = rgb(R(p.intensity * p.red) & 255, R(p.intensity * p.green) & 255,
                          R(p.intensity * p.blue) & 255);
    in_views(split, [&] {
      if (is_on_screen(x, y)) screen_pixel(x - render.camera_x, y - render.camera_y, colour);
    });
  }
}

// Every slot of the pool is stepped: a drop placed above slot 100 falls and
// is freed like any other.
void blood_step(bool split) {
  for (int i = 1; i <= MAX_BLOOD_DROPS; ++i) {
    TSpark& s = render.sparks[i];
    if (!s.active) continue;
    s.x += s.vx;
    if (s.life > 0) s.life -= 1;
    s.y += s.vy;
    s.vy += 0.03;
    TColor colour = s.life & 255;  // pure red of level life
    if (!split) {
      screen_pixel(R(s.x - render.camera_x), R(s.y - render.camera_y), colour);  // the canvas clips
    } else {
      in_views(true, [&] {
        if (is_on_screen(R(s.x), R(s.y)))
          screen_pixel(R(s.x - render.camera_x), R(s.y - render.camera_y), colour);
      });
    }
    if (solid_at(s.x, s.y) || s.life == 0) {
      s.active = false;
      render.blood_free_from = std::min(render.blood_free_from, i);
    }
  }
}

void casing_pixels(bool on_map, int X, int Y, int f, int ox, int oy) {
  auto put = on_map ? map_pixel : screen_pixel;
  put(X - ox, Y - oy, kCasingDark);
  put(X + dir8_dx[f] - ox, Y + dir8_dy[f] - oy, kCasingDark);
  put(X + dir8_dx[(f + 4) % 8] - ox, Y + dir8_dy[(f + 4) % 8] - oy, kCasingLight);
}

void casings_step(bool split) {
  for (int i = 1; i <= MAX_CASINGS; ++i) {
    TCasing& c = render.casings[i];
    if (!c.active) continue;
    c.frame += c.spin;
    if (c.frame >= 8) c.frame = 0;
    if (c.frame < 0) c.frame = 7;
    c.x += c.vx;
    c.y += c.vy;
    c.vy += 0.04;
    if (c.vy > 4.0) c.vy = 4.0;
    int X = R(c.x), Y = R(c.y);
    if (solid_at(c.x, c.y)) {
      c.active = false;
      casing_pixels(true, X, Y, c.frame, 0, 0);  // comes to rest in the level picture
    }
    in_views(split, [&] {
      if (is_on_screen(X, Y)) casing_pixels(false, X, Y, c.frame, render.camera_x, render.camera_y);
    });
  }
}

void gibs_step(bool split) {
  for (int i = 1; i <= MAX_GIBS; ++i) {
    TGib& g = render.gibs[i];
    if (!g.active) continue;
    g.spin += g.vx < 0 ? -3 : 3;
    g.x += g.vx;
    g.y += g.vy;
    g.vy += 0.1;
    if (g.vy > 4.9) g.vy = 4.9;
    int image = g.image < 1 || g.image > 4 ? 1 : g.image;
    PictureName pic("k", image);
    if (solid_at(g.x, g.y)) {
      if (std::fabs(g.vx) + std::fabs(g.vy) < 0.45) {
        g.active = false;
        draw_picture_rotated(Target::map, pic, 0, R(g.x), R(g.y), 10, 10, 0.5, 0.5, g.spin);
      }
      g.vy = -std::fabs(g.vy / 1.5);
      g.vx = g.vx / 1.5;
    }
    in_views(split, [&] {
      if (is_on_screen(R(g.x), R(g.y)))
        draw_picture_rotated(Target::screen, pic, 0, R(g.x - render.camera_x), R(g.y - render.camera_y), 10, 10, 0.5,
                     0.5, g.spin);
    });
  }
}

}  // namespace

void add_particle(int life, int decay, int intensity, double x, double y, double vx, double vy, double ax,
                  double ay, int delta, double red, double green, double blue, int kind) {
  int i = std::clamp(render.particle_free_from, 1, MAX_PARTICLES);
  while (i < MAX_PARTICLES && render.particles[i].active) ++i;
  render.particle_free_from = i + 1;
  TParticle& p = render.particles[i];
  p = TParticle{x, y, vx, vy, ax, ay, kind, intensity, delta, life, decay, true, red, green, blue};
}

void update_particles() { particles_step(false); }
void update_particles_split() { particles_step(true); }

void spawn_blood_particle(int dir, double x, double y) {
  int i = std::clamp(render.blood_free_from, 1, MAX_BLOOD_DROPS);
  while (i < MAX_BLOOD_DROPS && render.sparks[i].active) ++i;
  render.blood_free_from = i + 1;
  TSpark& s = render.sparks[i];
  s.x = x;
  s.y = y;
  s.vy = -random_int(300) / 500.0;
  s.vx = random_int(500) / 1000.0 * dir;
  s.life = random_int(200) + 55;
  s.active = true;
}

void update_blood_drops() { blood_step(false); }
void update_blood_drops_split() { blood_step(true); }

void spawn_casing(int p, double x, double y) {
  const TPlayer& pl = world.players[p < 0 || p > MAX_PLAYER_SLOTS ? 0 : p];
  int i = 1;
  while (i < MAX_CASINGS && render.casings[i].active) ++i;
  TCasing& c = render.casings[i];
  c.x = x;
  c.y = y;
  c.vy = -random_int(600) / 1000.0;
  c.vx = -random_int(900) / 1000.0 * pl.facing;
  c.spin = -pl.facing;
  c.frame = 0;
  c.active = true;
}

void update_casings() { casings_step(false); }
void update_casings_split() { casings_step(true); }

void spawn_gibs(int p) {
  const TPlayer& pl = world.players[p < 0 || p > MAX_PLAYER_SLOTS ? 0 : p];
  render.gib_count = 6;
  int i = 1, placed = 0;
  do {
    while (i < MAX_GIBS && render.gibs[i].active) ++i;
    TGib& g = render.gibs[i];
    g.x = pl.x + random_int(5) - 2;
    g.y = pl.y + random_int(5) - 2;
    g.vx = std::cos(random_int(360) * kDeg) * 1.2;
    g.vy = -std::fabs(std::sin(random_int(360) * kDeg)) * 1.2;
    g.spin = 0;
    g.image = random_int(4) + 1;
    g.active = true;
    ++placed;
  } while (i != MAX_GIBS && placed != render.gib_count);
}

void update_gibs() { gibs_step(false); }
void update_gibs_split() { gibs_step(true); }

void spawn_quad_aura() {
  const TPowerUp& quad = world.quad;
  if (!quad.held || quad.holder <= 0 || quad.holder > MAX_PLAYER_SLOTS) return;
  const TPlayer& P = world.players[quad.holder];
  for (int n = 0; n < 3; ++n) {
    const double a = random_int(360) * kDeg;
    const int r = random_int(13) + 3;
    add_particle(10, 1, 255, P.x + 5 + r * std::cos(a), P.y - 15 + r * std::sin(a), std::cos(a + 90 * kDeg) * r / 10,
                 std::sin(a + 90 * kDeg) * r / 10, 0, 0, -10, 0.66, 0.66, 1.0, 0);
  }
}

void play_effect(int kind, int angle, int x, int y, int param) {
  if (kind == 1 || kind == 3) {
    const bool big = kind == 3;
    const double red = big ? 1.1 : 1, green = big ? 0.65 : 1, blue = big ? 0.2 : 1;
    for (int n = 0; n < (big ? 6 : 3); ++n) {
      const double a = (random_int(91) + angle - 45) * kDeg;  // counter-clockwise: 90 is up
      const double s = ((random_int(20) + (big ? 190 : 110)) / 100.0) / 2.5;
      const int life = random_int(6) + 5;
      add_particle(life, 1, 200, x, y, std::cos(a) * s, -std::sin(a) * s, 0, 0.05, -15, red, green, blue, 0);
      if (big) play_sound_at("w82", x, y);
    }
  } else if (kind == 2) {
    add_explosion(angle, param, x, y);
  }
}
