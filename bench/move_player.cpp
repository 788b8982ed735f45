// move_player for one player per frame on a large map: a player runs and
// jumps across floors, jump-through platforms and walls. The navigation build
// calls it millions of times per level (up to 2000 steps for each of seven
// moves of every node); a 22 ms frame moves at most eight players.
#include <benchmark/benchmark.h>

#include "level/state.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "world/actions.h"
#include "world/physics.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// The largest map the loader takes, with a few teleporters and jump pads like
// the shipped maps, or with both tables full.
void build_large_map(bool full_tables) {
  level = LevelState{};
  level.map_w = MAX_MAP_W;
  level.map_h = MAX_MAP_H;
  for (int cx = 0; cx <= level.map_w; ++cx) {
    level.map_cells.set(cx, level.map_h, CELL_WALL);                         // the ground
    if (cx % 20 < 12) level.map_cells.set(cx, level.map_h - 8, CELL_FLOOR);  // platforms
    if (cx % 37 == 0)
      for (int cy = level.map_h - 4; cy < level.map_h; ++cy) level.map_cells.set(cx, cy, CELL_WALL);
  }
  const int teleports = full_tables ? MAX_TELEPORTS : 4;
  const int pads = full_tables ? MAX_JUMP_PADS : 6;
  // Above the run, so that every entry is tested and none is taken.
  for (int i = 1; i <= teleports; ++i) level.teleports[i] = {0, 4 * i, 2, 4 * i, 3};
  for (int i = 1; i <= pads; ++i) level.jump_pads[i] = {0, 4 * i, 5, 90, 60};
  level.teleport_count = teleports;
  level.jump_pad_count = pads;
}

TPlayer& reset_player() {
  world = WorldState{};
  session.game_mode = MODE_SINGLE;
  transport = TransportState{};
  netmatch = NetMatchState{};
  lobby = LobbyState{};
  netduel = NetDuelState{};
  TPlayer& pl = world.players[1];
  pl.alive = true;
  pl.health = 100;
  pl.x = 50;
  pl.y = 10 * level.map_h + 1;
  return pl;
}

// Walks, jumps now and then, turns at intervals: standing, walking, take-off
// and flight frames in a mix.
void run_and_jump(benchmark::State& state) {
  TPlayer& pl = reset_player();
  int frame = 0;
  for (auto _ : state) {
    const int dir = (frame / 600) % 2 == 0 ? 1 : -1;
    if (frame % 40 == 0)
      player_action(1, dir > 0 ? ACT_JUMP_RIGHT : ACT_JUMP_LEFT);
    else
      player_action(1, dir > 0 ? ACT_WALK_RIGHT : ACT_WALK_LEFT);
    if (pl.x < 20 || pl.x > 10 * level.map_w - 20) pl.x = 10 * level.map_w / 2.0;
    move_player(1);
    benchmark::DoNotOptimize(pl.y);
    ++frame;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MovePlayer(benchmark::State& state) {
  build_large_map(false);
  run_and_jump(state);
}
BENCHMARK(BM_MovePlayer);

void BM_MovePlayerFullObjectTables(benchmark::State& state) {
  build_large_map(true);
  run_and_jump(state);
}
BENCHMARK(BM_MovePlayerFullObjectTables);

}  // namespace
