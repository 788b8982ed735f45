#pragma once
// Drawing state (one global instance, `render`): views and cameras, the
// small-object pools, the message log and floating texts. Tests reset it with `render = RenderState{};`.
#include <cstdint>
#include <string>

#include "platform/display.h"

constexpr int MAX_PARTICLES = 2000;
constexpr int CONSOLE_LINES = 20;
constexpr int CONSOLE_LINE_FRAMES = 300;
constexpr int MAX_FLOAT_TEXTS = 20;

struct TParticle {
  double x = 0, y = 0, vx = 0, vy = 0, ax = 0, ay = 0;
  int kind = 0;  // 0: a pixel of its own colour (the only kind)
  int intensity = 0, delta = 0;
  int life = 0, decay = 0;
  bool active = false;
  double red = 0, green = 0, blue = 0;  // a channel is intensity x factor
};

struct TFloatText {
  int timer = 0;  // frames left; 0 = free
  std::string text;
  TColor colour = 0;
  int x = 0, y = 0;  // screen pixels
};

// The in-game chat line: opened and sent by the game frames, typed into by
// the key-press handler, drawn by the frame while open.
struct TChatLine {
  bool active = false;
  std::string text;
  char last_char = ' ';   // key-repeat filter: the same character is not typed again...
  int repeat_timer = -1;  // ...until this window of frames runs out (-1 idle)
};

struct RenderState {
  // -- views and cameras
  int current_view = 0;  // 0 full screen, 1 top half, 2 bottom half
  int view_top[3] = {0, 0, 240};
  int view_bottom[3] = {480, 240, 480};
  int camera_x = 0, camera_y = 0;
  int view_camera_x[3] = {}, view_camera_y[3] = {};  // 1..2; [2] is stored 240 lower

  // -- animation steps and timers advanced by the drawing half
  int quad_anim = 1, god_anim = 1;  // 1..16
  int weapon_bar_timer = 0;

  // -- small-object pools, slots 1..N
  TParticle particles[MAX_PARTICLES + 1];
  // Every particle below this slot is active (speeds up the lowest-free-slot
  // search of a busy pool).
  int particle_free_from = 1;

  // -- set by the mode frames, the chat keys and F12, read by the drawing half
  bool show_scoreboard = false;
  bool show_waypoints = false;
  bool waypoints_drawn = false;  // the way-point overlay is on the map layer
  TChatLine chat;

  // -- message log and floating texts
  std::string console_lines[CONSOLE_LINES + 1];
  int console_timers[CONSOLE_LINES + 1] = {};
  TFloatText float_texts[MAX_FLOAT_TEXTS + 1];
  TColor message_color = 0x00C800;  // RGB(0, 200, 0)
};

extern RenderState render;

// Frees every particle (a new round; the world frees its blood, casings and gibs).
void clear_effect_pools();
