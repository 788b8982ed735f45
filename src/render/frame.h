#pragma once
// The drawing half of every mode frame: sounds of the frame, camera, level
// layers, players, map objects, explosions, projectiles, effects, particles,
// status bar, scoreboard, texts, then the page flip. Door cells, explosions
// (with their splash), control points, the pools and the level animations
// advance here, so they stand still in frames that are not drawn.

enum class FrameKind { single, sheep, net_match, duel, two_shared, two_split };

void draw_frame(FrameKind kind = FrameKind::single);

// Steps of the frame that the mode frames and tests also use on their own.
void play_sound_events(bool fixed_offsets);  // step 1
void draw_weapon_bar();                      // step 14
void draw_crosshair(int p);                  // two-player frames' aim mark
