/*
 * Moves and draws the short-lived things of a frame: particles, blood drops, casings and gibs.
 * Particles live in render.particles and are moved here; the other three pools belong to the
 * world, whose advance functions move them just before they are drawn. The split versions move a
 * pool once and draw it in both halves. play_effect and spawn_quad_aura feed the particle pool
 * through add_particle, so sparks added before the frame's particle update show in that same
 * frame.
 */
#include "render/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "level/state.h"
#include "render/draw.h"
#include "render/state.h"
#include "render/view.h"
#include "sound/sound.h"
#include "world/debris.h"
#include "world/explosions.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
// Eight directions, clockwise on screen from the right, so entry (f + 4) % 8 is the opposite of f.
constexpr int dir8_dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int dir8_dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr TColor kCasingDark = rgb(150, 130, 130);
constexpr TColor kCasingLight = rgb(200, 170, 170);

int R(double v) { return round_half_even(v); }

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
      // Lowers the search start to the freed slot, so that add_particle finds it again.
      render.particle_free_from = std::min(render.particle_free_from, i);
    }
    // Particles of other kinds move and age but draw nothing.
    if (p.kind != 0) continue;
    int x = R(p.x), y = R(p.y);
    // The mask keeps the low byte, so a channel wraps instead of stopping at 255: 260 shows as 4.
    TColor colour = rgb(R(p.intensity * p.red) & 255, R(p.intensity * p.green) & 255, R(p.intensity * p.blue) & 255);
    in_views(split, [&] {
      if (is_on_screen(x, y)) screen_pixel(x - render.camera_x, y - render.camera_y, colour);
    });
  }
}

// The drops, casings and gibs the last advance marked as shown; a casing or
// gib that came to rest is stamped into the level picture first.
void blood_draw(bool split) {
  for (int i = 1; i <= MAX_BLOOD_DROPS; ++i) {
    const TSpark& s = world.sparks[i];
    if (!s.shown) continue;
    TColor colour = s.life & 255;  // pure red of level life
    if (!split) {
      screen_pixel(R(s.x - render.camera_x), R(s.y - render.camera_y), colour);  // the canvas clips
    } else {
      // The screen's edge clips nothing at the line between the halves, so here the test is
      // needed.
      in_views(true, [&] {
        if (is_on_screen(R(s.x), R(s.y))) screen_pixel(R(s.x - render.camera_x), R(s.y - render.camera_y), colour);
      });
    }
  }
}

// Three pixels in a row through (X, Y): frame 1 puts a dark one at (+1, +1) and the light one at
// (-1, -1). f indexes the direction tables, so it must be 0..7.
void casing_pixels(bool on_map, int X, int Y, int f, int ox, int oy) {
  auto put = on_map ? map_pixel : screen_pixel;
  put(X - ox, Y - oy, kCasingDark);
  put(X + dir8_dx[f] - ox, Y + dir8_dy[f] - oy, kCasingDark);
  put(X + dir8_dx[(f + 4) % 8] - ox, Y + dir8_dy[(f + 4) % 8] - oy, kCasingLight);
}

void casings_draw(bool split) {
  for (int i = 1; i <= MAX_CASINGS; ++i) {
    const TCasing& c = world.casings[i];
    if (!c.shown) continue;
    int X = R(c.x), Y = R(c.y);
    // Outside in_views, so the split screen stamps it once, whether or not a view shows it.
    if (c.landed) casing_pixels(true, X, Y, c.frame, 0, 0);
    in_views(split, [&] {
      if (is_on_screen(X, Y)) casing_pixels(false, X, Y, c.frame, render.camera_x, render.camera_y);
    });
  }
}

void gibs_draw(bool split) {
  for (int i = 1; i <= MAX_GIBS; ++i) {
    const TGib& g = world.gibs[i];
    if (!g.shown) continue;
    // An image number outside 1..4 falls back to "k1".
    int image = g.image < 1 || g.image > 4 ? 1 : g.image;
    PictureName pic("k", image);
    if (g.landed) draw_picture_rotated(Target::map, pic, 0, R(g.x), R(g.y), 10, 10, 0.5, 0.5, g.spin);
    in_views(split, [&] {
      if (is_on_screen(R(g.x), R(g.y)))
        draw_picture_rotated(Target::screen, pic, 0, R(g.x - render.camera_x), R(g.y - render.camera_y), 10, 10, 0.5,
                             0.5, g.spin);
    });
  }
}

}  // namespace

void add_particle(int life, int decay, int intensity, double x, double y, double vx, double vy, double ax, double ay,
                  int delta, double red, double green, double blue, int kind) {
  // Searches upwards from the lowest slot that may be free. With no free slot found the last one
  // is overwritten. The clamp is needed because the start becomes MAX_PARTICLES + 1 after the last
  // slot is used.
  int i = std::clamp(render.particle_free_from, 1, MAX_PARTICLES);
  while (i < MAX_PARTICLES && render.particles[i].active) ++i;
  render.particle_free_from = i + 1;
  TParticle& p = render.particles[i];
  // The values are not in parameter order: kind stands before intensity, and life and decay follow
  // delta.
  p = TParticle{x, y, vx, vy, ax, ay, kind, intensity, delta, life, decay, true, red, green, blue};
}

void update_particles() { particles_step(false); }
void update_particles_split() { particles_step(true); }

void update_blood_drops() {
  // The advance sets the shown marks that the drawing reads, so it comes first.
  advance_blood_drops();
  blood_draw(false);
}
void update_blood_drops_split() {
  advance_blood_drops();
  blood_draw(true);
}

void update_casings() {
  advance_casings();
  casings_draw(false);
}
void update_casings_split() {
  advance_casings();
  casings_draw(true);
}

void update_gibs() {
  advance_gibs();
  gibs_draw(false);
}
void update_gibs_split() {
  advance_gibs();
  gibs_draw(true);
}

void spawn_quad_aura() {
  const TPowerUp& quad = world.quad;
  if (!quad.held || quad.holder <= 0 || quad.holder > MAX_PLAYER_SLOTS) return;
  const TPlayer& P = world.players[quad.holder];
  for (int n = 0; n < 3; ++n) {
    const double a = random_int(360) * kDeg;
    const int r = random_int(13) + 3;
    // The velocity is at right angles to the radius, so the particles circle the body, at r = 10
    // by one pixel a frame. They last ten steps while the intensity falls from 255 to 155.
    add_particle(10, 1, 255, P.x + 5 + r * std::cos(a), P.y - 15 + r * std::sin(a), std::cos(a + 90 * kDeg) * r / 10,
                 std::sin(a + 90 * kDeg) * r / 10, 0, 0, -10, 0.66, 0.66, 1.0, 0);
  }
}

void play_effect(int kind, int angle, int x, int y, int param) {
  if (kind == 1 || kind == 3) {
    const bool big = kind == 3;
    const double red = big ? 1.1 : 1, green = big ? 0.65 : 1, blue = big ? 0.2 : 1;
    for (int n = 0; n < (big ? 6 : 3); ++n) {
      // Sparks spread about 45 degrees to either side of angle. The sine is negated below because
      // y grows downwards, and the 0.05 acceleration pulls them down.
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
