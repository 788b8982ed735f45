// The level's tables for the goal choice, and the costs of one choice read
// from them: a cost to a goal node is looked up; a cost to any other node
// (an enemy, a dropped weapon, a moved way point) is bounded from the tables
// and searched for only as far as the choice's tests of it need.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "bots/frontier.h"
#include "bots/nav.h"
#include "bots/state.h"
#include "level/state.h"
#include "world/actions.h"
#include "world/items.h"
#include "world/state.h"

namespace {

constexpr int32_t kNoCost = INT32_MAX / 4;  // not reached yet (the bound's searches have no cap)

// The links into each node: the graph turned round, for the searches that
// give the cost from every node to one.
struct Incoming {
  std::vector<int32_t> first;  // by node, count + 2 entries
  std::vector<int16_t> from;
  std::vector<int32_t> cost;
};

Incoming turn_round() {
  const int count = bots.nav_node_count;
  Incoming in;
  in.first.assign(count + 2, 0);
  for (int u = 1; u <= count; ++u)
    for (int m = 1; m <= NAV_MOVES; ++m)
      if (nav_link_valid(bots.nav_nodes[u].links[m], count)) ++in.first[bots.nav_nodes[u].links[m].target + 1];
  for (int t = 1; t <= count + 1; ++t) in.first[t] += in.first[t - 1];
  in.from.resize(in.first[count + 1]);
  in.cost.resize(in.first[count + 1]);
  std::vector<int32_t> at(in.first.begin(), in.first.end() - 1);
  for (int u = 1; u <= count; ++u)
    for (int m = 1; m <= NAV_MOVES; ++m) {
      const TNavLink& l = bots.nav_nodes[u].links[m];
      if (!nav_link_valid(l, count)) continue;
      const int32_t k = at[l.target]++;
      in.from[k] = static_cast<int16_t>(u);
      in.cost[k] = nav_link_cost(l);
    }
  return in;
}

// Every node's links (forward), or the links into it (turned round), as (node, cost).
template <typename Visit>
void each_link(const Incoming* in, int u, Visit visit) {
  if (in) {
    for (int32_t k = in->first[u]; k < in->first[u + 1]; ++k) visit(in->from[k], in->cost[k]);
    return;
  }
  const TNavNode& n = bots.nav_nodes[u];
  for (int m = 1; m <= NAV_MOVES; ++m)
    if (nav_link_valid(n.links[m], bots.nav_node_count)) visit(n.links[m].target, nav_link_cost(n.links[m]));
}

// Costs from `start` over the links (forward) or to it (turned round),
// through the nodes `inside` lets pass; dist holds kNoCost or a cap for the
// nodes not reached.
template <typename Inside>
void search(NavFrontier& f, const Incoming* in, int start, std::vector<int32_t>& dist, Inside inside) {
  frontier_clear(f);
  dist[start] = 0;
  frontier_wait(f, start, 0);
  frontier_settle(
      f, INT32_MAX, [&dist](int u) { return dist[u]; },
      [&](int u, int32_t d) {
        each_link(in, u, [&](int t, int32_t c) {
          if (!inside(t) || dist[t] <= d + c) return;
          dist[t] = d + c;
          frontier_wait(f, t, d + c);
        });
      });
}

// The nodes where the goal choice looks for its fixed goals: items, the
// quad, flag bases, take points and way points, at the points it scores.
std::vector<int> goal_nodes() {
  std::vector<int> out;
  std::vector<char> seen(bots.nav_node_count + 1, 0);
  auto add = [&](double x, double y) {
    const int n = nav_node_at(x, y);
    if (n < 1 || n > bots.nav_node_count || seen[n] || static_cast<int>(out.size()) >= MAX_GOAL_TABLES) return;
    seen[n] = 1;
    out.push_back(n);
  };
  auto items = [&](const auto* table, int count) {
    for (int i = 1; i <= std::min(count, MAX_ITEMS); ++i) add(table[i].x, table[i].y + 10);
  };
  items(world.health_items, world.health_item_count);
  items(world.armor_items, world.armor_item_count);
  items(world.weapon_items, world.weapon_item_count);
  items(world.ammo_items, world.ammo_item_count);
  if (world.quad.present) add(world.quad.x, world.quad.y + 10);
  for (int f = 1; f <= NUM_TEAMS; ++f) {
    const TTeamFlag& flag = world.team_flags[f];
    if (!flag.present) continue;
    add(10 * flag.home_x - 1, 10 * flag.home_y + 10);  // an enemy's flag to take
    add(10 * flag.home_x + 5, 10 * flag.home_y + 10);  // the own base to bring one to
  }
  for (int i = 1; i <= std::min(world.take_point_count, MAX_TAKE_POINTS); ++i)
    add(10 * world.take_points[i].x + 5, 10 * world.take_points[i].y + 10);
  for (int i = 1; i <= std::min(level.way_point_count, MAX_WAY_POINTS); ++i)
    add(level.way_points[i].x, level.way_points[i].y + 10);
  return out;
}

// The nodes farthest out in eight directions: landmarks beyond the goals,
// from which the bounds of what lies between are sharper.
std::vector<int> far_ends(const std::vector<int>& taken) {
  std::vector<int> out;
  auto key = [](int n, int k) {
    const int c = bots.nav_nodes[n].col, r = bots.nav_nodes[n].row;
    const int keys[8] = {c, -c, r, -r, c + r, -c - r, c - r, r - c};
    return keys[k];
  };
  for (int k = 0; k < 8; ++k) {
    int best = 0;
    for (int n = 1; n <= bots.nav_node_count; ++n)
      if (best == 0 || key(n, k) > key(best, k)) best = n;
    if (best != 0 && std::find(taken.begin(), taken.end(), best) == taken.end() &&
        std::find(out.begin(), out.end(), best) == out.end())
      out.push_back(best);
  }
  return out;
}

// The parts of the graph (nodes that all reach one another), found
// depth-first; parts come out with every part they reach before them.
struct Parts {
  std::vector<int> of;     // by node
  std::vector<int> order;  // the nodes part by part
  std::vector<int> first;  // where each part begins in order, and the end
};

Parts find_parts() {
  const int count = bots.nav_node_count;
  Parts p;
  p.of.assign(count + 1, -1);
  std::vector<int> index(count + 1, -1), low(count + 1, 0), stack, walk;
  std::vector<int> next_move(count + 1, 1);
  std::vector<char> on_stack(count + 1, 0);
  int counter = 0;
  for (int root = 1; root <= count; ++root) {
    if (index[root] >= 0) continue;
    walk.push_back(root);
    while (!walk.empty()) {
      const int u = walk.back();
      if (index[u] < 0) {
        index[u] = low[u] = counter++;
        stack.push_back(u);
        on_stack[u] = 1;
      }
      bool descended = false;
      while (next_move[u] <= NAV_MOVES && !descended) {
        const TNavLink& l = bots.nav_nodes[u].links[next_move[u]++];
        if (!nav_link_valid(l, count)) continue;
        const int t = l.target;
        if (index[t] < 0) {
          walk.push_back(t);
          descended = true;
        } else if (on_stack[t]) {
          low[u] = std::min(low[u], index[t]);
        }
      }
      if (descended) continue;
      walk.pop_back();
      if (!walk.empty()) low[walk.back()] = std::min(low[walk.back()], low[u]);
      if (low[u] != index[u]) continue;
      p.first.push_back(static_cast<int>(p.order.size()));
      const int part = static_cast<int>(p.first.size()) - 1;
      for (;;) {
        const int w = stack.back();
        stack.pop_back();
        on_stack[w] = 0;
        p.of[w] = part;
        p.order.push_back(w);
        if (w == u) break;
      }
    }
  }
  p.first.push_back(static_cast<int>(p.order.size()));
  return p;
}

// A cost that no cheapest route between two nodes of the graph exceeds:
// within a part, from its first node out and back in; between parts, the
// dearest chain of parts and links. Costs at NAV_UNREACHABLE or more count
// as no route in the searches, so tables that say "reached" are exact only
// below that bound.
int64_t cost_bound(const Parts& p, NavFrontier& f, const Incoming& in) {
  const int parts = static_cast<int>(p.first.size()) - 1;
  std::vector<int32_t> to(bots.nav_node_count + 1, kNoCost), from(bots.nav_node_count + 1, kNoCost);
  std::vector<int64_t> chain(parts, 0);
  int64_t bound = 0;
  for (int a = 0; a < parts; ++a) {
    const int root = p.order[p.first[a]];
    auto inside = [&](int t) { return p.of[t] == a; };
    search(f, nullptr, root, from, inside);
    search(f, &in, root, to, inside);
    int64_t across = 0;
    for (int k = p.first[a]; k < p.first[a + 1]; ++k) across = std::max<int64_t>(across, from[p.order[k]]);
    int64_t back = 0;
    for (int k = p.first[a]; k < p.first[a + 1]; ++k) back = std::max<int64_t>(back, to[p.order[k]]);
    int64_t onward = 0;  // the dearest way on into the parts reached (found before this one)
    for (int k = p.first[a]; k < p.first[a + 1]; ++k)
      each_link(nullptr, p.order[k], [&](int t, int32_t c) {
        if (p.of[t] != a) onward = std::max(onward, c + chain[p.of[t]]);
      });
    chain[a] = std::min<int64_t>(across + back + onward, INT32_MAX);
    bound = std::max(bound, chain[a]);
  }
  return bound;
}

const uint16_t* costs_from(int n) { return &bots.goal_dist[static_cast<size_t>(n) * bots.goal_columns]; }
const uint16_t* costs_to(int n) { return &bots.goal_from[static_cast<size_t>(n) * bots.goal_columns]; }

bool reaches(int from, int to) {
  const uint32_t b = bots.part[to];
  return (bots.part_reach[static_cast<size_t>(bots.part[from]) * bots.part_words + b / 64] >> (b % 64)) & 1;
}

// From a to b costs at least what a pays to reach a column's node beyond
// what b pays to reach it, and what that node pays to reach b beyond what
// it pays to reach a.
int cost_at_least(int a, int b) {
  const uint16_t* a_to = costs_from(a);
  const uint16_t* b_to = costs_from(b);
  const uint16_t* to_a = costs_to(a);
  const uint16_t* to_b = costs_to(b);
  int bound = 0;
  for (int c = 0; c < bots.goal_columns; ++c) {
    if (a_to[c] < NAV_UNREACHABLE && b_to[c] < NAV_UNREACHABLE) bound = std::max(bound, a_to[c] - b_to[c]);
    if (to_a[c] < NAV_UNREACHABLE && to_b[c] < NAV_UNREACHABLE) bound = std::max(bound, to_b[c] - to_a[c]);
  }
  return bound;
}

// From a to b costs at most the way through a column's node.
int cost_at_most(int a, int b) {
  const uint16_t* a_to = costs_from(a);
  const uint16_t* to_b = costs_to(b);
  int bound = NAV_UNREACHABLE;
  for (int c = 0; c < bots.goal_columns; ++c) bound = std::min(bound, a_to[c] + to_b[c]);
  return bound;
}

// The path along a goal's table: from each node the first move whose cost
// and what remains from its target add up to what remains here. Laid out
// as nav_extract_path lays it (at most NAV_MAX_PATH_WALK steps back from the goal).
constexpr int NAV_MAX_PATH_WALK = 9001;

void path_down_the_table(TNavPath& path, int start, int column) {
  const int count = bots.nav_node_count;
  // The nodes from the start to the goal, each with the move into it.
  int n = 0;
  int x = start;
  bots.heap[n++] = x;
  while (costs_from(x)[column] != 0 && n < MAX_NAV_ENTRIES) {
    const TNavNode& node = bots.nav_nodes[x];
    int next = 0;
    for (int m = 1; m <= NAV_MOVES && next == 0; ++m)
      if (nav_link_valid(node.links[m], count) &&
          nav_link_cost(node.links[m]) + costs_from(node.links[m].target)[column] == costs_from(x)[column])
        next = node.links[m].target | m << 16;
    if (next == 0) break;  // not reached: no path
    bots.heap[n++] = next;
    x = next & 0xFFFF;
  }
  path.count = 0;
  path.cursor = 0;
  path.steps[0] = TNavStep{};
  if (costs_from(x)[column] != 0) return;
  const int total = costs_from(start)[column];
  for (int k = n - 1; k >= 0; --k) {
    if (k > 0 && path.count >= NAV_MAX_PATH_WALK) return;  // too long: no start, as walking back stops
    const int u = bots.heap[k] & 0xFFFF;
    TNavStep& s = path.steps[++path.count];
    s.cost = total - costs_from(u)[column];
    s.node = u;
    s.move = (bots.heap[k] >> 16) + ACT_BOT_MOVE;
  }
}

// A search from start towards target (A*): cheapest estimated total first,
// the estimate being the tables' bound of what remains, which never
// overestimates, so the target comes out of the frontier at its cheapest
// cost. It stops there, or once every estimate reaches `cap`. Its costs and
// moves are in nav_dist for the nodes it touched.
class TowardsSearch {
 public:
  TowardsSearch(int start, int target) : target_(target) {
    if (++bots.towards_search == INT32_MAX) {
      std::fill(std::begin(bots.touched_by), std::end(bots.touched_by), 0);
      bots.towards_search = 1;
    }
    touch(start);
    bots.nav_dist[start].dist = 0;
    if (bots.estimate[start] >= 0) push(bots.estimate[start], start);
  }

