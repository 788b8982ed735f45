// The drawing half on the biggest shipped map with eight players and heavy
// effects, and the level painting, beside the 22 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "level/map_file.h"
#include "modes/prepare.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/image_list.h"
#include "render/background.h"
#include "render/effects.h"
#include "render/frame.h"
#include "render/messages.h"
#include "render/state.h"
#include "world/debris.h"
#include "world/lifecycle.h"
#include "world/map_entry.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {

constexpr double kFrameUs = 22000.0;

// The headless display is chosen before anything is loaded. On false the state already carries its
// error, so the caller must return without entering its loop.
bool load_level(benchmark::State& state) {
  display_use_headless(true);
  std::string error;
  if (!image_list.load(std::string(GAME_DIR) + "/graph.dat", &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  if (!load_map(std::string(GAME_DIR) + "/maps/bigmap.yvm")) {
    state.SkipWithError("bigmap.yvm did not load");
    return false;
  }
  prepare_level();
  return true;
}

// Measured time per call, printed as microseconds and as a share of the 22 ms frame.
struct Clock {
  // Grows over all start and stop pairs; report divides by the iterations, so each pass must hold
  // exactly one pair. 1000 passes totalling 2,200,000 us give 2200 us per call, 10 percent of the
  // frame.
  double total_us = 0;
  std::chrono::steady_clock::time_point t0;
  void start() { t0 = std::chrono::steady_clock::now(); }
  void stop() { total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count(); }
  void report(benchmark::State& state) const {
    const double us = state.iterations() ? total_us / static_cast<double>(state.iterations()) : 0;
    state.counters["us_per_call"] = us;
    state.counters["pct_of_22ms_frame"] = 100.0 * us / kFrameUs;
  }
};

// Eight players near player 1, full particle and blood pools, casings, gibs,
// explosions and flying projectiles in view.
void busy_world() {
  random_seed(3);
  for (int p = 1; p <= 8; ++p) {
    world.slot_active[p] = true;
    respawn_player(p, p);
    TPlayer& pl = world.players[p];
    // Player 1 is moved first, 140 to the left of its spawn, and the others are placed from that
    // new position: player 2 at -100, player 8 at +140.
    pl.x = world.players[1].x + 40 * (p - 1) - 140;
    pl.y = world.players[1].y;
    pl.facing = p % 2 ? 1 : -1;
    pl.state = p % 4 == 0 ? 0 : 4;
    pl.anim = p;
    pl.weapon = p;
    pl.armour = 30 * p;
  }
  // Collected once the players stand in place; the projectiles below are then written straight
  // into the view, with no entries for them in the world.
  collect_world_view();
  const double x = world.players[1].x, y = world.players[1].y;
  for (int i = 0; i < MAX_PARTICLES; ++i)
    add_particle(1 << 30, 1, 200, x + random_int(600) - 300, y + random_int(400) - 200, 0, 0, 0, 0, 0, 1, 0.5, 0.2, 0);
  for (int i = 0; i < MAX_BLOOD_DROPS; ++i) spawn_blood_particle(1, x + random_int(600) - 300, y - 200);
  for (int i = 0; i < 300; ++i) spawn_casing(1 + i % 8, x + random_int(600) - 300, y - 100);
  // Slot 0 is outside players 1 to 8, so its position can be moved about as the origin of each
  // burst without disturbing anyone in view.
  for (int p = 0; p < 50; ++p) {
    world.players[0].x = x + random_int(600) - 300;
    world.players[0].y = y - 150;
    spawn_gibs(world.players[0].x, world.players[0].y);
  }
  // Entries are filled from index 1, in three rows 80, 60 and 40 less in y than player 1, from x -
  // 140 (i = 1) to x + 150 (i = 30). The counts set below must match the last index.
  for (int i = 1; i <= 30; ++i) {
    view.rocket_view.e[i] = {static_cast<int>(x) + 10 * i - 150, static_cast<int>(y) - 60, 4 * i};
    view.bolt_view.e[i] = {static_cast<int>(x) + 10 * i - 150, static_cast<int>(y) - 80, 4 * i};
    view.grenade_view.e[i] = {static_cast<int>(x) + 10 * i - 150, static_cast<int>(y) - 40, 4 * i, 0, 0};
  }
  view.rocket_view.count = view.bolt_view.count = view.grenade_view.count = 30;
  for (int i = 0; i < 20; ++i) add_message("Somebody was fragged by somebody else");
  render.show_scoreboard = true;
  render.weapon_bar_timer = 1 << 30;
  for (int w = 0; w < 10; ++w) world.players[1].has_weapon[w] = true;
}

void BM_DrawFrame(benchmark::State& state) {
  if (!load_level(state)) return;
  random_seed(1);
  build_level_background();
  busy_world();
  // Copied after busy_world has filled everything, so that restoring them brings back the full
  // load that drawing has used up.
  const RenderState busy = render;
  const WorldView busy_view = view;
  int n = 0;
  Clock clock;
  for (auto _ : state) {
    // The counter is raised first, so the first refill comes on pass 20. Explosions live in world,
    // which neither copy covers, and are therefore laid anew by hand. The refill runs before
    // clock.start, which keeps it out of the clock's figures as well as the library's.
    if (++n % 20 == 0) {  // keep the pools full
      state.PauseTiming();
      render = busy;
      view = busy_view;
      for (int e = 1; e <= 20; ++e)
        world.explosions[e] = {1, static_cast<int>(world.players[1].x) + 20 * e - 200,
                               static_cast<int>(world.players[1].y) - 30, 2, 1 + e % 2};
      state.ResumeTiming();
    }
    clock.start();
    draw_frame(FrameKind::single);
    clock.stop();
    // Advanced after the clock stops, so that each call draws a new frame number.
    ++world.frame_count;
  }
  clock.report(state);
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

// The level is loaded once, outside the loop, and every pass paints the same map again; the seed
// is also set once, not per pass.
void BM_BuildLevelBackground(benchmark::State& state) {
  if (!load_level(state)) return;
  random_seed(1);
  Clock clock;
  for (auto _ : state) {
    clock.start();
    build_level_background();
    clock.stop();
  }
  clock.report(state);
}
BENCHMARK(BM_BuildLevelBackground)->Unit(benchmark::kMillisecond);

}  // namespace
