/*
 * Calls collect_world_view and checks how the state of the world turns into the flags and lists of
 * the view. Some tests collect more than once, since a result can depend on an earlier pass: a
 * door may keep its old bits, and a rail beam is fresh just once. Projectiles and dropped weapons
 * are gathered from entry 1 on, while item flags keep their own index.
 */
#include <gtest/gtest.h>

#include "net/world_view.h"
#include "snapshot_fixture.h"

namespace {

using WorldViewTest = SnapshotTest;

// Opening runs from 0 to ten times the length: with length 5, 50 is open and 25 half way. A
// direction of 1 or -1 decides the state even at either end; with 0 the ends give closed and open,
// and a door between them keeps its earlier state, so each case has to set one first.
TEST_F(WorldViewTest, DoorStatesLaterTestsWinAndStillDoorsKeepTheirBits) {
  const struct {
    int opening, length, direction, before, after;
  } cases[] = {
      {0, 5, 0, DOOR_OPEN, DOOR_CLOSED},      {50, 5, 0, DOOR_CLOSED, DOOR_OPEN},
      {20, 5, 1, DOOR_CLOSED, DOOR_OPENING},  {0, 5, 1, DOOR_CLOSED, DOOR_OPENING},    // motion wins over the opening
      {50, 5, -1, DOOR_OPEN, DOOR_CLOSING},   {25, 5, 0, DOOR_CLOSING, DOOR_CLOSING},  // half open, standing still
      {25, 5, 0, DOOR_OPENING, DOOR_OPENING},
  };
  level.door_count = 1;
  for (const auto& c : cases) {
    level.doors[1].opening = c.opening;
    level.doors[1].length = static_cast<uint8_t>(c.length);
    level.doors[1].direction = c.direction;
    set_door_view_state(1, c.before);
    collect_world_view();
    EXPECT_EQ(door_view_state(1), c.after) << c.opening << " " << c.direction;
  }
  // The two-bit coding of every state.
  const bool bits[5][2] = {{}, {true, false}, {true, true}, {false, false}, {false, true}};
  // The state value picks the row of the table, so the rows have to stay in the numeric order of
  // the door constants.
  for (int s = DOOR_CLOSED; s <= DOOR_CLOSING; ++s) {
    set_door_view_state(1, s);
    EXPECT_EQ(view.door_triggers[1][1], bits[s][0]);
    EXPECT_EQ(view.door_triggers[1][2], bits[s][1]);
  }
}

TEST_F(WorldViewTest, LevelWithoutDoorsLeavesTheDoorBitsAlone) {
  view.door_triggers[3][1] = true;
  collect_world_view();
  EXPECT_TRUE(view.door_triggers[3][1]);
}

// Collecting takes the fresh mark from the player, so the second pass still lists the beam but not
// as fresh. A cooldown of 80 shows it and 14 does not; while jango_timer runs, even 1 is enough.
TEST_F(WorldViewTest, RailBeamIsFreshOnceAndShownWhileTheCooldownIsHigh) {
  TPlayer& p = world.players[4];
  p.alive = true;
  p.weapon = W_RAIL;
  p.cooldown = 80;
  p.rail_fresh = true;
  p.rail_x1 = 11;
  collect_world_view();
  ASSERT_EQ(view.rail_view.count, 1);
  EXPECT_TRUE(view.rail_view.e[1].fresh);
  EXPECT_EQ(view.rail_view.e[1].owner, 4);
  EXPECT_EQ(view.rail_view.e[1].x1, 11);
  EXPECT_FALSE(p.rail_fresh);
  collect_world_view();
  ASSERT_EQ(view.rail_view.count, 1);
  EXPECT_FALSE(view.rail_view.e[1].fresh);
  p.cooldown = 14;
  collect_world_view();
  EXPECT_EQ(view.rail_view.count, 0);
  world.jango_timer = 10;  // the fast sheep-mode reload shows the whole cooldown
  p.cooldown = 1;
  collect_world_view();
  EXPECT_EQ(view.rail_view.count, 1);
}

// Being active is not enough to be shown: a fresh or stuck bolt and a spent grenade are passed
// over, and the ones left move up to entry 1.
TEST_F(WorldViewTest, ProjectilesAppearOnlyOnceTheyAreReallyFlying) {
  world.bfg_balls[1] = TBfgBall{true, 1, 10, 20, 1, 0, 30};
  world.bfg_balls[2] = TBfgBall{true, 1, 10, 20, 0, 1, 31};
  world.bolts[5].active = true;
  world.bolts[5].fresh = true;  // fired this frame
  world.bolts[6].active = true;
  world.bolts[6].stuck = 1;  // made inside a wall
  world.bolts[7].active = true;
  world.bolts[7].x = 2.5;  // halves to even
  world.bolts[7].angle = 9;
  world.grenades[1].active = true;
  world.grenades[1].spent = true;
  world.grenades[2].active = true;
  world.grenades[2].dx = 2.6;
  world.grenades[2].dy = -0.5;
  collect_world_view();
  ASSERT_EQ(view.bfg_view.count, 1);
  EXPECT_EQ(view.bfg_view.e[1].angle, 64);  // moving straight down
  ASSERT_EQ(view.bolt_view.count, 1);
  EXPECT_EQ(view.bolt_view.e[1].x, 2);
  EXPECT_EQ(view.bolt_view.e[1].angle, 9);
  ASSERT_EQ(view.grenade_view.count, 1);
  EXPECT_EQ(view.grenade_view.e[1].vx, 3);
  EXPECT_EQ(view.grenade_view.e[1].vy, 0);  // -0.5 halves to even
  // Being fresh was all that held bolt 5 back, so this one change brings the count to two.
  world.bolts[5].fresh = false;
  collect_world_view();
  EXPECT_EQ(view.bolt_view.count, 2);
}

// The quad is present but held, so it is not shown. Item 120 keeps index 120 in the view, while
// the dropped weapon in slot 7 becomes entry 1 of its list.
TEST_F(WorldViewTest, PowerUpsItemsAndDroppedWeapons) {
  world.quad = TPowerUp{};
  world.quad.present = true;
  world.quad.held = true;
  world.god.present = true;
  world.weapon_item_count = 120;  // beyond 50 of one kind: the view holds them all
  world.weapon_items[120].present = true;
  world.dropped_weapons[7] = TDroppedWeapon{7, 400, 12.5, 30, 0, 0, false, true};
  collect_world_view();
  EXPECT_FALSE(view.quad_present);
  EXPECT_TRUE(view.god_present);
  EXPECT_TRUE(view.view_weapon_present[120]);
  EXPECT_FALSE(view.view_weapon_present[119]);
  ASSERT_EQ(view.dropped_view_count, 1);
  EXPECT_EQ(view.dropped_view[1].kind, 7);
  EXPECT_EQ(view.dropped_view[1].x, 12);
}

}  // namespace