  // The target's cost when below cap, else NAV_FAR.
  int32_t run(int32_t cap) {
    const int count = bots.nav_node_count;
    while (size_ > 0) {
      std::pop_heap(bots.heap, bots.heap + size_, std::greater<>());
      const int32_t key = bots.heap[--size_];
      const int u = key & 0x7FFF;
      const int32_t g = bots.nav_dist[u].dist;
      if ((key >> 15) != g + bots.estimate[u]) continue;  // left behind by a cheaper route
      if ((key >> 15) >= cap) break;
      if (u == target_) return g;
      const TNavNode& n = bots.nav_nodes[u];
      for (int m = 1; m <= NAV_MOVES; ++m) {
        if (!nav_link_valid(n.links[m], count)) continue;
        const int t = n.links[m].target;
        touch(t);
        const int32_t dt = g + nav_link_cost(n.links[m]);
        TNavDist& to = bots.nav_dist[t];
        if (to.dist <= dt || bots.estimate[t] < 0) continue;
        to.dist = dt;
        to.prev = static_cast<int16_t>(u);
        to.move = static_cast<uint8_t>(m);
        push(dt + bots.estimate[t], t);
      }
    }
    return NAV_FAR;
  }

 private:
  // First touch in this search: not reached yet, and its estimate (-1 for
  // a node that cannot reach the target).
  void touch(int x) {
    if (bots.touched_by[x] == bots.towards_search) return;
    bots.touched_by[x] = bots.towards_search;
    bots.nav_dist[x] = TNavDist{};
    bots.estimate[x] = static_cast<int16_t>(reaches(x, target_) ? cost_at_least(x, target_) : -1);
  }
  void push(int32_t f, int node) {
    bots.heap[size_++] = f << 15 | node;
    std::push_heap(bots.heap, bots.heap + size_, std::greater<>());
  }

