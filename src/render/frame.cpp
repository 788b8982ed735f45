/*
 * Draws one complete frame and advances what moves once per drawn frame. variation_of turns the
 * frame kind into a set of switches, and draw_frame runs one fixed sequence of steps that consults
 * them. For the split screen, per_view repeats a step with the camera of either half, using the
 * cameras that split_cameras computes and draw_layers then adjusts. The order of the steps
 * matters: the level layers cover the old screen, later steps draw on top, and several of them
 * paint into map_surface, which shows only when the next frame copies it.
 */
#include "render/frame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "level/state.h"
#include "platform/input.h"
#include "render/background.h"
#include "render/draw.h"
#include "render/effects.h"
#include "render/figure.h"
#include "render/frame_objects.h"
#include "render/hud.h"
#include "render/sheep_objects.h"
#include "render/state.h"
#include "render/text.h"
#include "render/view.h"
#include "sound/sound.h"
#include "world/drawn_frame.h"
#include "world/events.h"
#include "world/explosions.h"
#include "world/flags.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

int R(double v) { return round_half_even(v); }

// The defaults describe a plain frame with one view; variation_of switches on only what a kind
// adds.
struct Variation {
  bool split = false;                 // two views of 640 x 240
  bool two_players = false;           // crosshairs, fixed sound offsets, every effect played and emptied
  bool every_effect_on_host = false;  // network match and duel: slot 1 plays every effect entry
  bool empty_effects = false;         // the list is emptied right after it is played
  bool weapon_bar = false;
  bool waypoints = false;
  bool float_texts = false;
  bool chat = false;
  bool single = false;  // kind-1 explosions 2 rows lower; its own animation order
  bool sheep_objects = false;
  bool sheep = false;        // rail colours by upgrades; the power-up timers instead of floating texts
  bool feet_only = false;    // the network match tests only the feet point of a player
  bool name_labels = false;  // names of the players under the mouse (network match)
  ExplosionSplash splash = explosion_splash;
};

Variation variation_of(FrameKind kind) {
  Variation v;
  switch (kind) {
    case FrameKind::single: v.weapon_bar = v.waypoints = v.float_texts = v.single = v.sheep_objects = true; break;
    case FrameKind::sheep:
      v.weapon_bar = v.waypoints = v.sheep_objects = v.sheep = true;
      v.splash = explosion_splash_sheep;
      break;
    case FrameKind::net_match:
      v.weapon_bar = v.chat = v.every_effect_on_host = v.feet_only = v.name_labels = true;
      break;
    case FrameKind::duel:
      v.weapon_bar = v.chat = v.every_effect_on_host = v.empty_effects = true;
      v.splash = explosion_splash_duel;
      break;
    case FrameKind::two_shared:
    case FrameKind::two_split:
      v.two_players = v.empty_effects = v.float_texts = v.chat = true;
      v.split = kind == FrameKind::two_split;
      break;
  }
  return v;
}

// Runs `step` once in the one view, or in view 1 and then view 2.
template <typename Step>
void per_view(const Variation& v, Step step) {
  if (!v.split) {
    step();
    return;
  }
  for (int view = 1; view <= 2; ++view) {
    render.current_view = view;
    // Steps subtract render.camera_x and camera_y from map positions, so both are loaded before
    // the step runs. Afterwards they still hold view 2.
    render.camera_x = render.view_camera_x[view];
    render.camera_y = render.view_camera_y[view];
    step();
  }
}

