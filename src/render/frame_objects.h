#pragma once
// The map objects of the drawing half: doors (whose cells are written here),
// buttons, items and power-ups, projectiles with the particles they leave,
// and the bots' navigation graph painted into the level picture (F12).

void apply_door_states();  // the door states of the world view, once per frame
void draw_doors();         // cells of every door; pictures of those on screen
void draw_buttons();
void draw_items();
// Projectiles of the current view; particles only when spawn_particles. The
// sheep mode colours its rail beams by the reload upgrades.
void draw_projectiles(bool spawn_particles, bool sheep_rails = false);
// Blue of a rail beam's colour for the beam's owner.
int rail_blue(int owner, bool sheep_rails);
// Nodes of the graph in red, those player 1 can reach in green, into map_surface
// (render/waypoints.cpp).
void draw_waypoint_overlay();
