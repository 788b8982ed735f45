#pragma once
// Views and cameras: every world object is drawn at (world x - camera_x,
// world y - camera_y) of the view being drawn.

// True when the world point lies in the current view (8 rows kept clear at
// its top and bottom). In a split-screen view it first loads that view's
// camera, which is how the split passes switch cameras.
bool is_on_screen(int x, int y);
// The one-view camera on a player: centred, held inside the level, the level
// sticking to the top-left corner when smaller than the screen.
void place_camera(int p);