void split_cameras() {
  const int right = (level.map_w + 1) * CELL, bottom = (level.map_h + 1) * CELL;
  for (int view = 1; view <= 2; ++view) {
    // View 1 follows the local player and view 2 the other of the pair, as 3 - 1 = 2 and 3 - 2 =
    // 1. This needs local_player to be 1 or 2.
    const TPlayer& pl = world.players[view == 1 ? world.local_player : 3 - world.local_player];
    int cx = R(pl.x) - 320, cy = R(pl.y) - 120;
    // The right and bottom limits come before the limit at 0, so a level smaller than the view
    // starts at its left and top edge. With right = 1000 and a player at 900, cx goes from 580 to
    // 360.
    if (right < cx + SCREEN_W) cx = right - SCREEN_W;
    const int limit = view == 1 ? 240 : 250;
    if (bottom < cy + limit) cy = bottom - limit;
    render.view_camera_x[view] = std::max(cx, 0);
    render.view_camera_y[view] = std::max(cy, 0);
  }
}

void draw_layers(const Variation& v) {
  Surface& screen = back_buffer();
  if (!v.split) {
    const int cx = render.camera_x, cy = render.camera_y;
    // The background moves at a third of the camera's speed: a camera at 300 reads it from 100.
    copy_rect_over(screen, 0, 0, background_surface, {cx / 3, cy / 3, cx / 3 + SCREEN_W, cy / 3 + SCREEN_H},
                   map_surface, {cx, cy, cx + SCREEN_W, cy + SCREEN_H});
    return;
  }
  for (int view = 1; view <= 2; ++view) {
    const int cx = render.view_camera_x[view], cy = render.view_camera_y[view];
    // The halves copy only map_surface, without the background.
    copy_rect(screen, 0, view == 1 ? 0 : 239, map_surface, {cx, cy, cx + SCREEN_W, cy + 240}, false);
  }
  // Shifts view 2 into the lower half: with the camera at 300 it becomes 60, so map row 310 lands
  // on screen row 250. The copy above needs the unshifted value, and split_cameras sets it afresh
  // for the next frame, so the shift does not add up.
  render.view_camera_y[2] -= 240;
  screen.canvas().release();
}

void draw_players(const Variation& v) {
  per_view(v, [&] {
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
      const TPlayer& pl = world.players[p];
      if (!pl.alive) continue;
      // The second point lies 20 pixels above the first, so a player whose feet are out of view
      // still shows when the upper body is in it.
      if (is_on_screen(R(pl.x), R(pl.y)) || (!v.feet_only && is_on_screen(R(pl.x), R(pl.y - 20)))) draw_player(p);
    }
  });
}

// The frames advance_drawn_frame gave the explosions of this pass.
void draw_explosions(const Variation& v) {
  for (int e = 1; e <= MAX_EXPLOSIONS; ++e) {
    const TExplosion& ex = world.explosions[e];
    const int kind = ex.kind, x = ex.x, y = ex.y, frame = ex.shown;
    if (frame <= 0) continue;
    per_view(v, [&] {
      if (kind == 1) {
        // Kind 1 is placed by the top left corner of its picture, and that corner is what the test
        // looks at. The picture number changes every three frames: 1 and 2 show "b1", 3 to 5 show
        // "b2".
        if (is_on_screen(x - 15, y - 30))
          draw_picture(Target::screen, PictureName("b", frame / 3 + 1), 0, R(x - 15.0) - render.camera_x,
                       R(y - (v.single ? 28.0 : 30.0)) - render.camera_y);
      } else if (is_on_screen(x, y)) {
        draw_picture_rotated(Target::screen, PictureName("e", frame / 3 + 1), 0, x - render.camera_x,
                             y - render.camera_y, 20, 20, 0.5, 0.5, 0);
      }
    });
  }
}

void draw_cursor(const Variation& v) {
  if (!v.two_players) {
    draw_picture(Target::screen, "muska", 0, input.mouse_x - 3, input.mouse_y - 3);
    return;
  }
  if (!v.split) {
    draw_crosshair(1);
    draw_crosshair(2);
    return;
  }
  // The view is set by hand instead of through per_view, because a half shows one crosshair and
  // not both.
  for (int p = 1; p <= 2; ++p) {
    render.current_view = p;
    render.camera_x = render.view_camera_x[p];
    render.camera_y = render.view_camera_y[p];
    draw_crosshair(p);
  }
}

