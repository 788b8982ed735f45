/*
 * Paints the bots' navigation nodes onto the map layer in two passes: every node in red, then
 * those with a known distance from player 1 in green on top. The distances are recomputed between
 * the passes, replacing any held before.
 */
#include "render/frame_objects.h"

#include <algorithm>

#include "bots/nav.h"
#include "render/draw.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {
int R(double v) { return round_half_even(v); }
}  // namespace

void draw_waypoint_overlay() {
  Canvas& c = map_surface.canvas();
  const int count = std::min(bots.nav_node_count, MAX_NAV_NODES);
  auto paint = [&](int n) {
    const TNavNode& node = bots.nav_nodes[n];
    // Both edges are rounded from the 3.125 px column step: column 8 spans 25 to 28.
    const int px = R(node.col * 3.125), py = node.row * 10 + 1;
    c.rectangle(px, py, R(px + 3.125), py + 5);
  };
  c.brush_clear = false;
  c.pen_color = c.brush_color = 200;  // red 200
  for (int n = 0; n <= count; ++n) paint(n);
  nav_compute_distances(nav_node_at(world.players[1].x, world.players[1].y));
  c.pen_color = 25600;    // green 100
  c.brush_color = 38400;  // green 150
  for (int n = 0; n <= count; ++n)
    if (nav_distance(n) != NAV_UNREACHABLE) paint(n);
}