  int target_;
  int size_ = 0;
};

}  // namespace

void build_nav_tables() {
  bots.tables_ready = false;
  bots.table_nodes = bots.nav_node_count;
  bots.goal_columns = 0;
  bots.goal_column.clear();
  bots.goal_dist.clear();
  bots.goal_from.clear();
  bots.part.clear();
  bots.part_reach.clear();
  const int count = bots.nav_node_count;
  if (count < 1) return;

  auto f = std::make_unique<NavFrontier>();
  const Incoming in = turn_round();
  const Parts p = find_parts();
  const int parts = static_cast<int>(p.first.size()) - 1;
  if (parts > MAX_NAV_PARTS || cost_bound(p, *f, in) >= NAV_UNREACHABLE) return;

  bots.part.assign(count + 1, 0);
  for (int n = 1; n <= count; ++n) bots.part[n] = static_cast<uint16_t>(p.of[n]);
  bots.part_words = (parts + 63) / 64;
  bots.part_reach.assign(static_cast<size_t>(parts) * bots.part_words, 0);
  for (int a = 0; a < parts; ++a) {
    uint64_t* reach = &bots.part_reach[static_cast<size_t>(a) * bots.part_words];
    reach[a / 64] |= uint64_t{1} << (a % 64);
    for (int k = p.first[a]; k < p.first[a + 1]; ++k)
      each_link(nullptr, p.order[k], [&](int t, int32_t) {
        const uint64_t* onward = &bots.part_reach[static_cast<size_t>(p.of[t]) * bots.part_words];
        if (p.of[t] != a)
          for (int w = 0; w < bots.part_words; ++w) reach[w] |= onward[w];
      });
  }

  std::vector<int> columns = goal_nodes();
  bots.goal_column.assign(count + 1, -1);
  for (size_t c = 0; c < columns.size(); ++c) bots.goal_column[columns[c]] = static_cast<int16_t>(c);
  for (int n : far_ends(columns)) columns.push_back(n);
  bots.goal_columns = static_cast<int>(columns.size());
  const size_t cells = static_cast<size_t>(count + 1) * bots.goal_columns;
  bots.goal_dist.assign(cells, NAV_UNREACHABLE);
  bots.goal_from.assign(cells, NAV_UNREACHABLE);
  std::vector<int32_t> cost(count + 1);
  for (int c = 0; c < bots.goal_columns; ++c)
    for (std::vector<uint16_t>* table : {&bots.goal_dist, &bots.goal_from}) {
      std::fill(cost.begin(), cost.end(), NAV_UNREACHABLE);
      search(*f, table == &bots.goal_dist ? &in : nullptr, columns[c], cost, [](int) { return true; });
      for (int n = 1; n <= count; ++n)
        (*table)[static_cast<size_t>(n) * bots.goal_columns + c] = static_cast<uint16_t>(cost[n]);
    }
  bots.tables_ready = true;
}

