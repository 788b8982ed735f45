// The world snapshot reader on arbitrary bytes. The first bytes choose the
// receiving level (item, door and button counts, team map, flags, take
// points), the receiving player, replay or network use and the lag; the rest
// is the snapshot. A refused snapshot must change nothing; an accepted one
// must leave every list within its bounds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level/state.h"
#include "modes/state.h"
#include "net/snapshot.h"
#include "net/world_view.h"
#include "platform/byte_reader.h"
#include "world/state.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }

uint64_t state_hash() {
  uint64_t h = 0xCBF29CE484222325ull;
  const auto* v = reinterpret_cast<const uint8_t*>(&view);
  for (size_t i = 0; i < sizeof view; ++i) h = mix(h, v[i]);
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) {
    const TPlayer& pl = world.players[p];
    for (double d : {pl.x, pl.y, pl.vx, pl.vy}) h = mix(h, static_cast<uint64_t>(d * 16));
    for (int i : {pl.aim, pl.facing, pl.state, pl.anim, pl.cooldown, pl.team, pl.skin, pl.weapon, pl.health, pl.armour,
                  pl.frags, static_cast<int>(pl.alive), pl.ammo[1]})
      h = mix(h, static_cast<uint32_t>(i));
    h = mix(h, world.slot_active[p < 9 ? p : 8]);
  }
  h = mix(h, static_cast<uint32_t>(world.quad.holder));
  for (int t = 1; t <= NUM_TEAMS; ++t) h = mix(h, world.team_flags[t].carrier + 7u * world.team_scores[t]);
  for (int k = 1; k <= MAX_TAKE_POINTS; ++k) h = mix(h, world.take_points[k].team);
  const TEffectList& fx = world.effect_lists[world.local_player];
  h = mix(h, fx.count);
  for (int k = 1; k <= EFFECT_LIST_SIZE; ++k) h = mix(h, fx.kind[k] + 3u * fx.x[k]);
  return h;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    level.map_w = MAX_MAP_W;
    level.map_h = MAX_MAP_H;
    return true;
  }();
  (void)once;
  ByteReader r(data, size);
  const uint8_t items = r.u8(), doors = r.u8(), misc = r.u8(), who = r.u8();
  if (r.failed()) return 0;
  world.weapon_item_count = items % 201;
  world.ammo_item_count = (items * 7) % 201;
  world.health_item_count = items % 13;
  world.armor_item_count = items % 5;
  world.powerup_count = misc % 3;
  level.door_count = doors % (MAX_DOORS + 1);
  level.button_count = (doors / 3) % (MAX_BUTTONS + 1);
  level.team_game = misc & 8;
  for (int t = 1; t <= NUM_TEAMS; ++t) world.team_flags[t].present = misc & (16 << (t - 1));
  world.take_point_count = who % (MAX_TAKE_POINTS + 1);
  world.local_player = 1 + who % 8;
  game.replay_playing = who & 128;
  const int lag = (misc >> 7) ? (who >> 4) % 4 : 0;

  const std::string snap(reinterpret_cast<const char*>(r.here()), r.remaining());
  const uint64_t before = state_hash();
  if (!unpack_world_snapshot(snap, lag, game.replay_playing)) {
    check(state_hash() == before);
    return 0;
  }
  check(view.dropped_view_count <= MAX_DROPPED_WEAPONS);
  check(view.rail_view.count <= MAX_VIEW_RAILS);
  check(view.bolt_view.count <= MAX_BOLTS && view.bfg_view.count <= MAX_BFG_BALLS);
  check(world.effect_lists[world.local_player].count <= EFFECT_LIST_SIZE);
  for (int p = 1; p <= 8; ++p) check(world.players[p].weapon >= 0 && world.players[p].weapon <= 9);
  // Whatever was accepted packs again within the bound.
  check(pack_world_snapshot(0, game.replay_playing).size() <= MAX_SNAPSHOT_BYTES);
  return 0;
}
