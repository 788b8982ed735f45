#pragma once
// Bot state (one global instance, `bots`): the navigation graph of the
// loaded level, the tables of the last shortest-path search, the goal
// candidates of the bot choosing now and each bot's own record (its goal and
// its path). Tests reset it with `bots = BotsState{}`.
#include <cstdint>
#include <vector>

#include "level/grid.h"
#include "world/player.h"

constexpr int MAX_NAV_NODES = 15000;  // nodes 1..15000
constexpr int NAV_MOVES = 7;          // moves 1..7 are the bot actions 21..27
constexpr int NAV_UNREACHABLE = 30000;
constexpr int NAV_MAX_STEPS = 2000;  // a simulated move that has not come to rest by then fails
// The frontier's buckets go round: every cost waiting lies within the
// dearest link (NAV_MAX_STEPS + 1 frames) of the cheapest.
constexpr int NAV_BUCKETS = 2048;
constexpr int MAX_NAV_ENTRIES = MAX_NAV_NODES * NAV_MOVES + 1;
constexpr int MAX_BOT_GOALS = 1024;           // every item, record, point, flag and player fits
constexpr int NAV_FAR = NAV_UNREACHABLE - 1;  // reached, at a cost not looked at closer
constexpr int MAX_GOAL_TABLES = 256;          // goal nodes with a table of their own; more are searched for
constexpr int MAX_NAV_PARTS = 4096;           // a graph cut into more parts is searched whole

constexpr int NAV_PATH_STEPS = 10001;

struct TNavStep {
  int32_t cost = 0;  // path cost from the start
  int32_t node = 0;
  int32_t move = 0;  // move code 21..27 in the low byte
};

// Step 1 is the goal, step `count` the start; step 0 holds nothing.
struct TNavPath {
  int32_t count = 0;
  int32_t cursor = 0;  // the next step to reach; counts down
  TNavStep steps[NAV_PATH_STEPS];
};

// What a bot has beside its player record, by player slot. The map script
// sets bot_auto (0: the script leads), bot_script_target and
// bot_script_point, and reads bot_in_range.
struct TBot {
  uint32_t life = 0;  // the player's life this record was last used in
  int bot_auto = 0;
  int bot_in_range = 0;
  int bot_script_target = 0;
  int bot_script_point = 0;
  int bot_last_cursor = 0;
  TNavPath bot_path;
  int bot_move = 0;
  bool bot_fire = false;
  int bot_target = 0;
  int bot_goal_score = 0;
  uint8_t bot_goal_kind = 0;
  uint8_t bot_goal_index = 0;
};

struct TNavLink {
  int16_t target = 0;  // 0: no link
  int16_t cost = 0;    // frames
};

struct TNavNode {
  int16_t col = 0;                // x = col * 3.125
  int16_t row = 0;                // feet at y = 10 * row + 1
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

// The frontier of a cheapest-first search: entries of (node, cost) kept in
// buckets by cost. A node improved again leaves its old entry behind to be
// skipped; each link is tried once per search, so the entries never
// outnumber the links. The operations are in bots/frontier.h.
struct NavFrontier {
  int32_t first[NAV_BUCKETS] = {};
  int32_t next[MAX_NAV_ENTRIES + 1] = {};  // from 1
  int16_t node[MAX_NAV_ENTRIES + 1] = {};
  int32_t count = 0;  // entries made
  int32_t last = 0;   // the dearest cost waiting
  int32_t done = -1;  // every node of this cost or less is settled
};

struct BotsState {
  // -- the navigation graph
  TNavNode nav_nodes[MAX_NAV_NODES + 1];
  int nav_node_count = 0;
  NavGrid nav_grid;  // node number by column and row, 0 where none

  // -- the last search: one entry per node, and its frontier
  TNavDist nav_dist[MAX_NAV_NODES + 1];
  NavFrontier frontier;
  // -- a search towards one node (A*), in nav_dist: the frontier as a heap
  //    of (cost + estimate) << 15 | node, each node's estimate of what
  //    remains, and the search that last touched each node (the entries of
  //    nodes that this one has not touched count as not reached)
  int32_t heap[MAX_NAV_ENTRIES + 1] = {};
  int16_t estimate[MAX_NAV_NODES + 1] = {};
  int32_t touched_by[MAX_NAV_NODES + 1] = {};
  int32_t towards_search = 0;

  // -- the level's tables (build_nav_tables), so that a goal choice needs
  //    no search of the whole graph. They are for the graph of table_nodes
  //    nodes; tables_ready is false without them or when a level's costs
  //    could reach NAV_UNREACHABLE, and the choice then searches the whole graph.
  bool tables_ready = false;
  int table_nodes = 0;
  // Columns: the goal nodes, then a few nodes at the graph's far ends that
  // only sharpen the bounds (landmarks).
  int goal_columns = 0;
  std::vector<int16_t> goal_column;  // by node: its column, -1 for none
  std::vector<uint16_t> goal_dist;  // [node * goal_columns + column]: cost from the node to it, NAV_UNREACHABLE if none
  std::vector<uint16_t> goal_from;  // [node * goal_columns + column]: cost from it to the node
  std::vector<uint16_t> part;       // by node: its part (nodes that all reach one another)
  int part_words = 0;
  std::vector<uint64_t> part_reach;  // [a * part_words + b / 64] bit b % 64: part a reaches part b

  // -- the goal choice running now (nav_choice_begin)
  int choice_start = 0;
  bool choice_whole = false;  // the whole graph was searched, as without tables

  // -- goal choice of one bot
  TBotGoal goals[MAX_BOT_GOALS];
  int goal_count = 0;
  TNavPath path;      // the path to the chosen goal, before it is stored
  int num_bots = 0;   // bots in the game: slots 2..num_bots+1 (3..num_bots+2 with two players)
  int first_bot = 2;  // slot of the mode's first bot: bot p chooses when frame_count mod num_bots = p - first_bot

  // -- each bot's own record (slot 0: the scratch player's, left empty); reached through bot_record
  TBot bot[MAX_PLAYER_SLOTS + 1];
};

extern BotsState bots;

// Bot p's record (p 0..MAX_PLAYER_SLOTS). A player who has respawned or
// been reset since it was last used starts his new life off any path.
TBot& bot_record(int p);
