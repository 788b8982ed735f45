#pragma once
// The strongly connected parts of the navigation graph as built, and the
// shipped maps loaded the way a game start loads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/state_reset.h"
#include "bots/nav.h"
#include "bots/state.h"
#include "level/map_file.h"
#include "level/state.h"
#include "menu/state.h"
#include "modes/prepare.h"
#include "shipped_maps.h"
#include "world/map_entry.h"
#include "world/physics.h"
#include "world/session.h"
#include "world/state.h"

struct NavParts {
  std::vector<int> part;  // by node 1..count
  int main = -1;          // the largest part
  bool in_main(int n) const { return n >= 1 && n < static_cast<int>(part.size()) && part[n] == main; }
};

// Links of the built graph, forwards or backwards, by node.
inline std::vector<std::vector<int>> nav_links(bool backwards) {
  const int n = bots.nav_node_count;
  std::vector<std::vector<int>> g(n + 1);
  for (int i = 1; i <= n; ++i)
    for (int m = 1; m <= NAV_MOVES; ++m) {
      const int t = bots.nav_nodes[i].links[m].target;
      if (t < 1 || t > n) continue;
      if (backwards)
        g[t].push_back(i);
      else
        g[i].push_back(t);
    }
  return g;
}

// Nodes reached from `starts` over the links (or against them).
inline std::vector<char> nav_reached(const std::vector<int>& starts, bool backwards) {
  const auto g = nav_links(backwards);
  std::vector<char> seen(g.size(), 0);
  std::vector<int> todo;
  for (int s : starts)
    if (!seen[s]) seen[s] = 1, todo.push_back(s);
  while (!todo.empty()) {
    const int u = todo.back();
    todo.pop_back();
    for (int v : g[u])
      if (!seen[v]) seen[v] = 1, todo.push_back(v);
  }
  return seen;
}

// Kosaraju's two passes, without recursion (graphs have thousands of nodes).
inline NavParts nav_parts() {
  const int n = bots.nav_node_count;
  const auto fwd = nav_links(false), back = nav_links(true);
  std::vector<int> finished;
  std::vector<char> seen(n + 1, 0);
  for (int s = 1; s <= n; ++s) {
    if (seen[s]) continue;
    seen[s] = 1;
    std::vector<std::pair<int, size_t>> stack{{s, 0}};
    while (!stack.empty()) {
      auto& [u, next] = stack.back();
      if (next < fwd[u].size()) {
        const int v = fwd[u][next++];
        if (!seen[v]) seen[v] = 1, stack.push_back({v, 0});
      } else {
        finished.push_back(u);
        stack.pop_back();
      }
    }
  }
  NavParts parts;
  parts.part.assign(n + 1, -1);
  std::vector<int> sizes;
  for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
    if (parts.part[*it] >= 0) continue;
    const int id = static_cast<int>(sizes.size());
    sizes.push_back(0);
    std::vector<int> todo{*it};
    parts.part[*it] = id;
    while (!todo.empty()) {
      const int u = todo.back();
      todo.pop_back();
      ++sizes[id];
      for (int v : back[u])
        if (parts.part[v] < 0) parts.part[v] = id, todo.push_back(v);
    }
  }
  if (!sizes.empty()) parts.main = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
  return parts;
}

// Fresh state and the map opened and prepared as a game start does it.
inline ::testing::AssertionResult open_shipped_map(const std::string& file) {
  reset_game_state();
  level.data_folder = std::string(GAME_DIR) + "/";
  const bool sheep = file.rfind("sheeps/", 0) == 0;
  session.menu_screen = sheep ? "sheep" : "";
  if (!open_map(sheep ? file.substr(7) : file, sheep)) return ::testing::AssertionFailure() << last_map_error();
  prepare_level();
  return ::testing::AssertionSuccess();
}
