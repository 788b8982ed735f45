#pragma once
// Particles, blood drops, casings, gibs and the effect player. The drawing
// half moves and draws them, so they advance only in drawn frames. Each update takes the views to draw in: the one
// view, or the two halves of the split screen (moved once, drawn in each).

void add_particle(int life, int decay, int intensity, double x, double y, double vx, double vy, double ax, double ay,
                  int delta, double red, double green, double blue, int kind);
void update_particles();
void update_particles_split();

// Blood drops, casings and gibs are thrown by the world (world/debris.h);
// each update advances its pool one drawn frame and draws it.
void update_blood_drops();
void update_blood_drops_split();

void update_casings();
void update_casings_split();

void update_gibs();
void update_gibs_split();

// The bluish ring around the quad holder's upper body.
void spawn_quad_aura();

// One effect-list entry: kind 1 small sparks, 2 an explosion (angle = its
// kind), 3 big sparks with "w82"; other kinds do nothing.
void play_effect(int kind, int angle, int x, int y, int param);