void play_effect_entry(int kind, int x, int y, int param) {
  // Sparks fly away from the surface that was hit. Kind 1 hit something above and throws them down
  // at 270 degrees; kind 22 uses entry 1 and throws big ones up at 90.
  static constexpr int side_angle[4] = {270, 90, 0, 180};  // above, below, left, right
  if (kind >= 1 && kind <= 4) play_effect(1, side_angle[kind - 1], x, y, param);
  if (kind == FX_BLASTER_WALL) play_sound_at("w82", x, y);
  if (kind == FX_BFG_WALL) play_sound_at("w0d", x, y);
  if (kind == FX_EXPLOSION_FLOOR) play_effect(2, 1, x, y, param);
  if (kind == FX_EXPLOSION) play_effect(2, 2, x, y, param);
  if (kind >= 21 && kind <= 24) play_effect(3, side_angle[kind - 21], x, y, param);
}

void play_effect_list(const Variation& v) {
  const int l = world.local_player;
  if (l < 1 || l > EVENT_LISTENERS) return;
  TEffectList& list = world.effect_lists[l];
  // With two players on one machine, or on slot 1 of a match or duel, entries outside the view are
  // played as well.
  const bool every = v.two_players || (v.every_effect_on_host && l == 1);
  // Entries are numbered from 1, and a count beyond the list's size is cut to it.
  const int n = std::min<int>(list.count, EFFECT_LIST_SIZE);
  for (int i = 1; i <= n; ++i) {
    // Kept as given: elsewhere an explosion off this screen makes no record,
    // so it neither splashes nor throws anyone (only its direct hit counted).
    if (every || is_on_screen(list.x[i], list.y[i]))
      play_effect_entry(list.kind[i], list.x[i], list.y[i], list.param[i]);
  }
  // For the single, sheep and network match kinds the count is left as it is here.
  if (v.empty_effects) list.count = 0;
}

// Every tenth frame of its phase a take point's arrows are painted into the
// level picture, in its team's colour.
void draw_take_point_arrows() {
  for (int n = 1; n <= world.take_point_count && n <= MAX_TAKE_POINTS; ++n) {
    const TTakePoint& t = world.take_points[n];
    const int u = world.frame_count + t.phase;
    if (u % 10 != 0) continue;
    const int s = (u / 10) % 3 + 1;
    // k counts arrows upwards from the point, and the highlight runs down. At u = 10 it is on
    // arrow 2; at u = 20 it moves to arrow 1 and arrow 2 gets its plain picture back.
    int k = 4 - s;
    draw_map_picture("strelki", t.team + 7, 10 * t.x - 3, 10 * t.y - 6 * k);
    k = k + 1 == 4 ? 1 : k + 1;
    draw_map_picture("strelki", t.team + 1, 10 * t.x - 3, 10 * t.y - 6 * k);
  }
}

void level_animations(const Variation& v) {
  if (v.single) {
    animate_jumppad_arrows();
    animate_teleporters();
    spawn_quad_aura();
    draw_flags();
    draw_take_point_arrows();
    return;
  }
  animate_teleporters();
  animate_jumppad_arrows();
  spawn_quad_aura();
  draw_take_point_arrows();
  // Only the flags are repeated per view. The other calls paint into the shared level picture or
  // add particles, so one run serves both halves.
  per_view(v, [] { draw_flags(); });
}

// Where the drawn-frame rules look for doors: the one view, or either half
// of the split screen (as draw_doors tests them right after).
bool seen_in_the_view(int x, int y) { return is_on_screen(x, y); }
// Stops at the first half that sees the point, leaving current_view there; the per_view steps that
// follow set it again.
bool seen_in_a_half(int x, int y) {
  for (int view = 1; view <= 2; ++view) {
    render.current_view = view;
    if (is_on_screen(x, y)) return true;
  }
  return false;
}

