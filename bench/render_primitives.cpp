// The renderer primitives on full 640 x 480 RGB565 surfaces, each beside a
// plain memcpy of the same bytes: the "memcpy" rows copy exactly the bytes
// their primitive writes, and the "x_memcpy" counter of each primitive is its
// time over that memcpy's, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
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
const Picture& sprite() {
  static ImageList list = [] {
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
    ImageList l;
    l.assign({p});
    return l;
  }();
  return list.get("sprite");
}

// Nanoseconds of one memcpy of n bytes: the mean of a batch, best of several
// batches, with warm caches as in the primitive.
double memcpy_ns(size_t n) {
  static std::vector<uint8_t> a(kScreenBytes * 2, 1), b(kScreenBytes * 2);
  constexpr int kBatch = 100;
  double best = 1e18;
  for (int round = 0; round < 20; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kBatch; ++k) {
      std::memcpy(b.data(), a.data(), n);
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch);
  }
  return best;
}

// Times the benchmark's own loop, so the ratio to memcpy comes out as a plain number.
class Timed {
 public:
  Timed() : start_(std::chrono::steady_clock::now()) {}
  void report(benchmark::State& state, size_t bytes_per_iteration) const {
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes_per_iteration));
    state.counters["x_memcpy"] =
        ns / static_cast<double>(state.iterations()) / memcpy_ns(bytes_per_iteration);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

void BM_memcpy(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> a(n, 1), b(n);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

// Full screen to full screen: the targets are 1.2 x memcpy opaque, 3 x keyed.
void BM_copy_opaque_full_screen(benchmark::State& state) {
  Surface src = noise_surface(), dst(W, H);
  Timed timed;
  for (auto _ : state) {
    copy_rect(dst, 0, 0, src, {0, 0, W, H}, false);
    benchmark::DoNotOptimize(dst.pixels());
  }
  timed.report(state, kScreenBytes);
}

void BM_copy_keyed_full_screen(benchmark::State& state) {
  Surface level = level_surface(), src(W, H), dst = noise_surface();
  copy_rect(src, 0, 0, level, kView, false);
  Timed timed;
  for (auto _ : state) {
    copy_rect(dst, 0, 0, src, {0, 0, W, H}, true);
    benchmark::DoNotOptimize(dst.pixels());
  }
  timed.report(state, kScreenBytes);
}

// The frame's two layers as the game draws them: a screenful out of the
// level-sized surfaces (rows far apart, so a little slower than one block).
void BM_frame_background_layer_opaque(benchmark::State& state) {
  Surface src = noise_surface(LW, LH), dst(W, H);
  Timed timed;
  for (auto _ : state) {
    copy_rect(dst, 0, 0, src, kView, false);
    benchmark::DoNotOptimize(dst.pixels());
  }
  timed.report(state, kScreenBytes);
}

void BM_frame_map_layer_keyed(benchmark::State& state) {
  Surface src = level_surface(), dst = noise_surface();
  Timed timed;
  for (auto _ : state) {
    copy_rect(dst, 0, 0, src, kView, true);
    benchmark::DoNotOptimize(dst.pixels());
  }
  timed.report(state, kScreenBytes);
}

constexpr int kSprites = 500;
void BM_keyed_pattern_draws(benchmark::State& state) {
  const Picture& p = sprite();
  Surface dst = noise_surface();
  Timed timed;
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) p.draw(dst, (i * 37) % (W - 10) - 5, (i * 53) % (H - 10) - 5, i % 10);
    benchmark::DoNotOptimize(dst.pixels());
  }
  timed.report(state, size_t{kSprites} * 20 * 20 * 2);
}

void BM_rotated_draws(benchmark::State& state) {
  const Picture& p = sprite();
  Surface dst = noise_surface();
  Timed timed;
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i)
      p.draw_rotate(dst, (i * 37) % W, (i * 53) % H, 20, 20, i % 10, 0.5, 0.5, i * 7);
    benchmark::DoNotOptimize(dst.pixels());
  }
  timed.report(state, size_t{kSprites} * 20 * 20 * 2);
}

void BM_text_lines(benchmark::State& state) {
  Surface dst = noise_surface();
  Canvas& c = dst.canvas();
  c.brush_clear = true;
  c.font.size = 10;
  c.font.bold = true;
  c.font.color = 0x00C800;
  const char* line = "Player1 was gibbed by Player2's rocket (100 frags)";
  const int width = c.text_width(line), height = c.text_height(line);
  Timed timed;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) c.text_out(10, 18 * i + 18, line);
    benchmark::DoNotOptimize(dst.pixels());
  }
  timed.report(state, size_t{20} * width * height * 2);
}
}  // namespace

BENCHMARK(BM_memcpy)->Arg(kScreenBytes)->Arg(kSprites * 20 * 20 * 2);
BENCHMARK(BM_copy_opaque_full_screen);
BENCHMARK(BM_copy_keyed_full_screen);
BENCHMARK(BM_frame_background_layer_opaque);
BENCHMARK(BM_frame_map_layer_keyed);
BENCHMARK(BM_keyed_pattern_draws);
BENCHMARK(BM_rotated_draws);
BENCHMARK(BM_text_lines);
