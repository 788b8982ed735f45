// Map compiler: mapc SOURCE.txt OUT.yvm. A source that breaks the format's
// limits is refused with its line and the reason, and nothing is written.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "map_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mapc SOURCE.txt OUT.yvm\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  MapData map;
  std::string error;
  if (!mapsrc::compile_map_source(text.str(), map, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes = encode_map(map);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
