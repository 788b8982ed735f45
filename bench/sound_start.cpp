// Sound start-up as the game runs it at start, on this machine as it is:
// where there is no sound device the start fails and the game runs silent,
// and that failure has to come at once, not after the audio layer's
// device watching winds down.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "platform/audio.h"

namespace {

constexpr double kFailureGoalMs = 10;

void BM_SoundStart(benchmark::State& state) {
  audio_use_headless(false);
  double ms = 0, slowest = 0;
  AudioStart result = AudioStart::ok;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    result = audio_init(AUDIO_RATE, AUDIO_CHANNELS);
    if (result == AudioStart::ok) audio_shutdown();
    const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ms += t;
    slowest = std::max(slowest, t);
  }
  state.SetLabel(result == AudioStart::ok ? "a sound device: started and stopped" : "no sound device: failed");
  state.counters["ms_per_start"] = ms / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["slowest_ms"] = slowest;
  if (result != AudioStart::ok) state.counters["goal_ms"] = kFailureGoalMs;
  audio_use_headless(true);
}
BENCHMARK(BM_SoundStart)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
