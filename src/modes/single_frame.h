#pragma once
// Game mode 5: the single game against bots, and replay playback.

// One frame: the world half, then the drawing half when the display can draw.
void timer_run();
// The world half alone (tests and the benchmark); false when the match
// ended in this frame (nothing more runs then).
bool single_frame_world_half();
