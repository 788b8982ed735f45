#pragma once
// Deaths and frags: the per-frame death check and the local show of a kill.

// Player p dies when he is alive with health 0 or less: kill show, the
// network kill event on a match host, BFG balls removed, weapon dropped,
// flags and quad released, frags and team scores.
void check_player_death(int p);
// The part of a death both death checks share: death sound, inputs
// released, out of play, flags and a held quad released, the blaster in
// hand with no cool-down or spin.
void end_life(int p);
// Gibs at (x, y) and, unless a replay plays or it was a suicide, a kill
// message from the templates of the weapon tag. Also run for kills that
// arrive from the network, so every value is range-checked first.
void apply_kill_event(int x, int y, int victim, int killer, int weapon);
