#pragma once
// Bot state (one global instance, `bots`): the navigation graph of the
// loaded level, the tables of the last shortest-path search and the goal
// candidates of the bot choosing now. Tests reset it with `bots = BotsState{}`.
#include <cstdint>

#include "level/grid.h"
#include "world/player.h"

constexpr int MAX_NAV_NODES = 15000;  // nodes 1..15000
constexpr int NAV_MOVES = 7;          // moves 1..7 are the bot actions 21..27
constexpr int NAV_UNREACHABLE = 30000;
constexpr int NAV_MAX_STEPS = 2000;   // a simulated move that has not come to rest by then fails
// The frontier's buckets go round: every cost waiting lies within the
// dearest link (NAV_MAX_STEPS + 1 frames) of the cheapest.
constexpr int NAV_BUCKETS = 2048;
constexpr int MAX_NAV_ENTRIES = MAX_NAV_NODES * NAV_MOVES + 1;
constexpr int MAX_BOT_GOALS = 1024;   // every item, record, point, flag and player fits

struct TNavLink {
  int16_t target = 0;  // 0: no link
  int16_t cost = 0;    // frames
};

struct TNavNode {
  int16_t col = 0;  // x = col * 3.125
  int16_t row = 0;  // feet at y = 10 * row + 1
  TNavLink links[NAV_MOVES + 1];  // 1..7
};

struct TNavDist {
  int32_t dist = NAV_UNREACHABLE;  // sums stay exact on any graph the table holds
  int16_t prev = 0;
  uint8_t move = 0;  // 1..7, the move from prev to this node
};

struct TBotGoal {
  int16_t score = 0;
  int16_t node = 0;
  uint8_t kind = 0;
  uint8_t index = 0;
};

using NavGrid = CellGrid<int16_t, -40, 800, -10, 150>;

struct BotsState {
  // -- the navigation graph
  TNavNode nav_nodes[MAX_NAV_NODES + 1];
  int nav_node_count = 0;
  NavGrid nav_grid;  // node number by column and row, 0 where none

  // -- the last search: one entry per node, and the frontier: entries of
  //    (node, cost) kept in buckets by cost. A node improved again leaves its
  //    old entry behind to be skipped; each link is tried once per search,
  //    so the entries never outnumber the links.
  TNavDist nav_dist[MAX_NAV_NODES + 1];
  int32_t bucket_first[NAV_BUCKETS] = {};
  int32_t entry_next[MAX_NAV_ENTRIES + 1] = {};  // from 1
  int16_t entry_node[MAX_NAV_ENTRIES + 1] = {};

  // -- goal choice of one bot
  TBotGoal goals[MAX_BOT_GOALS];
  int goal_count = 0;
  TNavPath path;  // the path to the chosen goal, before it is stored
  int first_bot = 2;  // slot of the mode's first bot: bot p chooses when frame_count mod num_bots = p - first_bot
};

extern BotsState bots;
