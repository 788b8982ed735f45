#pragma once
// Deaths and frags: the per-frame death check and the local show of a kill.
#include <string>

// Kill-message templates ("words.txt"): group k holds weapon tag k's lines.
constexpr int WORD_GROUPS = 21;       // groups 0..20
constexpr int WORD_GROUP_LINES = 10;  // lines 1..10
struct TWordGroup {
  int count = 0;
  std::string lines[WORD_GROUP_LINES + 1];  // 1..count
};

// Player p dies when he is alive with health 0 or less: kill show (raised
// for the network match host to report), BFG balls removed, weapon dropped,
// flags and quad released, frags and team scores; in the sheep mode the
// round ends.
void check_player_death(int p);
// The part of a death both death checks share: death sound, inputs
// released, out of play, flags and a held quad released, the blaster in
// hand with no cool-down or spin.
void end_life(int p);
// Gibs at (x, y) and, unless a replay plays or it was a suicide, a kill
// message from the templates of the weapon tag (its line chosen now, shown
// from the outbox). Also run for kills that arrive from the network, so
// every value is range-checked first.
void apply_kill_event(int x, int y, int victim, int killer, int weapon);
