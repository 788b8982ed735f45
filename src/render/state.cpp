#include "render/state.h"

RenderState render;

void clear_effect_pools() {
  for (auto& p : render.particles) p.active = false;
  for (auto& s : render.sparks) s.active = false;
  for (auto& c : render.casings) c.active = false;
  for (auto& g : render.gibs) g.active = false;
  render.particle_free_from = render.blood_free_from = 1;
}
