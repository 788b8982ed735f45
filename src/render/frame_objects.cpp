/*
 * Paints the map objects of one view by subtracting the camera position from map positions, and
 * leaves particles behind projectiles. apply_door_states turns the view's door states into opening
 * and direction, which draw_doors then reads, so it has to run first. Whether an item shows comes
 * from the view, while the place of a map item comes from world. Tables are 1-based and loop
 * counts are capped by their MAX_ constants. Drawing also changes state: the power-up animation
 * counters and the fresh mark of a rail beam.
 */
#include "render/frame_objects.h"

#include <algorithm>
#include <cmath>

#include "level/state.h"
#include "render/draw.h"
#include "render/effects.h"
#include "render/state.h"
#include "render/view.h"
#include "render/world_view.h"
#include "world/doors.h"
#include "world/numerics.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
// Indexed by armour class 1..3; entry 0 would end the picture name early, so callers must check
// the class first.
constexpr char armor_letters[4] = {0, 'g', 'y', 'r'};
constexpr int bonus_anim[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1};

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int R(double v) { return round_half_even(v); }

// A weapon lying on the map: "ws" + w for weapons 4 and 6, "w" + w otherwise.
PictureName lying_weapon(int w) { return PictureName(w == 4 || w == 6 ? "ws" : "w", w); }

// anim belongs to the caller and moves on even frames while the power-up is on screen, so one
// cycle of 16 steps takes 32 frames.
void draw_powerup(const TPowerUp& pu, int& anim, const char* name) {
  if (!is_on_screen(pu.x, pu.y)) return;
  if (world.frame_count % 2 == 0) {
    anim += 1;
    if (anim >= 17) anim = 1;
  }
  // Entry 0 of bonus_anim would give picture -1 below. With 1..16 the pictures run 0..7 and back
  // to 0.
  anim = std::clamp(anim, 1, 16);
  draw_picture(Target::screen, name, bonus_anim[anim] - 1, pu.x - 7 - render.camera_x, pu.y - 7 - render.camera_y);
}

// Lays about one particle per pixel of the beam, turning 20 degrees each time, so 18 particles
// make one winding.
void rail_spiral(int x1, int y1, int x2, int y2) {
  const double ex = x2 - x1, ey = y2 - y1;
  // At least 1, because a beam of zero length would otherwise divide by zero below.
  const int n = std::max(R(std::sqrt(ex * ex + ey * ey)), 1);
  int g = random_int(360);
  for (int j = 1; j <= n; ++j) {
    g += 20;
    if (g > 360) g -= 360;
    const double dx = ex * j / n, dy = ey * j / n;
    const double c = std::cos(g * kDeg);
    // (-dy, dx) is at right angles to the beam. It grows with j, so the sideways push rises from
    // almost 0 at the first point to about 1/3.5 at the second, and the spiral widens.
    const double vx = c * -dy / (3.5 * n), vy = c * dx / (3.5 * n);
    // The sine runs a quarter turn apart from the cosine above and is mapped to 0..1, which gives
    // the particles of one winding different strengths.
    const double s = std::min((std::sin(g * kDeg) + 1) / 2, 1.0);
    add_particle(32, 1, 255, x1 + dx + 5 * vx, y1 + dy + 5 * vy, vx / 1.3, vy / 1.3, 0, 0, -5, s / 2.5, s / 2.5, s, 0);
  }
}

}  // namespace

// The door states of the world view: what a client or a replay was sent.
void apply_door_states() {
  // Resting states set opening outright, in pixels at 10 per cell. Moving states set just the
  // direction and keep the current opening, so the movement goes on from where it stands.
  for (int k = 1; k <= std::min(level.door_count, MAX_DOORS); ++k) {
    TDoor& d = level.doors[k];
    switch (door_view_state(k)) {
      case DOOR_CLOSED: d.opening = 0; break;
      case DOOR_OPEN: d.opening = d.length * 10; break;
      case DOOR_OPENING: d.direction = 1; break;
      case DOOR_CLOSING: d.direction = -1; break;
      default: break;
    }
  }
}

void draw_doors() {
  for (int k = 1; k <= std::min(level.door_count, MAX_DOORS); ++k) {
    const TDoor& d = level.doors[k];
    // Its cells follow it only while it is seen (advance_drawn_frame).
    if (d.length == 0 || !is_on_screen(10 * d.x, 10 * d.y)) continue;
    for (int j = 1; j <= d.length; ++j) {
      // The door opens from its last cell upwards. With length 3 and opening 15, v is 15, 5 and -5
      // for cells 3, 2 and 1, giving patterns 10 (fully open), 5 (moving) and 16 (not reached yet,
      // but following the movement).
      const int v = d.opening - (d.length - j) * 10;
      const int pattern = v >= 10 ? 10 : v <= 0 ? d.opening % 10 + 11 : d.opening % 10;
      draw_picture(Target::screen, "doors", pattern, 10 * d.x - render.camera_x,
                   10 * d.y + 10 * (j - 1) - render.camera_y);
    }
  }
}

