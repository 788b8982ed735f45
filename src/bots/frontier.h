#pragma once
// The cheapest-first search over cost buckets that the searches of the
// whole navigation graph run on: from one node to every node, and those
// that build the level's tables.
#include <algorithm>
#include <cstdint>

#include "bots/state.h"

// A link's cost as the searches take it: links cost 1..2001 frames as
// built; a table laid otherwise is kept within the buckets.
inline int32_t nav_link_cost(const TNavLink& l) { return std::clamp<int32_t>(l.cost, 1, NAV_BUCKETS - 1); }
inline bool nav_link_valid(const TNavLink& l, int count) { return l.target >= 1 && l.target <= count; }

inline void frontier_clear(NavFrontier& f) {
  std::fill(std::begin(f.first), std::end(f.first), 0);
  f.count = 0;
  f.last = 0;
  f.done = -1;
}

// Node t waits at cost d (more than the cost being settled).
inline void frontier_wait(NavFrontier& f, int t, int32_t d) {
  int32_t& first = f.first[d & (NAV_BUCKETS - 1)];
  ++f.count;
  f.node[f.count] = static_cast<int16_t>(t);
  f.next[f.count] = first;
  first = f.count;
  f.last = std::max(f.last, d);
}

// Settles, cheapest first, every waiting node of cost `upto` or less:
// cost(u) is u's cost now (an entry of another cost is left behind), and
// settle(u, d) tries u's links and waits the nodes it improves. Afterwards
// f.done says up to which cost every node is settled (all of them, INT32_MAX,
// when the frontier ran empty).
template <typename Cost, typename Settle>
void frontier_settle(NavFrontier& f, int32_t upto, Cost cost, Settle settle) {
  if (f.done >= upto) return;  // also when the frontier ran empty
  int32_t d = f.done + 1;
  for (; d <= f.last && d <= upto; ++d) {
    int32_t& bucket = f.first[d & (NAV_BUCKETS - 1)];
    while (bucket != 0) {
      const int e = bucket;
      bucket = f.next[e];
      const int u = f.node[e];
      if (cost(u) == d) settle(u, d);
    }
  }
  f.done = d > f.last ? INT32_MAX : d - 1;
}