// Seconds (of about 45 frames) left of the sheep mode's two power-ups.
void draw_sheep_timers() {
  // Whole seconds, rounded down: 100 frames show 2, and the last 44 show 0.
  if (world.jango_timer > 0) draw_text(5, 475, 1, "Jango " + std::to_string(world.jango_timer / 45));
  if (world.undead_timer > 0) draw_text(5, 455, 1, "Undead " + std::to_string(world.undead_timer / 45));
}

// The name of every other living player near the mouse point on the map.
void draw_name_labels() {
  Canvas& c = back_buffer().canvas();
  // The mouse is in screen pixels, so the camera is added to compare it with map positions.
  const double mx = input.mouse_x + render.camera_x, my = input.mouse_y + render.camera_y;
  c.font.size = 8;
  c.font.color = rgb(160, 160, 200);
  c.brush_clear = true;
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    const TPlayer& pl = world.players[p];
    if (p == world.local_player || pl.health <= 0) continue;
    if (std::abs(mx - pl.x) >= 40 || std::abs(my - pl.y - 20) >= 40) continue;
    int w = c.text_width(pl.name);
    c.text_out(round_half_even(pl.x - w / 2 - render.camera_x), round_half_even(pl.y - 48 - render.camera_y), pl.name);
  }
  // Sets the size for the text drawn later on this canvas.
  c.font.size = 10;
}

void draw_chat_line() {
  if (!render.chat.active) return;
  Canvas& c = back_buffer().canvas();
  c.font.color = rgb(255, 25, 25);
  c.text_out(0, 0, "Say: " + render.chat.text);
}

}  // namespace

void play_sound_events(bool fixed_offsets) {
  const int l = world.local_player;
  if (l < 1 || l > EVENT_LISTENERS) return;
  // The flags are those of the local player, but loudness and panning are measured from
  // view_player, who may be someone else.
  const TPlayer& listener = world.players[std::clamp(world.view_player, 0, MAX_PLAYER_SLOTS)];
  for (int p = 1; p <= EVENT_LISTENERS; ++p) {
    const TPlayer& s = world.players[p];
    for (int k = 1; k <= EVENT_KINDS; ++k) {
      if (!world.player_event_flags[l][p][k]) continue;
      const std::string name = event_sound_name(p, k);
      if (name.empty()) continue;
      // Two players share one output, so no single listening position fits and the sounds get a
      // fixed volume and no panning.
      if (fixed_offsets)
        play_sound(name, -100, 0);
      else
        play_sound(name, sound_volume_from_distance(s.x - listener.x, s.y - listener.y),
                   sound_pan_from_dx(listener.x, s.x));
    }
  }
  // Flags are cleared once played, or they would sound again in the next frame. With two players
  // the other listeners' flags are cleared too.
  if (fixed_offsets)
    for (int i = 1; i <= EVENT_LISTENERS; ++i) clear_player_events(i);
  else
    clear_player_events(l);
}

void draw_weapon_bar() {
  if (render.weapon_bar_timer <= 0) return;
  // Counts drawn frames, so the bar disappears by itself unless the timer is set again.
  render.weapon_bar_timer -= 1;
  const TPlayer& pl = world.players[std::clamp(world.local_player, 0, MAX_PLAYER_SLOTS)];
  int n = 0;
  for (int w = 0; w < NUM_WEAPONS; ++w) n += pl.has_weapon[w];
  // Centres 25 pixels per weapon held on column 320: three weapons start at 320 - 37 = 283.
  int x = 320 - (25 * n) / 2;
  for (int w = 0; w < NUM_WEAPONS; ++w) {
    if (!pl.has_weapon[w]) continue;
    const int dy = w == pl.weapon ? -5 : 0;
    draw_picture(Target::screen, "weaps", w, x, 440 + dy);
    // Marks a weapon whose ammunition does not cover one shot.
    if (pl.ammo[weapon_ammo_type[w]] < weapon_ammo_cost[w]) draw_picture(Target::screen, "no", 0, x + 6, 422 + dy);
    x += 25;
  }
}