bool nav_tables_ready() { return bots.tables_ready && bots.table_nodes == bots.nav_node_count; }

void nav_choice_begin(int start) {
  bots.choice_start = start;
  bots.choice_whole = !nav_tables_ready() || start < 1 || start > bots.nav_node_count;
  if (bots.choice_whole) nav_compute_distances(start);
}

int nav_choice_distance(int node, std::span<const int> cuts) {
  if (bots.choice_whole) return nav_distance(node);
  if (node < 1 || node > bots.nav_node_count) return NAV_UNREACHABLE;
  const int start = bots.choice_start;
  if (bots.goal_column[node] >= 0) return costs_from(start)[bots.goal_column[node]];
  if (!reaches(start, node)) return NAV_UNREACHABLE;
  const int least = cost_at_least(start, node);
  const int most = cost_at_most(start, node);
  // Both bounds between the same two cuts: every test reads the same.
  const auto above = std::upper_bound(cuts.begin(), cuts.end(), least);
  if (above == cuts.end() || most < *above) return least;
  // Else a search up to the last cut that the cost may lie beyond: the cost
  // below it, or at least it (and then no cut lies between it and `most`).
  const int cap = *(std::upper_bound(cuts.begin(), cuts.end(), most) - 1);
  const int32_t d = TowardsSearch(start, node).run(cap);
  return d < cap ? d : cap;
}

void nav_choice_path(TNavPath& path, int node) {
  const int start = bots.choice_start;
  if (bots.choice_whole) {
    nav_extract_path(path, node, start);
  } else if (node >= 1 && node <= bots.nav_node_count && bots.goal_column[node] >= 0) {
    path_down_the_table(path, start, bots.goal_column[node]);
  } else {
    TowardsSearch(start, node).run(NAV_UNREACHABLE);
    nav_extract_path(path, node, start);
  }
}
