#pragma once
// Player lifecycle: a fresh round, respawn at a spawn point, reset while dead.

// Clears the state of the previous round: players, power-ups, flags, team
// scores, doors, buttons, items, dropped weapons and every effect and
// projectile pool, so nothing of one match reaches the next.
void reset_round();
// Puts player p into play at spawn point `spawn` (1..spawn_count); a spawn
// number outside the table puts him at spawn point 1's record.
void respawn_player(int p, int spawn);
// The resets of respawn_player without a position; the player stays out of play.
void reset_player_dead(int p);
