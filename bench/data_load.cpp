// Start-up cost of the game data: the picture collection and every sound
// file, read and decoded as the game does at start-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/graph_dat.h"

namespace {

// The vector is new in every pass, so its growth and release are measured along with the reading.
// The pixel count starts again from zero, so the counter gives the size of one load.
void BM_ReadGraphDat(benchmark::State& state) {
  const std::string path = std::string(GAME_DIR) + "/graph.dat";
  size_t pixels = 0;
  for (auto _ : state) {
    std::vector<GraphPicture> pictures;
    std::string error;
    if (!read_graph_dat(path, pictures, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    pixels = 0;
    for (const GraphPicture& p : pictures) pixels += p.pixels.size();
    benchmark::DoNotOptimize(pictures.data());
  }
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_ReadGraphDat)->Unit(benchmark::kMillisecond);

void BM_ReadAllSounds(benchmark::State& state) {
  const std::string dir = std::string(GAME_DIR) + "/sound";
  size_t bytes = 0, files = 0;
  for (auto _ : state) {
    // Both totals start again in each pass, so the counters describe one sweep of the folder, not
    // the sum of all passes.
    bytes = files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().extension() != ".wav") continue;
      std::ifstream f(e.path(), std::ios::binary);
      // These iterators copy every byte as it is, white space included; a file that does not open
      // gives an empty vector and still counts in files.
      std::vector<char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      bytes += data.size();
      ++files;
      benchmark::DoNotOptimize(data.data());
    }
  }
  state.counters["files"] = static_cast<double>(files);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReadAllSounds)->Unit(benchmark::kMillisecond);

}  // namespace
