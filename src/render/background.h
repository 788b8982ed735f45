#pragma once
// The level's static picture, painted once per level into map_surface (walls,
// textures, light spots, decorations, rings, pads, bases) and
// background_surface (the parallax texture), and the two animations that
// repaint parts of map_surface during play.

// The display's surface events: create (at least 2000 x 1000) and free.
void DXDraw1InitializeSurface();
void DXDraw1FinalizeSurface();
// Paints both surfaces for the loaded level, drawing its random choices from
// the game's generator (seed it for a repeatable picture).
void build_level_background();
// Brightens a disc of map_surface around (x, y); radii above 50 work as 50.
void light_spot(int x, int y, int r, double k);
void animate_teleporters();
void animate_jumppad_arrows();
// Neighbour mask of a wall cell: 1 left, 2 above, 4 right, 8 below differ.
int wall_mask(int cx, int cy, bool (*same)(int, int));
