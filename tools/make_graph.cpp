// Draws every picture of the manifest and writes the collection:
//   make_graph OUT/graph.dat
#include <cstdio>

#include "graph/pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_graph OUTPUT.dat\n");
    return 2;
  }
  std::vector<GraphPicture> pictures;
  try {
    for (const PictureEntry& entry : picture_manifest()) {
      GraphPicture p;
      std::string error;
      if (!art::draw_picture(entry, p, &error)) {
        std::fprintf(stderr, "make_graph: %s\n", error.c_str());
        return 1;
      }
      pictures.push_back(std::move(p));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_graph: %s\n", e.what());
    return 1;
  }
  // The generator writes exactly the manifest: a drawer for a name the game
  // never asks for is a mistake in the tool.
  for (const auto& [name, drawer] : art::registry())
    if (!find_picture_entry(name)) {
      std::fprintf(stderr, "make_graph: drawer for \"%s\", which no part of the game draws\n", name.c_str());
      return 1;
    }
  std::string problem = check_picture_manifest(pictures);
  if (!problem.empty()) {
    std::fprintf(stderr, "make_graph: %s\n", problem.c_str());
    return 1;
  }
  std::string error;
  if (!write_graph_dat(argv[1], pictures, &error)) {
    std::fprintf(stderr, "make_graph: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
