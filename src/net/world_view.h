#pragma once
// Filling the world view (render/world_view.h) from the simulated world.
#include "render/world_view.h"

// Fills the view from the simulated world; clears each listed player's rail_fresh.
void collect_world_view();