void draw_buttons() {
  for (int k = 1; k <= std::min(level.button_count, MAX_BUTTONS); ++k) {
    const TButton& b = level.buttons[k];
    if (!is_on_screen(10 * b.x, 10 * b.y)) continue;
    // Ten pictures per style, two per mount, the pressed one second: style 2, mount 3, pressed
    // gives 10 + 4 + 1 = 15.
    const int pattern = (b.style - 1) * 10 + (b.mount - 1) * 2 + (view.button_pressed[k] ? 1 : 0);
    draw_picture(Target::screen, "knopki", pattern, 10 * b.x - render.camera_x, 10 * b.y - render.camera_y);
  }
}

void draw_items() {
  const int cx = render.camera_x, cy = render.camera_y, fc = world.frame_count;
  for (int k = 1; k <= std::min(view.dropped_view_count, MAX_DROPPED_WEAPONS); ++k) {
    const TDroppedView& d = view.dropped_view[k];
    if (is_on_screen(d.x, d.y)) draw_picture(Target::screen, lying_weapon(d.kind), 0, d.x - 15 - cx, d.y - 4 - cy);
  }
  for (int k = 1; k <= std::min(world.weapon_item_count, MAX_ITEMS); ++k) {
    const TWeaponItem& it = world.weapon_items[k];
    if (view.view_weapon_present[k] && is_on_screen(it.x, it.y))
      draw_picture(Target::screen, lying_weapon(it.weapon), 0, it.x - 15 - cx, it.y - 4 - cy);
  }
  for (int k = 1; k <= std::min(world.ammo_item_count, MAX_ITEMS); ++k) {
    const TAmmoItem& it = world.ammo_items[k];
    if (!view.view_ammo_present[k] || !is_on_screen(it.x, it.y)) continue;
    // k * 20 keeps neighbouring items out of step. The factor 4 in the sine below makes four
    // vertical swings during one sideways swing.
    const int ph = (k * 20 + fc) % 255;  // 255, not 256
    draw_picture(Target::screen, PictureName("ammo", it.slot), 0, R(6 * cos256(ph)) + it.x - 7 - cx,
                 R(5 * sin256(4 * ph) + it.y) - cy - 15);
  }
  for (int k = 1; k <= std::min(world.armor_item_count, MAX_ITEMS); ++k) {
    const TArmorItem& it = world.armor_items[k];
    // The class is checked before armor_letters is indexed with it.
    if (!view.view_armor_present[k] || it.armor_class < 1 || it.armor_class > 3 || !is_on_screen(it.x, it.y)) continue;
    // The extra 110 sets armour apart from the ammo item of the same index.
    const int ph = (k * 20 + fc + 110) % 255;
    const char name[6] = {'b', 'r', 'o', 'n', armor_letters[it.armor_class], 0};
    draw_picture(Target::screen, name, 0, it.x - 7 - cx, R(5 * sin256(4 * ph) + it.y) - cy - 13);
  }
  // The value selects the picture and also its offset: 25 is drawn 12 pixels left of the item's
  // point and 25 above it.
  for (int k = 1; k <= std::min(world.health_item_count, MAX_ITEMS); ++k) {
    const THealthItem& it = world.health_items[k];
    if (view.view_health_present[k] && is_on_screen(it.x, it.y))
      draw_picture(Target::screen, PictureName("meds", it.value), 0, it.x - it.value / 2 - cx, it.y - it.value - cy);
  }
  if (view.quad_present) draw_powerup(world.quad, render.quad_anim, "quad");
  if (view.god_present) draw_powerup(world.god, render.god_anim, "god");
}

// Normally blue is 0 up to a cooldown of 30 and full from 81. An owner outside the slots is
// clamped, so the lookup stays in the table.
int rail_blue(int owner, bool sheep_rails) {
  const int cooldown = world.players[std::clamp(owner, 0, MAX_PLAYER_SLOTS)].cooldown;
  if (!sheep_rails) return std::clamp((cooldown - 30) * 5, 0, 255);
  // The steps below build on each other, so their order matters: level 9 gets 25 and 48, while
  // level 10 and a running jango_timer replace the sum with 48, a steady blue of (48 - 14) * 5 =
  // 170.
  int v = std::min(cooldown, 65);
  const int r = world.upgrade_levels[UP_RELOAD];
  if (r == 3) v += 20;
  if (r > 3) v += 25;
  if (r > 8) v += 48;
  if (r == 10) v = 48;
  if (world.jango_timer > 0) v = 48;
  return std::clamp((v - 14) * 5, 0, 255);
}

