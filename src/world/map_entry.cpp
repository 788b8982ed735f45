/*
 * Loads a map and then sets the players up on it. Each loader returns false before any player is
 * moved here, so a failed load does not centre them.
 */
#include "world/map_entry.h"

#include "level/state.h"
#include "world/session.h"
#include "world/state.h"

namespace {
void centre_players() {
  for (int p : {1, world.local_player}) {
    if (p < 0 || p > MAX_PLAYER_SLOTS) continue;
    // Half of a 10 px cell for each map cell: 40 cells give x 200 of 400.
    world.players[p].x = level.map_w * 5;
    world.players[p].y = level.map_h * 5;
  }
}
}  // namespace

bool load_map(const std::string& path) {
  if (!load_level_file(path)) return false;
  centre_players();
  return true;
}

bool load_map_bytes(const uint8_t* data, size_t size, const std::string& file_name) {
  if (!load_level_bytes(data, size, file_name)) return false;
  centre_players();
  return true;
}

void open_map_data(const MapData& m, const std::string& name) {
  open_level_map(m, name);
  centre_players();
  // Comes after open_level_map, since team_game belongs to the newly opened level.
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) world.players[p].team = level.team_game ? session.player_team[p] : 0;
}

bool open_map(const std::string& name, bool sheep) {
  MapData m;
  if (!read_map(name, sheep, m, level.last_map_error)) return false;
  open_map_data(m, name);
  return true;
}
