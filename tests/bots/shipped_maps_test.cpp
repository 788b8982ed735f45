// The shipped maps let bots go everywhere they can be: the graph, built with
// the doors closed as a game start builds it, holds every spawn point,
// object and place a bot can reach (falling, or through an open door) in its
// largest strongly connected part, so no bot is ever left without a way on.
#include <cmath>
#include <memory>
#include <sstream>

#include "nav_parts.h"
#include "world/lifecycle.h"

namespace {

std::string where(int n, const TNavNode& node) {
  std::ostringstream s;
  s << "node " << n << " at (" << node.col * nav_cell_width << ", " << 10 * node.row + 1 << ")";
  return s.str();
}

// The graph as built with the doors closed.
struct ClosedGraph {
  NavParts parts;
  std::vector<char> can_be;     // by node: a bot can be there
  std::vector<TNavNode> nodes;  // kept while another graph is built
};

// Where a player respawning on spawn point s comes to stand.
int spawn_node(int s) {
  TPlayer& pl = world.players[1];
  respawn_player(1, s);
  for (int f = 0; f < 400; ++f) {
    move_player(1);
    if (!pl.airborne && pl.state == ST_STANDING) break;
  }
  return nav_node_at(pl.x, pl.y);
}

struct Point {
  std::string what;
  double x, y;
};

// The points the goal choice looks the objects up at.
std::vector<Point> object_points() {
  std::vector<Point> out;
  auto under = [&out](const std::string& what, int i, double x, double y) {
    out.push_back({what + " " + std::to_string(i), x, y + 10});
  };
  for (int i = 1; i <= world.health_item_count; ++i)
    under("health", i, world.health_items[i].x, world.health_items[i].y);
  for (int i = 1; i <= world.armor_item_count; ++i) under("armour", i, world.armor_items[i].x, world.armor_items[i].y);
  for (int i = 1; i <= world.weapon_item_count; ++i)
    under("weapon", i, world.weapon_items[i].x, world.weapon_items[i].y);
  for (int i = 1; i <= world.ammo_item_count; ++i) under("ammo", i, world.ammo_items[i].x, world.ammo_items[i].y);
  if (world.quad.present) under("quad", 1, world.quad.x, world.quad.y);
  if (world.god.present) under("god", 1, world.god.x, world.god.y);
  for (int f = 1; f <= NUM_TEAMS; ++f) {
    const TTeamFlag& flag = world.team_flags[f];
    if (!flag.present) continue;
    // Taken by enemies at one point, brought home at another.
    out.push_back({"flag " + std::to_string(f), 10.0 * flag.home_x - 1, 10.0 * flag.home_y + 10});
    out.push_back({"flag base " + std::to_string(f), 10.0 * flag.home_x + 5, 10.0 * flag.home_y + 10});
  }
  for (int t = 1; t <= world.take_point_count; ++t)
    out.push_back(
        {"take point " + std::to_string(t), 10.0 * world.take_points[t].x + 5, 10.0 * world.take_points[t].y + 10});
  return out;
}

// A bot can be on node n when a move from another node ends there and he
// stays there standing alive (no wall beside pushes him off, no hazard).
std::vector<char> places_bots_can_be() {
  const int n = bots.nav_node_count;
  std::vector<char> can(n + 1, 0);
  const auto back = nav_links(true);
  TPlayer& pl = world.players[0];
  for (int i = 1; i <= n; ++i) {
    if (std::none_of(back[i].begin(), back[i].end(), [i](int from) { return from != i; })) continue;
    pl = TPlayer{};
    pl.alive = true;
    pl.health = 100;
    pl.x = bots.nav_nodes[i].col * nav_cell_width;
    pl.y = 10 * bots.nav_nodes[i].row + 1;
    move_player(0);
    can[i] = pl.health > 0 && !pl.airborne && nav_node_at(pl.x, pl.y) == i;
  }
  return can;
}

// Fails for every node of `nodes` a bot can be on outside the main part.
void expect_in_main(const std::string& what, const std::vector<int>& nodes, const ClosedGraph& g) {
  int outside = 0;
  std::string first;
  for (int n : nodes)
    if (g.can_be[n] && !g.parts.in_main(n) && outside++ < 5) first += "\n  " + where(n, g.nodes[n]);
  EXPECT_EQ(outside, 0) << outside << " nodes " << what << " lie outside the main part, among them:" << first;
}

TEST(ShippedMaps, BotsCanGoOnFromEveryPlaceTheyCanBe) {
  const std::vector<std::string> maps = shipped_maps();
  ASSERT_FALSE(maps.empty());
  for (const std::string& file : maps) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(open_shipped_map(file));
    const int count = bots.nav_node_count;
    const ClosedGraph g{nav_parts(), places_bots_can_be(),
                        std::vector<TNavNode>(bots.nav_nodes, bots.nav_nodes + count + 1)};
    const NavParts& parts = g.parts;

    for (int s = 1; s <= level.spawn_count; ++s) EXPECT_TRUE(parts.in_main(spawn_node(s))) << "spawn point " << s;
    for (const Point& p : object_points()) {
      const int n = nav_node_at(p.x, p.y);
      EXPECT_TRUE(parts.in_main(n)) << p.what << " at (" << p.x << ", " << p.y
                                    << "): " << (n ? where(n, g.nodes[n]) : "no node");
    }

    // Nothing leads out of the main part, nothing leads into it from outside.
    std::vector<int> main_nodes, into, out_of;
    for (int n = 1; n <= count; ++n)
      if (parts.in_main(n)) main_nodes.push_back(n);
    const std::vector<char> from_main = nav_reached(main_nodes, false), to_main = nav_reached(main_nodes, true);
    for (int n = 1; n <= count; ++n) {
      if (from_main[n]) out_of.push_back(n);
      if (to_main[n]) into.push_back(n);
    }
    expect_in_main("reached from the main part", out_of, g);
    expect_in_main("leading into the main part", into, g);

    // Doors open for players and buttons: what a bot reaches through them
    // is no room to be shut in.
    const auto closed_grid = std::make_unique<NavGrid>(bots.nav_grid);
    for (int d = 1; d <= level.door_count; ++d)
      for (int k = 0; k < level.doors[d].length; ++k)
        level.map_cells.set(level.doors[d].x, level.doors[d].y + k, CELL_EMPTY);
    build_nav_graph();
    std::vector<int> starts;
    for (int n : main_nodes)
      if (const int open = bots.nav_grid.get(g.nodes[n].col, g.nodes[n].row, 0)) starts.push_back(open);
    const std::vector<char> open_reached = nav_reached(starts, false);
    std::vector<int> through_doors;
    for (int n = 1; n <= bots.nav_node_count; ++n)
      if (open_reached[n])
        if (const int closed = closed_grid->get(bots.nav_nodes[n].col, bots.nav_nodes[n].row, 0))
          through_doors.push_back(closed);
    expect_in_main("reached through open doors", through_doors, g);
  }
}

}  // namespace
