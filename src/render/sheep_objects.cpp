// The sheep mode's creatures and bonus drops on screen (the world moves them).
#include "render/sheep_objects.h"

#include <cmath>
#include <numbers>

#include "platform/display.h"
#include "render/draw.h"
#include "render/state.h"
#include "render/view.h"
#include "world/numerics.h"
#include "world/sheep.h"
#include "world/state.h"

namespace {

int R(double v) { return round_half_even(v); }
double sin_deg(double d) { return std::sin(d * std::numbers::pi / 180.0); }

// A rotated sheep leg: angle from the swing phase in degrees.
void draw_leg(const TSheep& s, int dx, int dy, double swing) {
  // The sine keeps the tilt within 20 degrees either way and the facing mirrors it: swing 90 with
  // facing 1 gives -20.
  const int angle = R(20 * sin_deg(swing)) * -s.facing;
  draw_picture_rotated(Target::screen, "yvl1", s.kind, R(s.x - 20) + dx - render.camera_x,
                       R(s.y - render.camera_y) + dy, 10, 15, 0.5, 0.1, angle);
}

// The flap runs back and forth over 12 patterns: steps 0..22 less 11 give -11..11, whose absolute
// value falls from 11 to 0 and rises again. A facing takes 12 patterns and a kind 24, so step 0 of
// kind 1 with facing 1 gives 11 + 12 + 24 = 47.
int head_pattern(const TSheep& s, int slow) {
  const int row = s.facing == -1 ? 0 : 1;
  return std::abs((world.frame_count / slow + s.phase) % 23 - 11) + 12 * row + 24 * s.kind;
}

}  // namespace

// The camera is copied once before the loop, so a split view's camera must already be loaded when
// this is called.
void draw_bonuses() {
  Canvas& c = back_buffer().canvas();
  const int cx = render.camera_x, cy = render.camera_y;
  for (int i = 1; i <= MAX_BONUSES; ++i) {
    const TBonus& b = world.bonuses[i];
    if (!b.active) continue;
    c.brush_color = rgb(10, 40, 10);
    c.brush_clear = false;
    // A blink before it vanishes.
    c.pen_color = b.life < 50 && world.frame_count % 2 == 0 ? rgb(30, 250, 50) : rgb(20, 200, 40);
    c.ellipse(R(b.x - cx - 10), R(b.y - cy - 10), R(b.x - cx + 10), R(b.y - cy + 10));
    c.release();
    if (!is_on_screen(R(b.x), R(b.y))) continue;
    const int spin = std::abs(world.frame_count % 16 - 8);
    // A kind without a case here shows only its ring.
    switch (b.kind) {
      case BONUS_JANGO: draw_picture(Target::screen, "quad", spin, R(b.x - cx - 7), R(b.y - cy) - 6); break;
      case BONUS_UNDEAD: draw_picture(Target::screen, "god", spin, R(b.x - cx - 7), R(b.y - cy) - 6); break;
      case BONUS_HEALTH: draw_picture(Target::screen, "meds10", 0, R(b.x - cx - 4), R(b.y - cy) - 4); break;
      case BONUS_RAIL_AMMO: draw_picture(Target::screen, "ammo5", 0, R(b.x - cx - 8), R(b.y - cy) - 8); break;
    }
  }
  c.brush_clear = true;
}

// Call order is depth order: two legs and one wing go behind the body, the other wing and legs in
// front of it.
void draw_sheep() {
  for (int i = 1; i <= MAX_SHEEP; ++i) {
    const TSheep& s = world.sheep[i];
    // This test must come before the camera is read below, because in a split view is_on_screen
    // loads that view's camera.
    if (!s.active || !is_on_screen(R(s.x), R(s.y))) continue;
    const int cx = render.camera_x, cy = render.camera_y;
    const int f = s.facing;
    const double p = sheep_swing_deg(s, 6), q = sheep_swing_deg(s, 3);
    const int bob = R(11 * sin_deg(q));
    draw_leg(s, 17, 4, p);
    draw_leg(s, 29, 4, p - 25);
    draw_picture(Target::screen, "sg1", head_pattern(s, 2), R(s.x + 13 * f - 7) - cx, R(s.y - 4 - cy) + bob);
    draw_picture(Target::screen, "sheep1", s.kind, R(s.x - 17) - cx, R(s.y - 4) - cy);
    // This wing steps every 3 frames and the one behind every 2, so they drift out of step.
    draw_picture(Target::screen, "sg1", head_pattern(s, 3), R(s.x + 15 * f - 7) - cx, R(s.y - 4) - cy + bob);
    draw_leg(s, 13, 6, p);
    draw_leg(s, 25, 6, p - 25);
  }
}
