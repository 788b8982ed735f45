#include "bots/nav.h"

#include <algorithm>
#include <cstring>

#include "bots/frontier.h"
#include "level/state.h"
#include "world/actions.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/state.h"

namespace {

constexpr int NAV_MAX_PATH_WALK = 9001;  // steps walked back from the goal at most

// The scratch record as a fresh player standing at (x, y), so no simulated
// move sees what an earlier one left and the graph does not depend on the
// order it is built in.
void reset_scratch(double x, double y) {
  TPlayer& pl = world.players[0];
  pl = TPlayer{};
  pl.x = x;
  pl.y = y;
  pl.alive = true;
  pl.health = 100;
  pl.facing = 1;
  pl.state = ST_STANDING;
  world.player_inputs[0] = TPlayerInput{};
}

double node_x(int col) { return col * nav_cell_width; }
double node_y(int row) { return CELL * row + 1; }

// A player can stand with his feet on row r of column c unless a wall fills
// the two cells above the feet; the physics decides the rest.
bool is_standing_place(int c, int r) {
  const int cx = round_probe(c * nav_cell_width) / CELL;
  if (cell_open(cx, r - 1) == CELL_WALL || cell_open(cx, r - 2) == CELL_WALL) return false;
  reset_scratch(node_x(c), node_y(r));
  move_player(0);
  return !world.players[0].airborne;
}

// Plays move m (1..7) from node n until the scratch player stands again.
TNavLink simulate_move(const TNavNode& n, int m) {
  reset_scratch(node_x(n.col), node_y(n.row));
  TPlayer& pl = world.players[0];
  int held = m;
  int steps = 0;
  do {
    ++steps;
    if (held > 0) {
      player_action(0, held + ACT_BOT_MOVE);
      if (m <= 5) held = 0;  // moves 1..5 act once, 6 and 7 every frame
    }
    if (pl.state == ST_TAKING_OFF) {
      // The take-off is completed at once.
      pl.state = ST_AIRBORNE;
      pl.anim = 1;
      pl.vx = pl.jump_vx;
      pl.vy = pl.jump_vy;
    }
    move_player(0);
    if (steps > NAV_MAX_STEPS) pl.health = 0;
  } while ((pl.airborne || pl.state != ST_STANDING) && pl.health != 0);
  TNavLink link;
  link.target = static_cast<int16_t>(pl.health == 0 ? 0 : nav_node_at(pl.x, pl.y));
  link.cost = static_cast<int16_t>(steps);
  return link;
}

// What the simulation could raise, kept aside while it runs: the scratch
// player acts silently, and a level start must not show or play anything
// of it whatever the world code does for slot 0.
struct EventChannels {
  bool flags[EVENT_LISTENERS + 1][EVENT_LISTENERS + 1][EVENT_KINDS + 1];
  TEffectList lists[EVENT_LISTENERS + 1];
  void save() {
    std::memcpy(flags, world.player_event_flags, sizeof flags);
    for (int l = 0; l <= EVENT_LISTENERS; ++l) lists[l] = world.effect_lists[l];
  }
  void restore() const {
    std::memcpy(world.player_event_flags, flags, sizeof flags);
    for (int l = 0; l <= EVENT_LISTENERS; ++l) world.effect_lists[l] = lists[l];
  }
};
EventChannels saved_events;

}  // namespace

void build_nav_graph() {
  saved_events.save();
  bots.nav_node_count = 0;

  // Nodes. A level with more standing places than the table holds keeps
  // the first ones (bottom rows are reached last).
  const int last_col = round_half_even(level.map_w * 3.2 - 1);
  for (int r = 1; r <= level.map_h - 1; ++r)
    for (int c = 1; c <= last_col; ++c) {
      if (bots.nav_node_count >= MAX_NAV_NODES) break;
      if (!is_standing_place(c, r)) continue;
      TNavNode& n = bots.nav_nodes[++bots.nav_node_count];
      n = TNavNode{};
      n.col = static_cast<int16_t>(c);
      n.row = static_cast<int16_t>(r);
    }

  bots.nav_grid.fill(0);
  for (int i = 1; i <= bots.nav_node_count; ++i)
    bots.nav_grid.set(bots.nav_nodes[i].col, bots.nav_nodes[i].row, static_cast<int16_t>(i));

  for (int i = 1; i <= bots.nav_node_count; ++i) {
    TNavNode& n = bots.nav_nodes[i];
    for (int m = 1; m <= NAV_MOVES; ++m) n.links[m] = simulate_move(n, m);
  }

  reset_scratch(0, 0);
  world.players[0].alive = false;
  world.players[0].health = 0;
  bots.bot[0] = TBot{};  // nor a bot record of its own
  saved_events.restore();
  build_nav_tables();
}

int nav_node_at(double x, double y) {
  return bots.nav_grid.get(round_probe(x / nav_cell_width), round_probe(y) / CELL, 0);
}

void nav_compute_distances(int start) {
  const int count = bots.nav_node_count;
  for (int i = 0; i <= count; ++i) bots.nav_dist[i] = TNavDist{};
  NavFrontier& f = bots.frontier;
  frontier_clear(f);
  if (start < 1 || start > count) return;
  bots.nav_dist[start].dist = 0;
  frontier_wait(f, start, 0);
  // Cheapest first: a node leaves the frontier with its final cost, so each
  // is settled once and its links are tried once.
  frontier_settle(
      f, INT32_MAX, [](int u) { return bots.nav_dist[u].dist; },
      [&](int u, int32_t d) {
        const TNavNode& n = bots.nav_nodes[u];
        for (int m = 1; m <= NAV_MOVES; ++m) {
          if (!nav_link_valid(n.links[m], count)) continue;
          const int t = n.links[m].target;
          const int32_t dt = d + nav_link_cost(n.links[m]);
          TNavDist& to = bots.nav_dist[t];
          if (to.dist <= dt) continue;
          to.dist = dt;
          to.prev = static_cast<int16_t>(u);
          to.move = static_cast<uint8_t>(m);
          frontier_wait(f, t, dt);
        }
      });
}

int nav_distance(int node) {
  if (node < 1 || node > bots.nav_node_count) return NAV_UNREACHABLE;
  return bots.nav_dist[node].dist;
}

void nav_extract_path(TNavPath& path, int goal, int start) {
  path.count = 0;
  path.cursor = 0;
  path.steps[0] = TNavStep{};
  if (nav_distance(goal) >= NAV_UNREACHABLE || nav_distance(start) >= NAV_UNREACHABLE) return;
  auto put = [&path](int u) {
    TNavStep& s = path.steps[++path.count];
    s.cost = bots.nav_dist[u].dist;
    s.node = u;
    s.move = bots.nav_dist[u].move + ACT_BOT_MOVE;
  };
  int u = goal;
  while (u != start && path.count < NAV_MAX_PATH_WALK && u >= 1 && u <= bots.nav_node_count) {
    put(u);
    u = bots.nav_dist[u].prev;
  }
  if (u == start) put(start);
}
