// The renderer primitives on full 640 x 480 RGB565 surfaces. Each copy runs
// in one loop with a memcpy of the same bytes between the same buffers, and
// "x_memcpy" is the CPU time of the copy over that of the memcpy, beside its
// goal; the draws that are no copies give their CPU time per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/image_list.h"
#include "platform/surface.h"

namespace {
constexpr int W = 640, H = 480;
constexpr size_t kScreenBytes = size_t{W} * H * 2;

constexpr int LW = 2000, LH = 1000;  // the level's off-screen surfaces
constexpr Rect kView{100, 50, 100 + W, 50 + H};

// A level-like keyed surface: runs of wall texture between runs of key.
Surface level_surface() {
  Surface s(LW, LH);
  uint32_t r = 12345;
  for (int y = 0; y < LH; ++y)
    for (int x = 0; x < LW;) {
      r = r * 1103515245 + 12345;
      int run = 4 + (r >> 16) % 60;
      bool solid = (r >> 8) & 1;
      for (int k = 0; k < run && x < LW; ++k, ++x) s.put(x, y, solid ? static_cast<uint16_t>(0x1234 + x) : 0);
    }
  return s;
}

Surface noise_surface(int w = W, int h = H) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.put(x, y, static_cast<uint16_t>(x * 31 + y * 7 + 1));
  return s;
}

// A picture of 20 x 20 patterns with a keyed border, like a sprite sheet.
const GraphPicture& sprite_sheet() {
  static const GraphPicture sheet = [] {
    GraphPicture p;
    p.name = "sprite";
    p.width = 200;
    p.height = 20;
    p.pattern_w = p.pattern_h = 20;
    p.pixels.resize(200 * 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 200; ++x) {
        int px = x % 20;
        bool inside = (px - 10) * (px - 10) + (y - 10) * (y - 10) < 81;
        p.pixels[y * 200 + x] = inside ? static_cast<uint16_t>(0x8000 | (x * 13 + y)) : 0;
      }
    return p;
  }();
  return sheet;
}

const Picture& sprite() {
  static ImageList list = [] {
    ImageList l;
    l.assign({sprite_sheet()});
    return l;
  }();
  return list.get("sprite");
}

// CPU time of this thread in nanoseconds: a busy machine's other work does
// not count against the primitive or its reference.
double cpu_ns() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e9 + static_cast<double>(t.tv_nsec);
}

// The primitive and its reference, a memcpy of the same bytes between the
// same buffers, in turn in one loop: "x_memcpy" is the CPU time of the one
// over the other, printed beside the goal it is held to.
template <typename Primitive, typename Reference>
void versus_memcpy(benchmark::State& state, size_t bytes, double goal, Primitive primitive, Reference reference) {
  double primitive_ns = 0, reference_ns = 0;
  for (auto _ : state) {
    const double t0 = cpu_ns();
    primitive();
    benchmark::ClobberMemory();
    const double t1 = cpu_ns();
    reference();
    benchmark::ClobberMemory();
    primitive_ns += t1 - t0;
    reference_ns += cpu_ns() - t1;
  }
  const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["cpu_us"] = primitive_ns / n / 1000;
  state.counters["memcpy_us"] = reference_ns / n / 1000;
  state.counters["x_memcpy"] = reference_ns > 0 ? primitive_ns / reference_ns : 0;
  if (goal > 0) state.counters["goal_x_memcpy"] = goal;
}

// The rows of src_rect copied plainly to (0, 0) of dst: the same bytes a
// copy of that rectangle writes, in one block where the rows lie end to end.
void memcpy_rows(Surface& dst, const Surface& src, Rect r) {
  const int w = r.right - r.left;
  if (w == src.width() && w == dst.width()) {
    std::memcpy(dst.pixels(), src.row(r.top), static_cast<size_t>(w) * (r.bottom - r.top) * 2);
    benchmark::DoNotOptimize(dst.pixels());
    return;
  }
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(dst.row(y - r.top), src.row(y) + r.left, static_cast<size_t>(r.right - r.left) * 2);
  benchmark::DoNotOptimize(dst.pixels());
}

// CPU time per call of a primitive that is no copy, beside the 22 ms frame.
template <typename Primitive>
void per_call(benchmark::State& state, Primitive primitive) {
  double ns = 0;
  for (auto _ : state) {
    const double t0 = cpu_ns();
    primitive();
    benchmark::ClobberMemory();
    ns += cpu_ns() - t0;
  }
  const double us = ns / static_cast<double>(std::max<int64_t>(state.iterations(), 1)) / 1000;
  state.counters["cpu_us"] = us;
  state.counters["pct_of_22ms_frame"] = 100 * us / 22000;
}

// The goals of the copies: opaque at most 1.2 x memcpy, keyed at most 3 x.
constexpr double kOpaqueGoal = 1.2, kKeyedGoal = 3.0;
constexpr Rect kScreen{0, 0, W, H};

