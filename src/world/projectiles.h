#pragma once
// The per-tick step of everything a shot leaves behind: the spin and
// automatic fire of the chaingun and hyperblaster, and the flight and hits of
// bolts, rockets, grenades, BFG balls and blaster shots.

// One tick of all pools (local games and the network host).
void update_projectiles();

// Empties every projectile pool (a new round); `bolt_top` stays.
void clear_projectile_pools();
