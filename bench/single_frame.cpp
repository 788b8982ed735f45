// One single-game frame with seven bots on the biggest shipped map: the
// world half alone, and the whole frame with the drawing half, each printed
// as microseconds per frame and as a ratio of the 22 ms frame budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "level/state.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "modes/single_frame.h"
#include "modes/state.h"
#include "platform/display.h"
#include "platform/image_list.h"
#include "platform/input.h"
#include "single_match.h"
#include "world/lifecycle.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr double kFrameBudgetUs = 22000.0;

bool start_match(benchmark::State& state) {
  if (!start_single_match(state, 5)) return false;
  for (int p = 1; p <= 8; ++p) {
    world.slot_active[p] = true;
    respawn_player(p, random_int(level.spawn_count) + 1);
  }
  input.mouse_left = true;  // player 1 fires all the time (and respawns at once)
  input.mouse_x = 600;
  input.mouse_y = 200;
  return true;
}

// Keeps the match going: no frag limit, Esc never held.
void keep_playing() {
  input.keys[VK_ESCAPE] = false;
  session.game_mode = MODE_SINGLE;
  for (int p = 1; p <= 8; ++p) world.players[p].frags = 0;
}

template <typename Frame>
void run_frames(benchmark::State& state, Frame frame) {
  if (!start_match(state)) return;
  double total_us = 0;
  for (auto _ : state) {
    keep_playing();
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }
  const double us = state.iterations() ? total_us / static_cast<double>(state.iterations()) : 0;
  state.counters["us_per_frame"] = us;
  state.counters["ratio_of_22ms"] = us / kFrameBudgetUs;
}

void BM_SingleFrameWorldHalf(benchmark::State& state) {
  run_frames(state, [] { single_frame_world_half(); });
}
BENCHMARK(BM_SingleFrameWorldHalf)->Unit(benchmark::kMicrosecond);

void BM_SingleFrameWithDrawing(benchmark::State& state) {
  run_frames(state, [] { timer_run(); });
}
BENCHMARK(BM_SingleFrameWithDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
