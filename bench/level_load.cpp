// load_map + level preparation (without the painter and the navigation
// graph) on the biggest shipped map, beside a plain copy of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "level/map_file.h"
#include "level/state.h"
#include "modes/prepare.h"
#include "world/map_entry.h"

namespace {
std::string biggest_map() {
  std::string best;
  uintmax_t best_size = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(std::string(GAME_DIR) + "/maps", ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".yvm") continue;
    if (e.file_size() > best_size) best_size = e.file_size(), best = e.path().string();
  }
  return best;
}

void BM_LoadAndPrepareBiggestMap(benchmark::State& state) {
  const std::string path = biggest_map();
  if (path.empty() || !load_map(path)) {
    state.SkipWithError("no shipped map to load");
    return;
  }
  for (auto _ : state) {
    bool ok = load_map(path);
    prepare_level_tables();
    benchmark::DoNotOptimize(ok);
  }
  state.SetLabel(std::filesystem::path(path).filename().string());
}
BENCHMARK(BM_LoadAndPrepareBiggestMap)->Unit(benchmark::kMicrosecond);

// The physical reference: copying the same number of bytes.
void BM_CopyMapBytes(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(biggest_map(), bytes)) {
    state.SkipWithError("no shipped map to read");
    return;
  }
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyMapBytes)->Unit(benchmark::kMicrosecond);
}  // namespace
