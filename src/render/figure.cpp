/*
 * Draws one player from sprite parts at the camera position already in render, so the caller sets
 * the view first. The parts go from back to front: carried flags, back leg and arm, body, head,
 * front leg, weapon, front arm. Pose tables indexed by anim and the frame count move the parts,
 * while the aim turns the arms, head and weapon. The flags and the weapon do not depend on the
 * pose states that the body needs.
 */
#include "render/figure.h"

#include <algorithm>

#include "render/draw.h"
#include "render/state.h"
#include "sound/sound.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {

constexpr int breath[16] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0};
constexpr int squat[9] = {0, 1, 1, 2, 2, 3, 3, 2, 1};  // 1..8
constexpr int leg_front[21] = {-5, 0, 5, 10, 14, 18, 20, 17, 10, 6, 3, 0, -3, -6, -10, -17, -20, -18, -14, -10, -5};
// The same swing as leg_front, ten entries ahead: leg_back[0] equals leg_front[10], so the legs
// move against each other.
constexpr int leg_back[21] = {3, 0, -3, -6, -10, -17, -20, -18, -14, -10, -5, 0, 5, 10, 14, 18, 20, 17, 10, 6, 3};
constexpr int weapon_height[10] = {8, 7, 7, 7, 5, 6, 6, 8, 7, 7};

int R(double v) { return round_half_even(v); }

// True adds an "a" to the weapon's picture name. Weapons 2 to 5 therefore need such a picture for
// both facings, since a missing name draws nothing.
bool firing_frame(const TPlayer& pl) {
  switch (pl.weapon) {
    case 5: return pl.spin > 20 && pl.spin % 2 == 0;
    case 2: return pl.cooldown > 17;
    case 3: return pl.cooldown > 29;
    case 4: return pl.cooldown > 1;
    default: return false;
  }
}

}  // namespace

int figure_armour_level(int team, int armour) {
  // Integer division cuts towards zero, so armour 2 to 100 gives level 1, 101 gives 2 and 151
  // gives 3.
  if (team != 0 || armour <= 1) return 0;
  // Only three armoured bodies exist: more than 200 points shows the third.
  return std::min((armour - 51) / 50 + 1, 3);
}

