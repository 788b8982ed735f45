#pragma once
// The one place where weapons and explosions take health, and the line tests
// of the world.

// Applies damage with the quad (x3 for its holder as attacker), god (none for
// its holder as victim), the sheep-mode Undead time, blood and armour, and
// records the attacker and weapon tag for the death check.
void damage_player(int victim, int attacker, int amount, int weapon);
// One weapon hit: the weapon's damage through damage_player. Weapon 10 is a
// tick of BFG lightning; weapons without a damage entry do nothing.
void apply_hit(int attacker, int victim, int weapon);

// True when no cell sampled on the way (50 steps, end sampled, start not) is
// non-empty.
bool line_is_clear(double x1, double y1, double x2, double y2);
// True when player a can shoot player b: a clear line chest to chest that no
// team mate of a stands next to.
bool clear_shot_between(int a, int b);

// -- cell and hit-box tests shared by the weapons and projectiles
// The cell under a pixel point; outside the grid it is wall, so that a trace
// or a projectile leaving the map ends there.
int cell_at(double px, double py);
inline bool cell_is_solid(int code) { return code == 1 || code == 2; }
// Player box of bullets, bolts, blaster shots and BFG balls.
bool in_player_box(int i, double px, double py);
// The larger box of rockets and grenades.
bool in_blast_box(int i, double px, double py);