void draw_crosshair(int p) {
  const TPlayer& pl = world.players[p];
  // The crosshair sits 50 pixels from a point 17 above the player. Aim 64 is level: facing right,
  // cos256(128) is -1, so x becomes pl.x + 50; facing left the same aim gives pl.x - 50.
  const int aim = angle256(pl.aim);  // angles are modulo 256; the aim may be any integer
  int x, y;
  if (pl.facing == 1) {
    x = R(pl.x - 50 * cos256(aim + 64));
    y = R(pl.y - 17 - 50 * sin256(aim + 64));
  } else {
    x = R(pl.x + 50 * cos256(192 - aim));
    y = R(pl.y - 17 + 50 * sin256(192 - aim));
  }
  draw_picture(Target::screen, "muska", 0, x - render.camera_x - 3, y - render.camera_y - 3);
}

void draw_frame(FrameKind kind) {
  const Variation v = variation_of(kind);
  play_sound_events(v.two_players);
  // The cameras have to be set before anything is drawn or tested against the view.
  if (v.split) {
    split_cameras();
  } else {
    render.current_view = 0;
    place_camera(world.local_player);
  }
  draw_layers(v);
  draw_players(v);
  apply_door_states();
  // Comes before draw_explosions, which reads the shown frame this call gives each explosion. It
  // also gets the sight test that matches the views.
  advance_drawn_frame({v.splash, v.split ? seen_in_a_half : seen_in_the_view});
  per_view(v, [&] {
    draw_doors();
    draw_buttons();
    draw_items();
  });
  draw_explosions(v);
  if (v.sheep_objects) {
    draw_sheep();
    draw_bonuses();
  }
  draw_cursor(v);
  // The first argument is true in exactly one call per frame: the single view's, or view 1's.
  per_view(v, [&] { draw_projectiles(!v.split || render.current_view == 1, v.sheep); });
  // Runs after draw_explosions, so an explosion added here is first drawn in the next frame, but
  // before the particle update, so its sparks appear in this one.
  play_effect_list(v);
  level_animations(v);
  if (v.split)
    update_gibs_split();
  else
    update_gibs();
  if (v.weapon_bar) draw_weapon_bar();
  if (v.split)
    update_particles_split();
  else
    update_particles();
  if (v.name_labels) draw_name_labels();
  if (v.waypoints && render.show_waypoints) {
    // The flag keeps the overlay from being drawn again in later frames for as long as it stays
    // set.
    if (!render.waypoints_drawn) {
      draw_waypoint_overlay();
      render.waypoints_drawn = true;
    }
    back_buffer().canvas().release();
    map_surface.canvas().release();
  }
  if (v.split)
    update_blood_drops_split();
  else
    update_blood_drops();
  if (v.split)
    update_casings_split();
  else
    update_casings();
  Canvas& c = back_buffer().canvas();
  c.release();
  if (v.two_players) {
    // The two-player displays get bold text on a clear brush, set before either of them draws.
    c.font.bold = true;
    c.brush_clear = true;
    if (v.split)
      draw_hud_two_players_split();
    else
      draw_hud_two_players();
  } else {
    draw_hud();
  }
  if (render.show_scoreboard) draw_scoreboard();
  draw_console_lines();
  if (v.float_texts) draw_float_texts();
  if (v.sheep) draw_sheep_timers();
  if (v.chat) draw_chat_line();
  // Text from the HUD onwards goes through the canvas, which is released before the flip.
  c.release();
  play_world_sounds();  // the splashes' and take points' sounds
  // While the menu is active the finished frame stays in the back buffer and is not shown from
  // here.
  if (!session.menu_active) display_flip();
}
