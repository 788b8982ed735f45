#pragma once
// The drawing half's sheep and drops, in the current view.
void draw_sheep();
void draw_bonuses();
