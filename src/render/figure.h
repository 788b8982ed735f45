#pragma once
// The fighter's figure: carried flags, five sprite parts turned by the pose,
// the held weapon and the front arm, at the player's point in the current view.

void draw_player(int p);
// Armour level the figure shows: 0 for team members and armour <= 1, else 1..3.
int figure_armour_level(int team, int armour);
