/*
 * Compiles map sources, prepares scratch folders, writes byte files and flattens the global level
 * into a string. A test typically turns a source into MapData, encodes and loads it, and compares
 * fingerprints taken before and after a load that has to fail.
 */
#pragma once
// Small maps written by the tests themselves, and a fingerprint of the whole
// level state to prove that a refused file changes nothing.
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tools/map_source.h"
#include "level/map_file.h"
#include "level/state.h"

// Throws with the compiler's message, so a mistake in a test's own source fails that test at once
// instead of going on with an empty map.
inline MapData compile_or_die(const std::string& source) {
  MapData m;
  std::string error;
  if (!mapsrc::compile_map_source(source, m, error)) throw std::runtime_error(error);
  return m;
}

// The process id keeps parallel runs apart. Within one process the same name gives the same path,
// so the folder is emptied first; the slash at the end lets callers append a file name directly.
inline std::string temp_dir(const std::string& name) {
  const std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("levels_test_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every field of the level that a map load touches, as one comparable text.
inline std::string level_fingerprint() {
  std::string s;
  // The comma keeps 1, 23 apart from 12, 3.
  auto add = [&s](long v) { s += std::to_string(v) + ","; };
  // Runs over the whole grid, border cells outside the map included.
  for (int x = MapGrid::kX0; x <= MapGrid::kX1; ++x)
    for (int y = MapGrid::kY0; y <= MapGrid::kY1; ++y) {
      add(level.map_cells.get(x, y, -1));
      add(level.back_cells.get(x, y, -1));
    }
  for (long v : {level.map_w, level.map_h, level.decoration_style, level.default_back_code, (int)level.map_respawn_flag,
                 level.team_count, (int)level.team_game, (int)level.team_scoring, level.door_count, level.button_count,
                 level.teleport_count, level.jump_pad_count, level.way_point_count, level.script_line_count,
                 level.script_len, level.script_pos})
    add(v);
  for (const std::string& t : level.map_info) s += t + "|";
  s += level.loaded_map_file + "|";
  for (const std::string& t : level.script_lines) s += t + "|";
  // The whole buffer goes in, not just the first script_len characters, so a stray write past the
  // text shows too.
  s.append(level.script_text, sizeof level.script_text);
  for (int v : level.script_labels) add(v);
  for (const TScriptTimer& t : level.script_timers) add(t.count), add(t.running);
  for (const TDoor& d : level.doors)
    for (long v : {(long)d.open, (long)d.opening, (long)d.direction, (long)d.x, (long)d.y, (long)d.length,
                   (long)d.close_timer, (long)d.hold, (long)d.flags, (long)d.auto_open, (long)d.auto_close})
      add(v);
  for (const TButton& b : level.buttons)
    for (long v : {b.x, b.y, b.flags, b.style, b.press_timer, b.mount, b.door}) add(v);
  for (const TTeleport& t : level.teleports) add(t.x), add(t.y), add(t.dest_x), add(t.dest_y);
  for (const TJumpPad& j : level.jump_pads) add(j.x), add(j.y), add(j.angle), add(j.strength);
  for (const TWayPoint& w : level.way_points) add(w.x), add(w.y);
  return s;
}
