/*
 * Checks how a hit turns into lost health and armour, and when a line or a shot between two points
 * is open. Most tests walk a table of rows and call SetUp again for each row, so that no armour,
 * power-up or wall carries over. Damage goes in through damage_player with an explicit amount, or
 * through apply_hit, which picks amount and tag from the weapon number. Both read the quad from
 * the shared world state, while the line tests read the cells of the level's map.
 */
#include "world/damage.h"
#include "fixture.h"
#include "world/items.h"

namespace {

class DamageTest : public CombatTest {};

struct DamageRow {
  const char* what;
  int armour, amount;
  bool quad_for_attacker, god_for_victim, undead;
  int health, armour_after;
};

// Armour pays 1.5 points for each point of damage it absorbs. A hit of 20 costs 30 of 100 armour,
// and under the quad 60 costs 90, leaving 10. Against 115, armour of 150 absorbs 100 and the other
// 15 come off the health.
TEST_F(DamageTest, QuadGodAndArmourShapeTheDamage) {
  const DamageRow rows[] = {
      {"plain", 0, 20, false, false, false, 80, 0},
      {"quad triples", 0, 20, true, false, false, 40, 0},
      {"god protects", 0, 20, false, true, false, 100, 0},
      {"quad against god", 0, 20, true, true, false, 100, 0},
      {"armour 10 against 20", 10, 20, false, false, false, 87, 0},
      {"one armour point protects nothing", 1, 1, false, false, false, 99, 0},
      {"armour 150 against a rail", 150, 115, false, false, false, 85, 0},
      {"armour absorbs all", 100, 20, false, false, false, 100, 70},
      {"armour under the quad", 100, 20, true, false, false, 100, 10},
      {"undead time in sheep mode", 0, 20, false, false, true, 100, 0},
  };
  for (const DamageRow& r : rows) {
    SetUp();
    put(1, 100, 101);
    TPlayer& v = put(2, 200, 101);
    v.armour = r.armour;
    // The last value names the holder: the quad belongs to player 1, who attacks, and the god
    // power-up below to player 2, who is hit.
    if (r.quad_for_attacker) world.quad = TPowerUp{0, 0, true, true, 0, 500, 1};
    if (r.god_for_victim) world.god = TPowerUp{0, 0, true, true, 0, 500, 2};
    if (r.undead) {
      world.sheep_mode = true;
      world.undead_timer = 10;
    }
    damage_player(2, 1, r.amount, 7);
    EXPECT_EQ(v.health, r.health) << r.what;
    EXPECT_EQ(v.armour, r.armour_after) << r.what;
    // Recorded even when nothing came off.
    EXPECT_EQ(v.last_attacker, 1) << r.what;
    EXPECT_EQ(v.last_weapon, 7) << r.what;
  }
}

TEST_F(DamageTest, AQuadThatRunsOutHasNoHolderAndNoLongerTriples) {
  put(1, 100, 101);
  put(2, 200, 101);
  // One tick is left. The first update uses it up with the quad still held, and the second takes
  // it from the holder and starts the respawn time of 4000.
  world.quad = TPowerUp{500, 500, true, true, 0, 1, 1};
  update_items();
  EXPECT_TRUE(world.quad.held);
  update_items();
  EXPECT_FALSE(world.quad.held);
  EXPECT_EQ(world.quad.holder, 0);
  EXPECT_EQ(world.quad.respawn, 4000);
  damage_player(2, 1, 20, 4);
  EXPECT_EQ(world.players[2].health, 80);
}

struct HitRow {
  int weapon, damage, tag;
};

TEST_F(DamageTest, EachWeaponHitHasItsDamageAndTag) {
  const HitRow rows[] = {{0, 200, 0}, {1, 20, 1}, {2, 12, 2},  {3, 14, 3}, {4, 7, 4},   {5, 7, 5},  {6, 0, -1},
                         {7, 0, -1},  {8, 18, 8}, {9, 115, 9}, {10, 2, 0}, {11, 0, -1}, {-1, 0, -1}};
  for (const HitRow& r : rows) {
    SetUp();
    put(1, 100, 101);
    TPlayer& v = put(2, 200, 101);
    // Health of 1000 outlasts even the hit of 200, so the difference is the full damage. The tag
    // of -1 set next stays in place for weapon numbers that do nothing.
    v.health = 1000;
    v.last_weapon = -1;
    apply_hit(1, 2, r.weapon);
    EXPECT_EQ(v.health, 1000 - r.damage) << r.weapon;
    EXPECT_EQ(v.last_weapon, r.tag) << r.weapon;
  }
}

// The quad triples hits that come through apply_hit as well: the lightning takes 2 x 3 = 6, and
// the ball then takes 200 x 3 = 600 from 994.
TEST_F(DamageTest, BfgWithTheQuad) {
  put(1, 100, 101);
  TPlayer& v = put(2, 200, 101);
  v.health = 1000;
  world.quad = TPowerUp{0, 0, true, true, 0, 500, 1};
  apply_hit(1, 2, W_BFG_LIGHTNING);
  EXPECT_EQ(v.health, 994);
  apply_hit(1, 2, W_BFG);
  EXPECT_EQ(v.health, 394);
}

struct LineRow {
  const char* what;
  int code;  // put into cell (15, 10) on the line, 0 for none
  bool clear;
};

TEST_F(DamageTest, LineIsClearStopsAtAnyNonEmptyCell) {
  const LineRow rows[] = {{"clear", 0, true},
                          {"wall", CELL_WALL, false},
                          {"jump-through floor", CELL_FLOOR, false},
                          {"third kind of wall", CELL_WALL3, false}};
  for (const LineRow& r : rows) {
    SetUp();
    level.map_cells.set(15, 10, r.code);
    EXPECT_EQ(line_is_clear(105, 105, 205, 105), r.clear) << r.what;
  }
  // The start is not sampled, the end is.
  SetUp();
  // The wall fills the cell of the point 105, 105. Starting inside it leaves the line open, but
  // the same line walked backwards ends in it and is blocked, so the result depends on the
  // direction.
  level.map_cells.set(10, 10, CELL_WALL);
  EXPECT_TRUE(line_is_clear(105, 105, 505, 105));
  EXPECT_FALSE(line_is_clear(505, 105, 105, 105));
}

TEST_F(DamageTest, LineLeavingTheGridIsBlocked) {
  open_grid();
  EXPECT_FALSE(line_is_clear(100, 100, 100, -200));
  EXPECT_TRUE(line_is_clear(100, 100, 100, -90));
}

struct ShotRow {
  const char* what;
  int shooter_team, third_team;
  double third_x, third_y;
  bool wall, clear;
};

// The third player matters only as a team mate near the line. Team 0 means no team, so two players
// with 0 are not mates and the shot stays clear.
TEST_F(DamageTest, ClearShotBetweenPlayers) {
  const ShotRow rows[] = {
      {"open", 1, 2, 0, 0, false, true},
      {"wall between", 1, 2, 0, 0, true, false},
      {"team mate near the line", 1, 1, 150, 101, false, false},
      {"enemy near the line", 1, 2, 150, 101, false, true},
      {"shooter without team", 0, 0, 150, 101, false, true},
      {"team mate far from the line", 1, 1, 150, 200, false, true},
  };
  for (const ShotRow& r : rows) {
    SetUp();
    put(1, 100, 101).team = r.shooter_team;
    put(2, 200, 101).team = 2;
    put(3, r.third_x, r.third_y).team = r.third_team;
    // Row 8 covers y 80 to 89, above the feet at 101, so the shot is traced at body height and not
    // along the ground.
    if (r.wall) level.map_cells.set(15, 8, CELL_WALL);
    EXPECT_EQ(clear_shot_between(1, 2), r.clear) << r.what;
  }
}

}  // namespace
