#include <gtest/gtest.h>

#include "level/state.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "world/items.h"
#include "world/state.h"

namespace {

class Items : public ::testing::Test {
 protected:
  void SetUp() override {
    world = WorldState{};
    level = LevelState{};
    transport = TransportState{};
    netmatch = NetMatchState{};
    lobby = LobbyState{};
    netduel = NetDuelState{};
    for (int p = 1; p <= 8; ++p) world.slot_active[p] = true;
    world.frame_count = 1;  // not a health-decay tick
  }
  // Player p standing alive on the floor under an item at (x, y).
  static void stand(int p, int x, int y) {
    TPlayer& pl = world.players[p];
    pl.alive = true;
    pl.health = 50;
    pl.x = x;
    pl.y = y + 10;
    pl.weapon = 1;
    pl.has_weapon[1] = true;
  }
  static bool event(int p, int kind) { return world.player_event_flags[1][p][kind]; }
};

TEST_F(Items, HealthPickUpsAndRespawn) {
  struct Case {
    int value, health_before, health_after, respawn, kind;
  } cases[] = {
      {5, 50, 68, 600, EV_HEALTH_SMALL},  // Round(17.5) = 18
      {10, 50, 85, 1200, EV_HEALTH_SMALL},
      {10, 90, 100, 1200, EV_HEALTH_SMALL},  // capped at 100
      {5, 100, 100, 0, 0},                   // full health: not taken
      {12, 100, 200, 3500, EV_HEALTH_BIG},   // the mega pack has no cap
  };
  for (const Case& c : cases) {
    SetUp();
    world.health_item_count = 1;
    world.health_items[1] = THealthItem{c.value, 0, 0, 0, 100, 101, true};
    stand(1, 100, 101);
    world.players[1].health = c.health_before;
    update_items();
    EXPECT_EQ(world.players[1].health, c.health_after) << c.value << " " << c.health_before;
    EXPECT_EQ(world.health_items[1].present, c.kind == 0);
    EXPECT_EQ(world.health_items[1].respawn, c.respawn);
    if (c.kind) {
      EXPECT_TRUE(event(1, c.kind));
    }
  }
  // Back after exactly `respawn` ticks.
  SetUp();
  world.health_item_count = 1;
  world.health_items[1] = THealthItem{10, 0, 0, 0, 100, 101, true};
  stand(1, 100, 101);
  update_items();
  world.players[1].alive = false;
  for (int t = 1; t < 1200; ++t) update_items();
  EXPECT_FALSE(world.health_items[1].present);
  update_items();
  EXPECT_TRUE(world.health_items[1].present);
}

TEST_F(Items, TwoPlayersOnOnePackBothGetIt) {
  world.health_item_count = 1;
  world.health_items[1] = THealthItem{10, 0, 0, 0, 100, 101, true};
  stand(1, 100, 101);
  stand(2, 102, 101);
  update_items();
  EXPECT_EQ(world.players[1].health, 85);
  EXPECT_EQ(world.players[2].health, 85);
}

TEST_F(Items, HealthAboveHundredDecaysEveryTwentyThreeTicks) {
  world.players[9].health = 150;
  world.players[1].health = 100;
  for (world.frame_count = 1; world.frame_count <= 46; ++world.frame_count) update_items();
  EXPECT_EQ(world.players[9].health, 148);
  EXPECT_EQ(world.players[1].health, 100);
}

TEST_F(Items, WeaponsArmourAndAmmo) {
  world.weapon_item_count = 2;
  world.weapon_items[1] = TWeaponItem{7, 0, 0, 100, 101, true};
  world.weapon_items[2] = TWeaponItem{2, 0, 0, 300, 101, true};
  stand(1, 100, 101);
  stand(2, 300, 101);
  world.players[2].weapon = 4;  // a player holding another gun keeps it
  world.players[2].has_weapon[4] = true;
  update_items();
  EXPECT_TRUE(world.players[1].has_weapon[7]);
  EXPECT_EQ(world.players[1].weapon, 7);
  EXPECT_EQ(world.players[1].ammo[4], 5);
  EXPECT_EQ(world.weapon_items[1].respawn, 1200);
  EXPECT_TRUE(event(1, EV_WEAPON_PICKUP));
  EXPECT_EQ(world.players[2].weapon, 4);
  EXPECT_TRUE(world.players[2].has_weapon[2]);
  EXPECT_EQ(world.players[2].ammo[1], 10);

  struct Case {
    int armour_class, before, after;
  } armour[] = {{3, 150, 200}, {2, 150, 150}, {1, 0, 100}};
  for (const Case& c : armour) {
    SetUp();
    world.armor_item_count = 1;
    world.armor_items[1] = TArmorItem{0, c.armour_class, 0, 100, 101, true};
    stand(1, 100, 101);
    world.players[1].armour = c.before;
    update_items();
    EXPECT_EQ(world.players[1].armour, c.after) << c.armour_class;
    EXPECT_EQ(world.armor_items[1].respawn, c.after != c.before ? 1300 : 0);
  }

  SetUp();
  world.ammo_item_count = 1;
  world.ammo_items[1] = TAmmoItem{0, 2, 0, 0, 0, 100, 101, true};
  stand(1, 100, 101);
  update_items();
  EXPECT_EQ(world.players[1].ammo[2], 50);
  EXPECT_EQ(world.ammo_items[1].respawn, 1000);
  EXPECT_TRUE(event(1, EV_AMMO_PICKUP));
}

TEST_F(Items, QuadRunsOutWarnsOnceAndComesBack) {
  world.quad = TPowerUp{100, 101, false, true, 0, 0, 0};
  stand(1, 100, 96);  // feet 5 px below the power-up point: inside its box
  update_items();
  ASSERT_TRUE(world.quad.held);
  EXPECT_EQ(world.quad.holder, 1);
  EXPECT_TRUE(event(1, EV_QUAD_PICKUP));
  world.players[1].x = 500;
  int warnings = 0;
  for (int t = 0; t < 1001; ++t) {
    world.player_event_flags[1][1][EV_QUAD_ENDING] = false;
    update_items();
    warnings += event(1, EV_QUAD_ENDING);
    if (t == 899) {
      EXPECT_EQ(world.quad.remaining, 100);
    }
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_FALSE(world.quad.held);
  EXPECT_EQ(world.quad.respawn, 4000);
  // The holder's death: back after 3000.
  world.quad = TPowerUp{100, 101, true, true, 0, 500, 1};
  release_quad_of(2);
  EXPECT_TRUE(world.quad.held);
  release_quad_of(1);
  EXPECT_FALSE(world.quad.held);
  EXPECT_EQ(world.quad.respawn, 3000);
}

// The power-up boxes test neither life nor slot: god goes to players 1..10,
// the quad to players 1..8, a dead body included.
TEST_F(Items, PowerUpsGoToAnyBodyInTheBox) {
  struct Case {
    int slot;
    bool alive, active, god, quad;
  } cases[] = {
      {1, true, true, true, true},  {1, false, true, true, true},   {3, true, false, true, true},
      {9, true, true, true, false}, {10, false, true, true, false},
  };
  for (const Case& c : cases) {
    for (TPowerUp* pu : {&world.god, &world.quad}) {
      SetUp();
      *pu = TPowerUp{100, 101, false, true, 0, 0, 0};
      stand(c.slot, 100, 96);
      world.players[c.slot].alive = c.alive;
      if (c.slot <= 8) world.slot_active[c.slot] = c.active;
      update_items();
      const bool god = pu == &world.god;
      EXPECT_EQ(pu->held, god ? c.god : c.quad) << "slot " << c.slot << (god ? " god" : " quad");
      if (pu->held) {
        EXPECT_EQ(pu->holder, c.slot);
      }
    }
  }
  // A dead body loses god on the next tick (back after 3000); the quad stays
  // with it until it runs out.
  SetUp();
  world.god = TPowerUp{100, 101, false, true, 0, 0, 0};
  world.quad = TPowerUp{100, 101, false, true, 0, 0, 0};
  stand(2, 100, 96);
  world.players[2].alive = false;
  update_items();
  ASSERT_TRUE(world.god.held && world.quad.held);
  world.players[2].x = 500;  // out of the boxes
  update_items();
  EXPECT_FALSE(world.god.held);
  EXPECT_EQ(world.god.respawn, 3000);
  for (int t = 0; t < 999; ++t) update_items();  // 1000 ticks held
  EXPECT_TRUE(world.quad.held);
  EXPECT_EQ(world.quad.holder, 2);
  update_items();
  EXPECT_FALSE(world.quad.held);
  EXPECT_EQ(world.quad.respawn, 4000);
}

TEST_F(Items, DroppedWeaponFallsLandsAndIsTaken) {
  // A floor along row 10.
  for (int cx = 0; cx < 20; ++cx) level.map_cells.set(cx, 10, CELL_WALL);
  world.players[1].x = 100;
  world.players[1].y = 40;
  world.players[1].weapon = 7;
  drop_weapon(1);
  TDroppedWeapon& d = world.dropped_weapons[1];
  ASSERT_TRUE(d.present);
  EXPECT_EQ(d.weapon, 7);
  EXPECT_EQ(d.life, 400);
  EXPECT_TRUE(d.falling);
  for (int t = 0; t < 200; ++t) update_items();
  EXPECT_FALSE(d.falling);
  EXPECT_EQ(d.vx, 0);
  EXPECT_EQ(d.vy, 0);
  EXPECT_GE(d.y, 90);
  EXPECT_LT(d.y, 101);
  EXPECT_EQ(d.life, 200);
  // The blaster is never dropped.
  world.players[1].weapon = 1;
  drop_weapon(1);
  EXPECT_FALSE(world.dropped_weapons[2].present);
  // A living player walking onto it takes it.
  stand(3, static_cast<int>(d.x), static_cast<int>(d.y) - 2);
  update_items();
  EXPECT_FALSE(d.present);
  EXPECT_TRUE(world.players[3].has_weapon[7]);
  EXPECT_EQ(world.players[3].weapon, 7);
  // Unclaimed, it is gone after its life.
  world.players[1].weapon = 7;
  drop_weapon(1);
  world.players[3].alive = false;
  for (int t = 0; t < 400; ++t) update_items();
  EXPECT_FALSE(world.dropped_weapons[1].present);
  // All fifty in use: nothing more drops.
  for (int i = 1; i <= MAX_DROPPED_WEAPONS; ++i) drop_weapon(1);
  world.dropped_weapons[MAX_DROPPED_WEAPONS].weapon = 0;
  drop_weapon(1);
  EXPECT_EQ(world.dropped_weapons[MAX_DROPPED_WEAPONS].weapon, 0);
}

TEST_F(Items, DuelLeavesPickUpsToTheDuelEvents) {
  // In the duel the local player's touch only queues an event; the item,
  // the quad and the player stay as they are until the event is applied.
  world.health_item_count = 1;
  world.health_items[1] = THealthItem{10, 0, 0, 0, 100, 101, true};
  world.quad = TPowerUp{200, 101, false, true, 0, 0, 0};
  stand(1, 100, 101);
  stand(2, 200, 96);
  update_items_duel();
  EXPECT_TRUE(world.health_items[1].present);
  EXPECT_EQ(world.players[1].health, 50);
  EXPECT_FALSE(world.quad.held);
  // The god power-up is not part of the duel; health decays for players 1 and 2 only.
  world.god = TPowerUp{100, 101, false, true, 0, 0, 0};
  world.players[3].health = 150;
  world.players[1].health = 150;
  world.frame_count = 23;
  update_items_duel();
  EXPECT_FALSE(world.god.held);
  EXPECT_EQ(world.players[1].health, 149);
  EXPECT_EQ(world.players[3].health, 150);
}

}  // namespace
