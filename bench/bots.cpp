// The bots' navigation build on every shipped map and on a busy map of the
// largest size, printed as milliseconds beside the 200 ms the players may
// wait at a level start; and one frame of seven bots' decisions on the
// biggest shipped map, beside the 0.2 ms they may take of a 22 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/state_reset.h"
#include "bots/bots.h"
#include "bots/nav.h"
#include "bots/state.h"
#include "level/map_file.h"
#include "level/state.h"
#include "modes/prepare.h"
#include "modes/state.h"
#include "world/items.h"
#include "world/lifecycle.h"
#include "world/map_entry.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr double kBuildBudgetMs = 200.0;
constexpr double kDecisionBudgetUs = 200.0;

std::vector<std::string> shipped_maps() {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(std::string(GAME_DIR) + "/maps", ec))
    if (e.is_regular_file() && e.path().extension() == ".yvm") out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string biggest_map() {
  std::string best;
  uintmax_t best_size = 0;
  for (const std::string& m : shipped_maps())
    if (std::filesystem::file_size(m) > best_size) best_size = std::filesystem::file_size(m), best = m;
  return best;
}

bool load_level(const std::string& path) {
  reset_game_state();
  session.game_mode = MODE_SINGLE;
  if (!load_map(path)) return false;
  prepare_level_tables();
  return true;
}

// 201 x 111 cells (the largest map): a wall border, ten storeys of solid floor with gaps,
// jump-through ledges between them, wall stubs, jump pads and teleporters.
void lay_busy_map() {
  reset_game_state();
  session.game_mode = MODE_SINGLE;
  level.map_w = MAX_MAP_W;
  level.map_h = MAX_MAP_H;
  auto set = [](int cx, int cy, int code) { level.map_cells.set(cx, cy, code); };
  for (int cx = 0; cx <= level.map_w; ++cx) {
    set(cx, 0, CELL_WALL);
    set(cx, level.map_h, CELL_WALL);
  }
  for (int cy = 0; cy <= level.map_h; ++cy) {
    set(0, cy, CELL_WALL);
    set(level.map_w, cy, CELL_WALL);
  }
  for (int storey = 1; storey <= 10; ++storey) {
    const int r = storey * 10;
    for (int cx = 1; cx < level.map_w; ++cx) {
      const bool gap = (cx + 7 * storey) % 40 < 5;
      if (!gap && r < level.map_h) set(cx, r, CELL_WALL);
      if ((cx + 13 * storey) % 30 < 8) set(cx, r - 5, CELL_FLOOR);
      if ((cx + 3 * storey) % 50 == 0)
        for (int cy = r - 3; cy < r; ++cy) set(cx, cy, CELL_WALL);
    }
  }
  for (int i = 1; i <= 10; ++i) {
    level.jump_pads[i] = TJumpPad{0, 18 * i, 10 * (i % 9 + 1) - 1, 60 + 5 * i, 60};
    level.teleports[i] = TTeleport{0, 18 * i + 9, 10 * (i % 9 + 1), 18 * (11 - i), 10 * ((i + 4) % 9 + 1) - 2};
  }
  level.jump_pad_count = level.teleport_count = 10;
}

// Times each build itself and prints milliseconds per build, the node
// count and the share of the 200 ms a level start may take.
void time_builds(benchmark::State& state) {
  double total_ms = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    build_nav_graph();
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  const double ms = state.iterations() ? total_ms / static_cast<double>(state.iterations()) : 0;
  state.counters["nodes"] = bots.nav_node_count;
  state.counters["ms_per_build"] = ms;
  state.counters["ratio_of_200ms"] = ms / kBuildBudgetMs;
}

void BM_BuildNavGraph(benchmark::State& state, const std::string& path) {
  if (!load_level(path)) {
    state.SkipWithError(("cannot load " + path).c_str());
    return;
  }
  time_builds(state);
}

void BM_BuildNavGraphBusy199x104(benchmark::State& state) {
  lay_busy_map();
  time_builds(state);
}
BENCHMARK(BM_BuildNavGraphBusy199x104)->Unit(benchmark::kMillisecond);

