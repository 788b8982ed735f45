#pragma once
// The duel copies of the door and death steps: each machine decides only for
// its own player (local_player) and reports what it decided as duel events,
// which both machines carry out (net/duel_events.h).

// Doors move as in every mode; an auto door the living local player stands
// at on the ground is reported (event 30), and so is every living player
// at a button (event 31), instead of acting at once. One event per door or
// button and send period: carrying it out twice changes nothing more.
void update_doors_duel();
// The local player p dies when alive with health 0 or less: event 5, death
// sound, out of play, flags and quad released, the opponent's frag (a
// suicide too) and gibs. No kill message, weapon drop or BFG removal.
void check_player_death_duel(int p);
