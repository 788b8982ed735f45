// A whole match frame by frame: the single game on the biggest shipped map
// with seven bots planning as they do in play, player 1 played by a fixed
// script of keys and mouse from a fixed seed, so every run plays the same
// match. Each frame (world half and drawing, headless display) is timed in
// CPU time; the median, the 99th percentile and the slowest frame are
// printed beside their goals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "level/state.h"
#include "modes/commands.h"
#include "modes/single_frame.h"
#include "modes/state.h"
#include "platform/display.h"
#include "platform/image_list.h"
#include "platform/input.h"
#include "single_match.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr int kFrames = 5400;  // two minutes of 22 ms frames
constexpr double kMedianGoalUs = 100, kP99GoalUs = 250, kMaxGoalUs = 500;
constexpr int KEY_LEFT = 65, KEY_JUMP = 87, KEY_RIGHT = 68;

double cpu_us() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

bool start_match(benchmark::State& state) {
  game.keys_single[1] = KEY_LEFT;
  game.keys_single[2] = KEY_JUMP;
  game.keys_single[3] = KEY_RIGHT;
  return start_single_match(state, 20);
}

// Player 1 as a player plays: runs one way and then the other, jumps now and
// then, fires in bursts while sweeping the aim, and respawns by firing.
void play_player_one(int frame) {
  const bool right = (frame / 140) % 2 == 0;
  input.keys[KEY_RIGHT] = right;
  input.keys[KEY_LEFT] = !right;
  input.keys[KEY_JUMP] = frame % 45 < 3;
  input.mouse_left = (frame / 90) % 3 != 2;
  input.mouse_x = right ? 520 : 120;
  input.mouse_y = 160 + (frame * 7) % 160;
  // The match has no end here: no frag limit is reached, Esc is never held.
  input.keys[VK_ESCAPE] = false;
  for (int p = 1; p <= 8; ++p) world.players[p].frags = std::min(world.players[p].frags, 5);
}

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  return v[k];
}

void BM_MatchFrames(benchmark::State& state) {
  for (auto _ : state) {
    if (!start_match(state)) return;
    std::vector<double> us;
    us.reserve(kFrames);
    // The first frame opens the sizes of the fonts that the match draws
    // with: it is printed apart.
    play_player_one(0);
    double first = cpu_us();
    timer_run();
    first = cpu_us() - first;
    double total = 0;
    for (int f = 1; f <= kFrames && session.game_mode == MODE_SINGLE; ++f) {
      play_player_one(f);
      const double t0 = cpu_us();
      timer_run();
      const double t = cpu_us() - t0;
      us.push_back(t);
      total += t;
    }
    state.SetIterationTime(total / 1e6);
    if (us.empty()) {
      state.SkipWithError("the match ended at once");
      return;
    }
    state.counters["frames"] = static_cast<double>(us.size());
    state.counters["first_frame_us"] = first;
    state.counters["median_us"] = percentile(us, 0.5);
    state.counters["p99_us"] = percentile(us, 0.99);
    state.counters["max_us"] = *std::max_element(us.begin(), us.end());
    state.counters["goal_median_us"] = kMedianGoalUs;
    state.counters["goal_p99_us"] = kP99GoalUs;
    state.counters["goal_max_us"] = kMaxGoalUs;
  }
}
BENCHMARK(BM_MatchFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