// Eight players on the biggest shipped map, seven of them bots; the world
// steps between the timed decisions keep them walking, fighting and dying.
bool start_bots(benchmark::State& state) {
  if (!load_level(biggest_map())) {
    state.SkipWithError("no shipped map to load");
    return false;
  }
  build_nav_graph();
  random_seed(11);
  bots.num_bots = 7;
  level.map_respawn_flag = true;
  for (int p = 1; p <= 8; ++p) {
    world.players[p].skill = 3;
    bot_record(p).bot_auto = 1;
    respawn_player(p, random_int(level.spawn_count) + 1);
  }
  return true;
}

void world_step() {
  for (int p = 1; p <= 8; ++p) {
    TPlayer& pl = world.players[p];
    if (!pl.alive && world.player_inputs[p][IN_FIRE]) respawn_player(p, random_int(level.spawn_count) + 1);
    if (pl.alive) move_player(p);
    if (pl.cooldown > 0) --pl.cooldown;
  }
  update_items();
}

template <typename Decide>
void run_decisions(benchmark::State& state, Decide decide) {
  if (!start_bots(state)) return;
  double total_us = 0;
  for (auto _ : state) {
    ++world.frame_count;
    const auto t0 = std::chrono::steady_clock::now();
    decide();
    total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    world_step();
  }
  const double us = state.iterations() ? total_us / static_cast<double>(state.iterations()) : 0;
  state.counters["us_per_frame"] = us;
  state.counters["ratio_of_0.2ms"] = us / kDecisionBudgetUs;
}

// The frame as the modes run it: every bot steps, one of them chooses.
void BM_SevenBotsOneFrame(benchmark::State& state) {
  run_decisions(state, [] {
    for (int p = 2; p <= 8; ++p) bot_step(p, 2, 8);
  });
}
BENCHMARK(BM_SevenBotsOneFrame)->Unit(benchmark::kMicrosecond);

// One goal choice alone: every candidate, its cost from the level's tables,
// their bounds or a search towards it; and the same choice searching the
// whole graph, as without the tables.
void BM_OneGoalChoice(benchmark::State& state) {
  run_decisions(state, [] {
    const int p = 2 + world.frame_count % 7;
    if (world.players[p].alive) bot_choose_goal(p);
  });
}
BENCHMARK(BM_OneGoalChoice)->Unit(benchmark::kMicrosecond);

void BM_OneGoalChoiceWholeSearch(benchmark::State& state) {
  run_decisions(state, [] {
    const int p = 2 + world.frame_count % 7;
    bots.tables_ready = false;
    if (world.players[p].alive) bot_choose_goal(p);
    bots.tables_ready = true;
  });
}
BENCHMARK(BM_OneGoalChoiceWholeSearch)->Unit(benchmark::kMicrosecond);

// The shortest-path search alone, from each node in turn, with the size of
// what it covers: links, nodes reached, the dearest cost found.
void BM_OneSearch(benchmark::State& state) {
  if (!start_bots(state)) return;
  int s = 1;
  for (auto _ : state) {
    nav_compute_distances(s);
    s = s % bots.nav_node_count + 1;
  }
  int links = 0, reached = 0, dearest = 0;
  for (int i = 1; i <= bots.nav_node_count; ++i)
    for (int m = 1; m <= NAV_MOVES; ++m) links += bots.nav_nodes[i].links[m].target != 0;
  nav_compute_distances(1);
  for (int i = 1; i <= bots.nav_node_count; ++i)
    if (nav_distance(i) < NAV_UNREACHABLE) ++reached, dearest = std::max(dearest, nav_distance(i));
  state.counters["links"] = links;
  state.counters["reached"] = reached;
  state.counters["dearest_frames"] = dearest;
}
BENCHMARK(BM_OneSearch)->Unit(benchmark::kMicrosecond);

const bool registered = [] {
  for (const std::string& m : shipped_maps())
    benchmark::RegisterBenchmark(("BM_BuildNavGraph/" + std::filesystem::path(m).filename().string()).c_str(),
                                 BM_BuildNavGraph, m)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
