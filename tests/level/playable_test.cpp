// The shipped maps are playable with the game's own movement: from the first
// spawn point a player can walk, jump and ride to every other spawn point and
// back, and can reach every item, flag base and take point.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <vector>

#include "level/map_file.h"
#include "level/state.h"
#include "modes/prepare.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "world/actions.h"
#include "world/map_entry.h"
#include "world/physics.h"
#include "world/state.h"

namespace {

// A standing place, coarse enough that different moves end in the same spot and the search can
// recognise it.
struct Spot {
  int col, row;  // x in walking steps, feet row
  bool operator<(const Spot& o) const { return col != o.col ? col < o.col : row < o.row; }
  bool operator==(const Spot& o) const { return col == o.col && row == o.row; }
};

// Bounds one move: with nine moves, exploring a spot costs at most 9 * 400 = 3600 simulation
// steps.
constexpr int MAX_FRAMES = 400;

// Lets the scratch player fall or fly until he stands; false when he dies or never lands.
bool settle(TPlayer& pl, int steer) {
  // pl must be world.players[0], because the actions and steps below go to player 0.
  for (int f = 0; f < MAX_FRAMES; ++f) {
    if (steer && pl.state == ST_AIRBORNE) player_action(0, steer);
    move_player(0);
    if (pl.health <= 0) return false;
    // The flag alone is not enough: a player who is still taking off has not landed, so the state
    // is checked too.
    if (!pl.airborne && pl.state != ST_TAKING_OFF && pl.state != ST_AIRBORNE) return true;
  }
  return false;
}

Spot spot_of(const TPlayer& pl) {
  // y is rounded, then cut to tens: 57.6 becomes 58 and row 5, which place() puts back at y 51.
  // Offsets within a step are lost.
  return Spot{static_cast<int>(std::lround(pl.x / nav_cell_width)), static_cast<int>(std::lround(pl.y)) / 10};
}

// Starts from a blank record so that nothing of the last move affects the next. Health is set
// because settle() gives up at 0.
void place(TPlayer& pl, const Spot& s) {
  pl = TPlayer{};
  pl.health = 100;
  pl.x = s.col * nav_cell_width;
  pl.y = s.row * 10 + 1;
}

// The moves from one standing spot: walking steps, jumps with and without steering.
std::vector<Spot> moves_from(const Spot& s) {
  const int moves[][2] = {{ACT_WALK_RIGHT, 0},
                          {ACT_WALK_LEFT, 0},
                          {ACT_JUMP, 0},
                          {ACT_JUMP, ACT_STEER_RIGHT},
                          {ACT_JUMP, ACT_STEER_LEFT},
                          {ACT_JUMP_RIGHT, ACT_STEER_RIGHT},
                          {ACT_JUMP_LEFT, ACT_STEER_LEFT},
                          {ACT_JUMP_RIGHT, 0},
                          {ACT_JUMP_LEFT, 0}};
  std::vector<Spot> out;
  TPlayer& pl = world.players[0];
  for (const auto& m : moves) {
    place(pl, s);
    player_action(0, m[0]);
    // A move that kills or never lands adds no edge. One that ends where it began is kept; the
    // searches skip known spots.
    if (settle(pl, m[1])) out.push_back(spot_of(pl));
  }
  return out;
}

struct Graph {
  std::map<Spot, std::vector<Spot>> edges;
  // Breadth-first search. With reverse set, each edge a to b is first turned into b to a, so the
  // result is the spots that can get to from.
  std::set<Spot> reach(const Spot& from, bool reverse) const {
    std::map<Spot, std::vector<Spot>> back;
    if (reverse)
      for (const auto& [a, list] : edges)
        for (const Spot& b : list) back[b].push_back(a);
    const auto& g = reverse ? back : edges;
    std::set<Spot> seen{from};
    std::queue<Spot> q;
    q.push(from);
    while (!q.empty()) {
      const Spot s = q.front();
      q.pop();
      auto it = g.find(s);
      if (it == g.end()) continue;
      for (const Spot& n : it->second)
        if (seen.insert(n).second) q.push(n);
    }
    return seen;
  }
};

TEST(Playable, EverySpawnPointAndItemCanBeReached) {
  const std::vector<std::string> maps = {"bigmap.yvm",        "m094.yvm",         "arena.yvm",    "team.yvm",
                                         "ctf.yvm",           "takep.yvm",        "scenario.yvm", "sheeps/sheep1.yvm",
                                         "sheeps/sheep2.yvm", "sheeps/sheep3.yvm"};
  for (const std::string& name : maps) {
    level = LevelState{};
    world = WorldState{};
    transport = TransportState{};
    netmatch = NetMatchState{};
    lobby = LobbyState{};
    netduel = NetDuelState{};
    ASSERT_TRUE(load_map(std::string(GAME_DIR) + "/maps/" + name)) << last_map_error();
    prepare_level_tables();
    // Doors open for a player or by their buttons: the way through counts.
    for (int d = 1; d <= level.door_count; ++d)
      for (int k = 0; k < level.doors[d].length; ++k)
        level.map_cells.set(level.doors[d].x, level.doors[d].y + k, CELL_EMPTY);

    std::vector<Spot> spawns;
    for (int s = 1; s <= level.spawn_count; ++s) {
      TPlayer& pl = world.players[0];
      pl = TPlayer{};
      pl.health = 100;
      pl.x = level.spawn_points[s].x;
      // The same start as respawn_player() gives: feet 16 above the point. Being airborne, he has
      // to fall to a floor first.
      pl.y = level.spawn_points[s].y - 16;
      pl.airborne = true;
      ASSERT_TRUE(settle(pl, 0)) << name << ": spawn point " << s << " never lands";
      spawns.push_back(spot_of(pl));
    }
    Graph g;
    std::queue<Spot> todo;
    todo.push(spawns[0]);
    // The keys of edges double as the visited set. Without this one, a move back to the start
    // would queue it a second time.
    g.edges[spawns[0]];
    while (!todo.empty()) {
      const Spot s = todo.front();
      todo.pop();
      for (const Spot& n : moves_from(s)) {
        g.edges[s].push_back(n);
        if (g.edges.emplace(n, std::vector<Spot>{}).second) todo.push(n);
      }
    }
    // A spawn point in both sets can reach any other such point by way of the first. Only explored
    // spots have edges, so one outside there is missing from back too and fails both checks.
    const std::set<Spot> there = g.reach(spawns[0], false), back = g.reach(spawns[0], true);
    for (size_t s = 0; s < spawns.size(); ++s) {
      EXPECT_TRUE(there.count(spawns[s])) << name << ": spawn point " << s + 1 << " cannot be reached";
      EXPECT_TRUE(back.count(spawns[s])) << name << ": no way back from spawn point " << s + 1;
    }
    // Spots are landing places, so an item touched only in mid-jump does not count. For an item at
    // y 41, row 5 gives 51 - 10 = 41, while rows 4 and 6 are off by exactly 10 and fail.
    auto reachable = [&](double x, double y) {
      for (const Spot& s : there)
        if (std::fabs(s.col * nav_cell_width - x) < 8 && std::fabs(s.row * 10 + 1 - 10 - y) < 10) return true;
      return false;
    };
    for (int i = 1; i <= world.weapon_item_count; ++i)
      EXPECT_TRUE(reachable(world.weapon_items[i].x, world.weapon_items[i].y)) << name << " weapon " << i;
    for (int i = 1; i <= world.health_item_count; ++i)
      EXPECT_TRUE(reachable(world.health_items[i].x, world.health_items[i].y)) << name << " health " << i;
    for (int i = 1; i <= world.armor_item_count; ++i)
      EXPECT_TRUE(reachable(world.armor_items[i].x, world.armor_items[i].y)) << name << " armour " << i;
    for (int i = 1; i <= world.ammo_item_count; ++i)
      EXPECT_TRUE(reachable(world.ammo_items[i].x, world.ammo_items[i].y)) << name << " ammo " << i;
    // Flag bases and take points are where players can stand on them.
    auto stands_in = [&](double cx, double cy, double half_w, double half_h, double lift) {
      for (const Spot& s : there)
        if (std::fabs(s.col * nav_cell_width - cx) < half_w && std::fabs(s.row * 10 + 1 - lift - cy) < half_h)
          return true;
      return false;
    };
    for (int k = 1; k <= 3; ++k) {
      const TTeamFlag& f = world.team_flags[k];
      if (f.present) {
        // For a home_y of 4, cy is 40: row 5 is off by 51 - 10 - 40 = 1 and row 4 by -9, which
        // pass; row 6 is off by 11 and fails.
        EXPECT_TRUE(stands_in(10 * f.home_x, 10 * f.home_y, 15, 10, 10)) << name << " flag " << k;
      }
    }
    for (int t = 1; t <= world.take_point_count; ++t) {
      const TTakePoint& tp = world.take_points[t];
      // Without lift and with 15 as half height, a take point at y 5 accepts rows 4 to 6, which
      // are off by -9, 1 and 11.
      EXPECT_TRUE(stands_in(10 * tp.x, 10 * tp.y, 10, 15, 0)) << name << " take point " << t;
    }
  }
}

}  // namespace
