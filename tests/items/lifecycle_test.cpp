/*
 * Checks what reset_round, respawn_player and reset_player_dead leave in the global world and
 * level. Both tests first assign default-built values to those globals, so neither depends on the
 * other, then set chosen fields to values a reset must not leave, make the call and read the same
 * globals back. The second test works on one player slot through several calls, so its later
 * expectations build on the position and life count left by the earlier ones.
 */
#include <gtest/gtest.h>

#include "level/state.h"
#include "render/state.h"
#include "world/lifecycle.h"
#include "world/state.h"

namespace {

TEST(Lifecycle, ResetRoundClearsThePreviousMatch) {
  world = WorldState{};
  level = LevelState{};
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) {
    TPlayer& pl = world.players[p];
    pl.alive = true;
    pl.health = 80;
    pl.frags = 5;
    pl.weapon = 7;
    pl.has_weapon[7] = true;
    pl.ammo[4] = 9;
    pl.x = 33;
    world.player_inputs[p][4] = true;
    world.player_inputs[p][8] = true;
  }
  world.team_scores[1] = world.team_scores[2] = world.team_scores[3] = 7;
  world.quad.held = true;
  world.god.holder = 3;
  world.team_flags[1].carrier = 2;
  world.frame_count = 99;
  world.dropped_weapons[5].present = true;
  level.doors[3].opening = 20;
  level.buttons[2].press_timer = 9;
  // What the last match left in the other pools.
  world.rockets[4].active = true;
  world.bolts[9].active = true;
  world.explosions[2].frame = 5;
  world.player_event_flags[1][2][3] = true;
  world.effect_lists[1].count = 7;
  world.sparks[1].active = true;
  world.gibs[3].active = true;

  reset_round();
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) {
    const TPlayer& pl = world.players[p];
    EXPECT_FALSE(pl.alive);
    EXPECT_EQ(pl.health, 0);
    EXPECT_EQ(pl.frags, 0);
    EXPECT_EQ(pl.weapon, 1);
    EXPECT_EQ(pl.aim, 45);
    EXPECT_EQ(pl.x, 0);
    // Exactly weapon 1 stays owned, matching the weapon value checked above; index 0 has to be
    // false as well.
    for (int w = 0; w < NUM_WEAPONS; ++w) EXPECT_EQ(pl.has_weapon[w], w == 1);
    for (int a : pl.ammo) EXPECT_EQ(a, 0);
    EXPECT_FALSE(world.player_inputs[p][4]);
    EXPECT_TRUE(world.player_inputs[p][8]);  // only inputs 1..5 are cleared
  }
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(world.team_scores[t], 0);
  EXPECT_FALSE(world.quad.held);
  EXPECT_EQ(world.god.holder, 0);
  EXPECT_EQ(world.team_flags[1].carrier, 0);
  EXPECT_EQ(world.frame_count, 0);
  EXPECT_FALSE(world.dropped_weapons[5].present);
  EXPECT_EQ(level.doors[3].opening, 0);
  EXPECT_EQ(level.buttons[2].press_timer, 0);
  EXPECT_FALSE(world.rockets[4].active);
  EXPECT_FALSE(world.bolts[9].active);
  EXPECT_EQ(world.explosions[2].frame, 0);
  EXPECT_FALSE(world.player_event_flags[1][2][3]);
  EXPECT_EQ(world.effect_lists[1].count, 0);
  EXPECT_FALSE(world.sparks[1].active);
  EXPECT_FALSE(world.gibs[3].active);
}

TEST(Lifecycle, RespawnAndResetWhileDead) {
  world = WorldState{};
  level = LevelState{};
  level.spawn_count = 2;
  level.spawn_points[2] = TSpawnPoint{95, 195};
  TPlayer& pl = world.players[4];
  pl.weapon = 7;
  pl.has_weapon[7] = true;
  pl.ammo[4] = 5;
  pl.armour = 50;
  pl.vx = 3;
  // Copied before the call because pl refers to the live slot. Both respawn_player and
  // reset_player_dead add one, so the counts expected below are life + 1 and then life + 2.
  const uint32_t life = pl.life;
  respawn_player(4, 2);
  EXPECT_EQ(pl.x, 95);
  // The x is taken as it is, while y ends 16 less than the spawn point's: 195 - 16 = 179.
  EXPECT_EQ(pl.y, 179);
  EXPECT_TRUE(pl.alive);
  EXPECT_TRUE(pl.airborne);
  EXPECT_EQ(pl.health, 100);
  EXPECT_EQ(pl.armour, 0);
  EXPECT_EQ(pl.weapon, 1);
  EXPECT_FALSE(pl.has_weapon[7]);
  EXPECT_EQ(pl.ammo[4], 0);
  EXPECT_EQ(pl.cooldown, 1);
  // A respawn leaves aim at 65, whereas reset_round leaves it at 45.
  EXPECT_EQ(pl.aim, 65);
  EXPECT_EQ(pl.vx, 0);
  EXPECT_EQ(pl.life, life + 1);  // a new life: a bot drops the path of the last (tests/bots)

  pl.x = 400;
  pl.y = 300;
  pl.vy = 2;
  reset_player_dead(4);
  EXPECT_EQ(pl.x, 400);  // stays where he died
  EXPECT_EQ(pl.y, 300);
  EXPECT_EQ(pl.vy, 0);
  EXPECT_FALSE(pl.alive);
  EXPECT_EQ(pl.health, 0);
  EXPECT_EQ(pl.life, life + 2);

  // Spawn and slot numbers outside the tables stay inside them.
  respawn_player(4, 5000);
  // 5000 falls back to record 1, not to record 2, the only one filled here.
  EXPECT_EQ(pl.x, level.spawn_points[1].x);
  respawn_player(11, 1);
  reset_player_dead(-1);
}

}  // namespace
