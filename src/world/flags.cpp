#include "world/flags.h"

#include <cmath>

#include "world/outbox.h"
#include "world/state.h"

namespace {
bool at_base(const TPlayer& pl, const TTeamFlag& f) {
  return std::fabs(pl.x - 10 * f.home_x) < 15 && std::fabs((pl.y - 10) - 10 * f.home_y) < 10;
}
bool on_take_point(const TPlayer& pl, const TTakePoint& t) {
  return std::fabs(10 * t.x - pl.x) < 10 && std::fabs(10 * t.y - pl.y) < 15;
}
bool valid_team(int t) { return t >= 1 && t <= NUM_TEAMS; }

// Any player standing on the point takes it for his team and restarts its
// clock; a player without team makes it neutral.
void claim_point(TTakePoint& tp) {
  for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i) {
    const TPlayer& pl = world.players[i];
    if (!pl.alive || !on_take_point(pl, tp)) continue;
    if (tp.team != pl.team) raise_sound("takep", 10 * tp.x, 10 * tp.y);
    tp.team = static_cast<uint8_t>(pl.team);
    tp.score_timer = 0;
  }
}
}  // namespace

void update_team_flags() {
  if (world.local_player != 1) return;
  // All three stands stay at home while the flag is not carried (the
  // original left flag 3's stand where it was first put).
  for (int k = 1; k <= NUM_TEAMS; ++k) {
    TTeamFlag& f = world.team_flags[k];
    if (f.carrier == 0) {
      f.x = f.home_x;
      f.y = f.home_y;
    }
  }
  // Kept as the original does: neither `present` nor `alive` is tested, so a
  // body lying at a base takes its flag again.
  for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i) {
    const TPlayer& pl = world.players[i];
    for (int k = 1; k <= NUM_TEAMS; ++k) {
      TTeamFlag& f = world.team_flags[k];
      if (!at_base(pl, f) || f.carrier != 0) continue;
      if (pl.team != k) {
        f.carrier = static_cast<uint8_t>(i);
        continue;
      }
      for (int j = 1; j <= NUM_TEAMS; ++j) {
        if (j == k || world.team_flags[j].carrier != i) continue;
        world.team_flags[j].carrier = 0;
        world.team_scores[k] += FLAG_CAPTURE_SCORE;
      }
    }
  }
}

void update_control_points() {
  if (world.local_player != 1) return;
  for (int n = 1; n <= world.take_point_count && n <= MAX_TAKE_POINTS; ++n) {
    TTakePoint& t = world.take_points[n];
    claim_point(t);
    if (t.team != 0 && ++t.score_timer >= TAKE_POINT_SCORE_TICKS) {
      t.score_timer = 0;
      if (valid_team(t.team)) world.team_scores[t.team] += 1;
    }
  }
}

void drop_flags_of(int p) {
  if (p == 0) return;
  for (int k = 1; k <= NUM_TEAMS; ++k)
    if (world.team_flags[k].carrier == p) world.team_flags[k].carrier = 0;
}