void draw_projectiles(bool spawn_particles, bool sheep_rails) {
  const int cx = render.camera_x, cy = render.camera_y;
  for (int k = 1; k <= std::min(view.bolt_view.count, MAX_BOLTS); ++k) {
    const TViewShot& b = view.bolt_view.e[k];
    if (is_on_screen(b.x, b.y))
      draw_picture_rotated(Target::screen, "hh", 0, b.x - cx, b.y - cy, 6, 2, 0.5, 0.5, b.angle);
  }
  for (int k = 1; k <= std::min(view.rocket_view.count, MAX_ROCKETS); ++k) {
    const TViewShot& r = view.rocket_view.e[k];
    if (is_on_screen(r.x, r.y))
      draw_picture_rotated(Target::screen, "rll", 0, r.x - cx, r.y - cy, 10, 6, 0.5, 0.5, r.angle);
    if (!spawn_particles) continue;
    for (int i = 0; i < 5; ++i) {  // smoke, on screen or not
      // Angles count 256 to the turn, so 64 becomes 90 degrees, with a spread of about 30 degrees
      // either way. The minus signs below send the smoke backwards, starting 5 pixels behind the
      // rocket.
      const double b = (r.angle * 360.0 / 256 + random_int(600) / 10.0 - 30) * kDeg;
      const double vx = -std::cos(b) / 2, vy = -std::sin(b) / 2;
      add_particle(5, 1, 170, r.x + R(10 * vx), r.y + R(10 * vy), vx, vy, 0, 0, -30, 1.5, 0.7, 0.4, 0);
    }
  }
  for (int k = 1; k <= std::min(view.grenade_view.count, MAX_GRENADES); ++k) {
    const TViewGrenade& g = view.grenade_view.e[k];
    if (is_on_screen(g.x, g.y))
      draw_picture_rotated(Target::screen, "granade", 0, g.x - cx, g.y - cy, 10, 4, 0.5, 0.5, g.angle);
  }
  // Taken after the last picture of this function and released at its end; between the two there
  // are just lines and new particles.
  Canvas& c = back_buffer().canvas();
  for (int k = 1; k <= std::min(view.rail_view.count, MAX_VIEW_RAILS); ++k) {
    TViewRail& rail = view.rail_view.e[k];
    // The colour fades with the shooter's cooldown; its blue stays a channel value.
    c.pen_color = rgb(40, 0, rail_blue(rail.owner, sheep_rails));
    // Drawn without a screen test, since a beam can cross the view with both ends outside it.
    c.line(rail.x2 - cx, rail.y2 - cy, rail.x1 - cx, rail.y1 - cy);
    // A beam gets its spiral once. A pass without particles leaves fresh set, so a later pass with
    // them can still spawn it.
    if (rail.fresh && spawn_particles) {
      rail.fresh = false;
      rail_spiral(rail.x1, rail.y1, rail.x2, rail.y2);
    }
  }
  for (int k = 1; k <= std::min(view.blaster_view.count, MAX_BLASTER_SHOTS); ++k) {
    const TViewShot& s = view.blaster_view.e[k];
    if (!spawn_particles || !is_on_screen(s.x, s.y)) continue;
    // Blaster shots have no picture here and show through these particles alone, which scatter
    // about 5 of 256 angle units around the flight direction.
    const int b = R(random_int(1000) / 100.0 + s.angle - 5);
    add_particle(20, 1, 170, s.x, s.y, 5 * cos256(b), 5 * sin256(b), -cos256(s.angle) / 3, -sin256(s.angle) / 3, -5,
                 1.5, 1.0, 0.2, 0);
  }
  for (int k = 1; k <= std::min(view.bfg_view.count, MAX_BFG_BALLS); ++k) {
    const TViewBfg& ball = view.bfg_view.e[k];
    if (!is_on_screen(ball.x, ball.y)) continue;
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
      // One flag per player slot; the bolt ends 17 pixels above that player's position.
      if (!ball.lightning[p]) continue;
      const TPlayer& pl = world.players[p];
      c.pen_color = rgb(0, random_int(150) + 100, 0);
      c.line(R(pl.x) - cx, R(pl.y - 17) - cy, ball.x - cx, ball.y - cy);
    }
    if (!spawn_particles) continue;
    for (int i = 0; i < 5; ++i) {
      // Separate statements fix the order of the two random draws; as arguments of one call their
      // order would be open in C++.
      const int ox = random_int(5) - 2;
      const int oy = random_int(5) - 2;
      const double a = random_int(360) * kDeg;
      add_particle(10, 1, 150, ball.x + ox, ball.y + oy, std::cos(a), std::sin(a), -std::cos(a) / 13, -std::sin(a) / 13,
                   -13, 0.8, 1.3, 0.2, 0);
    }
  }
  c.release();
}
