#pragma once
// The rules that advance only in frames that are drawn, so they stand still in
// frames that are not: the drawing pass calls this once, before it draws the
// map objects. In this order: the cells of the doors on a drawn view follow
// their opening (a door off screen keeps its cells until it is next seen),
// every explosion counts a frame (its splash on the first), and the take
// points score.
#include "world/explosions.h"

struct DrawnFrameRules {
  ExplosionSplash splash = explosion_splash;  // the mode's splash copy
  bool (*seen)(int x, int y) = nullptr;       // the point lies on a drawn view
};

void advance_drawn_frame(const DrawnFrameRules& rules);
