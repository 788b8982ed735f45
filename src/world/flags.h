#pragma once
// Team flags (capture the flag) and take points.
#include <cstdint>

constexpr int NUM_TEAMS = 3;  // 1 red, 2 blue, 3 green
constexpr int MAX_TAKE_POINTS = 9;
constexpr int TAKE_POINT_SCORE_TICKS = 165;
constexpr int FLAG_CAPTURE_SCORE = 10;

struct TTeamFlag {
  bool present = false;  // the level has a base for it
  int x = 0, y = 0;      // cell where its stand is drawn
  uint8_t carrier = 0;   // 0 at home
  int home_x = 0, home_y = 0;
};

struct TTakePoint {
  int phase = 0;
  int x = 0, y = 0;  // cell
  uint8_t team = 0;
  int score_timer = 0;
};

// The flag step (only on the machine that owns the world).
void update_team_flags();
// The take-point step: claims and scoring, on the machine that owns the
// world (the drawing paints the arrows).
void update_control_points();
// Every flag carried by p goes home (his death).
void drop_flags_of(int p);
