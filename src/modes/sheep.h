#pragma once
// Sheep-mode creatures and bonus drops: sheep released by the map script fly
// at player 1 (or wander), attack him by their kind through player 2's gun,
// and die to the rail gun; a bonus carrier opens the bonus choice or leaves a
// drop that falls, bounces and is picked up by player 1.

// A sheep at way point start flying for way point target (1..255); nothing
// when they are the same, out of the table, or all 100 slots are in use.
void spawn_sheep(int start_way_point, int target_way_point);
// One tick of every sheep.
void update_sheep();
// Removes sheep s with the effects of its kind (bonus, health, explosion,
// gibs). by_shot changes nothing.
void kill_sheep(int s, bool by_shot);
// Sheep s's position and kind; false when the slot is not in use.
bool sheep_position(int s, double* x, double* y, int* kind);
// Every sheep inactive (a new round).
void clear_sheep();

// A new drop at a pixel point (nothing when all 100 are in use).
void spawn_bonus(int x, int y);
// One tick of every drop: flight, bounce, life and pickup by player 1.
void update_bonuses();
// Every drop inactive and the bonus choice closed (a local game start).
void clear_bonuses();

// The drawing half's sheep and drops, in the current view.
void draw_sheep();
void draw_bonuses();
