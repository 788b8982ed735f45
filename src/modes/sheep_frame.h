#pragma once
// Game mode 6: the sheep score mode, player 1 alone against the sheep the
// arena's script releases.

// One frame: the bonus choice alone while one is open; otherwise the world
// half and, when the display can draw, the drawing half.
void timer_run_sheep();
// The world half alone (tests); false when the frame was the bonus choice.
bool sheep_frame_world_half();
// The bonus choice overlay over the frozen level, ending with the page flip.
void draw_bonus_overlay();
// Health and rail ammunition gained over time by the regeneration levels
// (frames between gains; 0 for level 0).
int life_regeneration_period(int upgrade_level);
int ammo_regeneration_period(int upgrade_level);
