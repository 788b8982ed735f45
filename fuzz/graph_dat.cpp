// Any bytes given to the picture collection reader: refused or read, never a crash.
#include <cstddef>
#include <cstdint>

#include "platform/graph_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<GraphPicture> pictures;
  std::string error;
  if (parse_graph_dat(data, size, pictures, &error)) {
    for (const GraphPicture& p : pictures)
      if (p.pixels.size() != static_cast<size_t>(p.width) * p.height) __builtin_trap();
  } else if (error.empty() || !pictures.empty()) {
    __builtin_trap();
  }
  return 0;
}
