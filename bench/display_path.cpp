// Putting a frame on the screen through the display path the game chooses,
// under an X display (run through scripts/bench-window, which starts Xvfb at
// 1024 x 768): upload and present of a changed picture in the 640 x 480
// window and scaled to the full screen, and a flip of an unchanged picture
// (the idle menu). The CPU time of the whole process (the renderer's threads
// too) per flip is printed as the share of one core at 45 frames a second,
// beside the goal of the whole game in a match and in the menu.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "platform/display.h"

namespace {

constexpr double kFramesPerSecond = 1000.0 / 22;
constexpr double kMatchGoalPct = 10, kMenuGoalPct = 3;

double process_cpu_us() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

bool open_display(benchmark::State& state, bool fullscreen) {
  display_use_headless(false);
  std::string error;
  if (!display_start(&error)) {
    state.SkipWithError(("no display (run under scripts/bench-window): " + error).c_str());
    return false;
  }
  display_finalize();
  display_set_fullscreen(fullscreen);
  display_initialize();
  state.SetLabel(display_path_name());
  return true;
}

// A picture like a frame of play: every pixel set, the whole changing.
void paint(int frame) {
  Surface& b = back_buffer();
  for (int y = 0; y < SCREEN_H; ++y) {
    uint16_t* row = b.row(y);
    for (int x = 0; x < SCREEN_W; ++x) row[x] = static_cast<uint16_t>(x * 97 + y * 31 + frame * 1013);
  }
}

void flips(benchmark::State& state, bool fullscreen, bool changing, double goal_pct) {
  if (!open_display(state, fullscreen)) return;
  paint(0);
  for (int i = 0; i < 10; ++i) display_flip();  // the window is mapped and sized
  double us = 0;
  int frame = 0;
  for (auto _ : state) {
    if (changing) {
      state.PauseTiming();
      paint(++frame);
      state.ResumeTiming();
    }
    const double t0 = process_cpu_us();
    display_flip();
    us += process_cpu_us() - t0;
  }
  const double per_flip = us / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["cpu_us_per_flip"] = per_flip;
  state.counters["core_pct_at_45fps"] = per_flip * kFramesPerSecond / 1e4;
  state.counters["goal_core_pct"] = goal_pct;
  display_stop();
}

void BM_FlipChangedWindowed(benchmark::State& state) { flips(state, false, true, kMatchGoalPct); }
void BM_FlipChangedFullScreen(benchmark::State& state) { flips(state, true, true, kMatchGoalPct); }
void BM_FlipUnchangedFullScreen(benchmark::State& state) { flips(state, true, false, kMenuGoalPct); }

BENCHMARK(BM_FlipChangedWindowed)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(BM_FlipChangedFullScreen)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(BM_FlipUnchangedFullScreen)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace
