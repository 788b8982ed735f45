#pragma once
// The bots' navigation graph: a node for every place where a player can
// stand (a column of one walking step, 3.125 px, and the cell row of the
// feet), linked by the seven bot moves. The builder does not analyse the
// map: it drops the scratch player 0 on each place and plays each move with
// the real actions and physics until he stands again, so whatever the
// physics allows (jump-through floors, jump pads, teleporters) is in the
// graph, and moves into hazards or that never come to rest are not.
#include <cstdint>
#include <span>

#include "bots/state.h"
#include "world/player.h"

// Builds nodes, grid and links for the loaded level. Raises no sound or
// effect events; slot 0 is left as a fresh scratch record.
void build_nav_graph();

// The node at a pixel position (x rounded to a column, y rounded and then
// divided by 10 to a row); 0 when there is none or the point is off the grid.
int nav_node_at(double x, double y);

// Cheapest cost in frames from node `start` to every node, into nav_dist.
// A start that is no node leaves every node unreachable.
void nav_compute_distances(int start);
// The cost to `node` found by the last search; NAV_UNREACHABLE when the
// node was not reached or is no node.
int nav_distance(int node);
// The path of the last search from `start` to `goal`: step 1 the goal,
// step `count` the start, the move of step k leading from the node of step
// k + 1 to that of step k; step 0 is cleared (no move at the goal). Empty
// (count 0) when the goal was not reached. `cursor` is left at 0.
void nav_extract_path(TNavPath& path, int goal, int start);

// -- the level's tables, so that a goal choice needs no search of the whole
//    graph: from every node the cost to each goal node of the level (items,
//    the quad, flag bases, take points, way points as they lie now), and
//    which parts of the graph reach which. build_nav_graph builds them; a
//    test that lays a graph by hand builds them itself. Without them, or on
//    a level whose costs could reach NAV_UNREACHABLE, the goal choice
//    searches the whole graph as before.
void build_nav_tables();
bool nav_tables_ready();

// -- the costs of one goal choice from node `start`
void nav_choice_begin(int start);
// The cost from the start to `node` as far as tests of it against `cuts`
// (ascending) can tell: the cost itself, or a cost between the same two
// cuts; NAV_UNREACHABLE when the node cannot be reached (as the whole search
// says). Only what those tests need is looked at: a table, the bounds that
// the tables give, or a search from the start towards the node, guided by
// those bounds, that stops at a cut.
int nav_choice_distance(int node, std::span<const int> cuts);
// A cheapest path from the start to `node` (one the choice found
// reachable), laid out as nav_extract_path lays it.
void nav_choice_path(TNavPath& path, int node);
