#pragma once
// The per-tick step of everything a shot leaves behind: the spin and
// automatic fire of the chaingun and hyperblaster, and the flight and hits of
// bolts, rockets, grenades, BFG balls and blaster shots.

// One tick of all pools (local games and the network host).
void update_projectiles();
// The duel copy for the local player L: the same motion of every projectile,
// own and copied; only L's spin and automatic fire (logged), only L's
// projectiles hit, only the opponent, each hit queued as a duel event with
// its slot; grenade blasts hurt only L; a bolt's pain chance is 1/2.
void update_projectiles_duel();

// Empties every projectile pool (a new round); `bolt_top` stays.
void clear_projectile_pools();
