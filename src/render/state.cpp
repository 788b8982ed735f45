/*
 * Holds the shared drawing state and frees its whole particle pool.
 */
#include "render/state.h"

RenderState render;

void clear_effect_pools() {
  for (auto& p : render.particles) p.active = false;
  render.particle_free_from = 1;
}
