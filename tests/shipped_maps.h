#pragma once
// The map files the game ships, found in its maps folder.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Every shipped map file, as "name.yvm" or "sheeps/name.yvm".
inline std::vector<std::string> shipped_maps() {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  for (const char* folder : {"", "sheeps/"})
    for (const auto& e : fs::directory_iterator(std::string(GAME_DIR) + "/maps/" + folder))
      if (e.path().extension() == ".yvm") out.push_back(folder + e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