void draw_player(int p) {
  if (p < 0 || p > MAX_PLAYER_SLOTS) return;
  const TPlayer& pl = world.players[p];
  const int cam_x = render.camera_x, cam_y = render.camera_y;
  const int f = pl.facing;
  const int fb = f == 1 ? 0 : 1;
  const int t = std::clamp(pl.team, 0, 3);
  const int a = angle256(pl.aim) - 64;  // the rotation is taken modulo 256
  const int B = breath[world.frame_count & 15];
  // Poses outside the tables' ranges use their nearest entry.
  const int S = squat[std::clamp(pl.anim, 1, 8)];
  const int leg = std::clamp(pl.anim, 0, 20);
  const int L = figure_armour_level(t, pl.armour);
  const int X0 = R(pl.x) - cam_x, Y0 = R(pl.y) - cam_y;
  const int st = pl.state;
  const bool figure = st == ST_STANDING || st == ST_TAKING_OFF || st == ST_AIRBORNE || st == ST_WALKING;
  // Two patterns per team, facing right and then left: team 2 facing left is 1 + 4 = 5. Armoured
  // bodies use the same layout by level.
  const int part = fb + 2 * t;

  for (int k = 1; k <= NUM_TEAMS; ++k) {
    const TTeamFlag& flag = world.team_flags[k];
    if (flag.present && flag.carrier == p)
      draw_picture(Target::screen, "flag_nes", fb + 2 * (k - 1), X0 - 10 - 10 * f, Y0 - 33);
  }

  if (figure) {
    auto leg_angle = [&](const int* table) {
      // In the air both legs swing with the vertical speed instead of the tables: facing right, vy
      // = -3 turns them by 15.
      if (st == ST_AIRBORNE) return -R(f * pl.vy * 5);
      if (st == ST_TAKING_OFF) return 0;
      return table[leg] * f;
    };
    const int leg_y = R(pl.y + 15) - 22 - cam_y;
    // back leg, back arm
    draw_picture_rotated(Target::screen, "t_lapka2", part, X0 + 2 * f, leg_y, 8, 7, 0.5, 0, leg_angle(leg_back));
    // The pivot is the left edge when facing right and 0.83 of the width when facing left, so the
    // arm turns about its rear end.
    draw_picture_rotated(Target::screen, "t_lapka", part, R(pl.x + 10 * f) - cam_x - 8 * f + (B / 2) * f,
                         R(pl.y + 5) - 22 - cam_y, 8, 7, fb / 1.2, 0.5, a * f);
    // body
    const char* body = L == 0 ? "t_spina2" : "newbrons";
    const int body_pattern = L == 0 ? part : fb + 2 * (L - 1);
    Rect r;
    if (st == ST_STANDING) {
      // Breathing widens the body unevenly, from 13 pixels at B = 0 to 16 at B = 2.
      r = {X0 - 7 - B / 2, Y0 - 22, X0 + 6 + B, Y0 - 2};
    } else if (st == ST_TAKING_OFF) {
      // Body, head and weapon sink by S while leg_y stays, which makes the crouch before a jump.
      int Ys = R(pl.y + S) - cam_y;
      r = {X0 - 7, Ys - 22, X0 + 8, Ys - 2};
    } else {
      r = {X0 - 7, Y0 - 22, X0 + 8, Y0 - 2};
    }
    draw_picture_stretched(Target::screen, body, body_pattern, r);
    // head
    int hx = R(pl.x + 2 * f) - cam_x, hy = R(pl.y - 20) - cam_y;
    if (st == ST_STANDING) hx -= f;
    if (st == ST_WALKING) hy += 1;
    if (st == ST_AIRBORNE) hy = R(pl.y - 20 + S) - cam_y;
    if (st == ST_TAKING_OFF) {
      hx = R(pl.x + 2 * f + S * f) - cam_x;
      hy = R(pl.y - 20 + S) - cam_y;
    }
    draw_picture_rotated(Target::screen, "t_golova", fb, hx, hy, 11, 15, 0.5 - 0.2 * f, 1.0, a * f);
    // front leg
    draw_picture_rotated(Target::screen, "t_lapka2", part, X0 - 3 * f, leg_y, 8, 7, 0.5, 0, leg_angle(leg_front));
    // footsteps of this machine's own player
    if (p == world.local_player) {
      const TPlayerInput& in = world.player_inputs[p];
      // leg_front is 0 at entries 1 and 11, so a walk cycle has two steps.
      bool step = st == ST_WALKING ? leg_front[leg] == 0 && !pl.airborne && (in[IN_RIGHT] || in[IN_LEFT])
                                   : st == ST_TAKING_OFF && pl.anim == 2;
      if (step) play_sound("ttop", 0, 0);
    }
  }

  // weapon
  if (pl.weapon >= 0 && pl.weapon <= 9) {
    PictureName name(f == 1 ? "w" : "ww", pl.weapon, firing_frame(pl) ? "a" : "");
    int d = (pl.weapon == 2 || pl.weapon == 3) ? 4 : pl.weapon == 8 ? 3 : 2;
    int wy = R(pl.y - 17) - cam_y + (st == ST_TAKING_OFF ? S : 0);
    draw_picture_rotated(Target::screen, name, 0, X0 + d * f, wy, 30, weapon_height[pl.weapon], 0.5, 0.5,
                         f == 1 ? a : -a);
  }

  // front arm
  if (st <= ST_WALKING) {
    int ax = R(pl.x + 8 * f) - cam_x - 8 * f + (st == ST_WALKING ? 0 : (B / 2) * f);
    draw_picture_rotated(Target::screen, "t_lapka", part, ax, R(pl.y + 5) - 19 - cam_y, 8, 7, fb / 1.2, 0.5, a * f);
  }
}