void BM_copy_opaque_full_screen(benchmark::State& state) {
  Surface src = noise_surface(), dst(W, H);
  versus_memcpy(
      state, kScreenBytes, kOpaqueGoal, [&] { copy_rect(dst, 0, 0, src, kScreen, false); },
      [&] { memcpy_rows(dst, src, kScreen); });
}

void BM_copy_keyed_full_screen(benchmark::State& state) {
  Surface level = level_surface(), src(W, H), dst = noise_surface();
  copy_rect(src, 0, 0, level, kView, false);
  versus_memcpy(
      state, kScreenBytes, kKeyedGoal, [&] { copy_rect(dst, 0, 0, src, kScreen, true); },
      [&] { memcpy_rows(dst, src, kScreen); });
}

// The frame's two layers as the game draws them: a screenful out of the
// level-sized surfaces (rows far apart, so a little slower than one block).
void BM_frame_background_layer_opaque(benchmark::State& state) {
  Surface src = noise_surface(LW, LH), dst(W, H);
  versus_memcpy(
      state, kScreenBytes, kOpaqueGoal, [&] { copy_rect(dst, 0, 0, src, kView, false); },
      [&] { memcpy_rows(dst, src, kView); });
}

void BM_frame_map_layer_keyed(benchmark::State& state) {
  Surface src = level_surface(), dst = noise_surface();
  versus_memcpy(
      state, kScreenBytes, kKeyedGoal, [&] { copy_rect(dst, 0, 0, src, kView, true); },
      [&] { memcpy_rows(dst, src, kView); });
}

// Both layers as the frame draws them, in one pass: the background's
// screenful under the map's, each screen pixel written once.
void BM_frame_layers_in_one_pass(benchmark::State& state) {
  Surface background = noise_surface(LW, LH), map = level_surface(), dst(W, H);
  const Rect back_view{kView.left / 3, kView.top / 3, kView.left / 3 + W, kView.top / 3 + H};
  versus_memcpy(
      state, kScreenBytes, kKeyedGoal, [&] { copy_rect_over(dst, 0, 0, background, back_view, map, kView); },
      [&] { memcpy_rows(dst, map, kView); });
}

// Keyed 20 x 20 patterns over the screen; the reference copies the same
// pattern rows out of the sheet's pixels to the same places.
constexpr int kSprites = 500;
void BM_keyed_pattern_draws(benchmark::State& state) {
  const Picture& p = sprite();
  const std::vector<uint16_t>& sheet = sprite_sheet().pixels;
  Surface dst = noise_surface();
  auto place = [](int i, int* x, int* y) {
    *x = (i * 37) % (W - 20);
    *y = (i * 53) % (H - 20);
  };
  versus_memcpy(
      state, size_t{kSprites} * 20 * 20 * 2, 0,  // no goal: the copies have them
      [&] {
        for (int i = 0; i < kSprites; ++i) {
          int x, y;
          place(i, &x, &y);
          p.draw(dst, x, y, i % 10);
        }
        benchmark::DoNotOptimize(dst.pixels());
      },
      [&] {
        for (int i = 0; i < kSprites; ++i) {
          int x, y;
          place(i, &x, &y);
          for (int r = 0; r < 20; ++r) std::memcpy(dst.row(y + r) + x, sheet.data() + r * 200 + (i % 10) * 20, 40);
        }
        benchmark::DoNotOptimize(dst.pixels());
      });
}

void BM_rotated_draws(benchmark::State& state) {
  const Picture& p = sprite();
  Surface dst = noise_surface();
  per_call(state, [&] {
    for (int i = 0; i < kSprites; ++i) p.draw_rotate(dst, (i * 37) % W, (i * 53) % H, 20, 20, i % 10, 0.5, 0.5, i * 7);
    benchmark::DoNotOptimize(dst.pixels());
  });
}

void BM_text_lines(benchmark::State& state) {
  Surface dst = noise_surface();
  Canvas& c = dst.canvas();
  c.brush_clear = true;
  c.font.size = 10;
  c.font.bold = true;
  c.font.color = 0x00C800;
  const char* line = "Player1 was gibbed by Player2's rocket (100 frags)";
  per_call(state, [&] {
    for (int i = 0; i < 20; ++i) c.text_out(10, 18 * i + 18, line);
    benchmark::DoNotOptimize(dst.pixels());
  });
}
}  // namespace

BENCHMARK(BM_copy_opaque_full_screen);
BENCHMARK(BM_copy_keyed_full_screen);
BENCHMARK(BM_frame_background_layer_opaque);
BENCHMARK(BM_frame_map_layer_keyed);
BENCHMARK(BM_frame_layers_in_one_pass);
BENCHMARK(BM_keyed_pattern_draws);
BENCHMARK(BM_rotated_draws);
BENCHMARK(BM_text_lines);
