// Duel events: the queue, what each code does on either machine, and the
// trip through the duel state.
#include <gtest/gtest.h>

#include "duel_fixture.h"
#include "level/state.h"
#include "net/client_state.h"
#include "net/netduel_state.h"
#include "world/doors.h"
#include "world/weapons.h"

namespace {

using DuelEventsTest = DuelTest;

// Entries stay in the order they were queued. A search by index needs both the code and the index
// to match: weapon 3 is queued, so weapon 2 is not found.
TEST_F(DuelEventsTest, QueueAppendsAndFindsByCodeAndIndex) {
  queue_duel_event(DUEL_WEAPON, 3, 0, 0);
  queue_duel_event(DUEL_DOOR, 2, 0, 0);
  EXPECT_TRUE(duel_event_queued(DUEL_DOOR));
  EXPECT_FALSE(duel_event_queued(DUEL_ARMOUR));
  EXPECT_TRUE(duel_event_index_queued(DUEL_WEAPON, 3));
  EXPECT_FALSE(duel_event_index_queued(DUEL_WEAPON, 2));
  EXPECT_EQ(queued(), (std::vector<Event>{{0, 3, 0, 0}, {30, 2, 0, 0}}));
  // Two events are already queued, so these 2000 run into the limit, and the count must stop
  // exactly there.
  for (int i = 0; i < 2000; ++i) queue_duel_event(DUEL_BUTTON, 1, 0, 0);
  EXPECT_EQ(world.outbox.duel_event_count, MAX_DUEL_EVENTS) << "a full queue drops, never overruns";
}

// Player 2 raises the events while player 1 is the local player, so these are the opponent's
// pickups carried out on this machine. The item tables count from 1.
TEST_F(DuelEventsTest, PickupsTakeTheItemForTheRaiser) {
  world.weapon_item_count = world.armor_item_count = world.health_item_count = world.ammo_item_count = 1;
  world.weapon_items[1] = {W_ROCKETS, 0, 0, 0, 0, true};
  world.armor_items[1].armor_class = 2;
  world.armor_items[1].present = true;
  world.ammo_items[1].slot = 4;
  world.ammo_items[1].present = true;
  TPlayer& o = put(2, 100, 100);
  o.ammo[4] = 28;  // the rocket launcher brings 5, capped at 30

  apply_duel_event(2, DUEL_WEAPON, 1, 0, 0);
  EXPECT_FALSE(world.weapon_items[1].present);
  EXPECT_EQ(world.weapon_items[1].respawn, 1200);
  EXPECT_EQ(o.weapon, W_ROCKETS);
  EXPECT_TRUE(o.has_weapon[W_ROCKETS]);
  EXPECT_EQ(o.ammo[4], 30);
  EXPECT_TRUE(world.player_event_flags[1][2][EV_WEAPON_PICKUP]);

  apply_duel_event(2, DUEL_ARMOUR, 1, 0, 0);
  EXPECT_EQ(o.armour, 150);
  EXPECT_EQ(world.armor_items[1].respawn, 1300);
  apply_duel_event(2, DUEL_AMMO, 1, 0, 0);
  // The ammunition is already at its cap of 30, so the box adds nothing, yet its respawn count is
  // still set.
  EXPECT_EQ(o.ammo[4], 30);
  EXPECT_EQ(world.ammo_items[1].respawn, 1000);
  // There is a single quad and no table of them, so the index is left at 0.
  apply_duel_event(2, DUEL_QUAD, 0, 0, 0);
  EXPECT_TRUE(world.quad.held);
  EXPECT_EQ(world.quad.holder, 2);
  EXPECT_EQ(world.quad.remaining, 1000);

  // Numbers outside the tables change nothing.
  apply_duel_event(2, DUEL_WEAPON, 2, 0, 0);
  // The event before is one past the single weapon item; this one lies below the first index.
  apply_duel_event(2, DUEL_HEALTH, -1, 0, 0);
  // Slot 3 is out of play: the duel fixture clears slots 3 to 8.
  apply_duel_event(3, DUEL_ARMOUR, 1, 0, 0);
  apply_duel_event(2, 29, 1, 0, 0);
}

TEST_F(DuelEventsTest, HealthItems) {
  struct Case {
    int value, health, expect, respawn;
  };
  // The value selects a kind of item and is not the number of points: 12 lifts 150 to 250, past
  // 100, while 10 lifts 20 to 55, a gain of 35. The respawn time differs by kind too.
  const Case cases[] = {{12, 150, 250, 3500}, {5, 90, 100, 600}, {10, 20, 55, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    world.health_item_count = 1;
    // The case before used the item up, so each case begins with a fresh one.
    world.health_items[1] = THealthItem{};
    world.health_items[1].value = c.value;
    world.health_items[1].present = true;
    put(1, 100, 100).health = c.health;
    apply_duel_event(1, DUEL_HEALTH, 1, 0, 0);
    EXPECT_EQ(world.players[1].health, c.expect);
    EXPECT_EQ(world.health_items[1].respawn, c.respawn);
  }
}

// Codes that the raising machine already carried out in its rule step do
// nothing there; on the other machine they act.
TEST_F(DuelEventsTest, OtherMachineOnlyCodesSkipTheRaiser) {
  put(1, 100, 200);
  put(2, 200, 200);
  world.players[1].weapon = W_ROCKETS;
  // A shot's code is DUEL_FIRE plus the weapon's number, which gives each weapon its own code.
  const int codes[] = {
      DUEL_DEATH,  DUEL_FIRE + int{W_ROCKETS}, DUEL_BLASTER_HIT, DUEL_GRENADE_HIT, DUEL_ROCKET_HIT, DUEL_BOLT_HIT,
      DUEL_BFG_HIT};
  // Player 1 is both the raiser and the local player. The checks below would show an effect
  // carried out twice: a second death with its frag for player 2, another rocket, or more damage
  // to player 2.
  for (int code : codes) apply_duel_event(1, code, 1, 1, 1);
  EXPECT_TRUE(world.players[1].alive);
  EXPECT_EQ(world.players[2].health, 100);
  EXPECT_EQ(count(world.rockets, MAX_ROCKETS), 0);
  EXPECT_EQ(world.players[2].frags, 0);
}

TEST_F(DuelEventsTest, OpponentsDeathRespawnAndHits) {
  level.spawn_count = 1;
  // With a single spawn point the respawn place is certain, so x can be checked exactly.
  level.spawn_points[1] = {300, 200};
  TPlayer& me = put(1, 100, 200);
  TPlayer& o = put(2, 200, 200);

  apply_duel_event(2, DUEL_DEATH, 0, 0, 0);
  EXPECT_FALSE(o.alive);
  // In a duel the opponent's death counts as a frag for the local player.
  EXPECT_EQ(me.frags, 1);
  EXPECT_TRUE(world.player_event_flags[1][2][EV_DEATH]);
  apply_duel_event(2, DUEL_RESPAWN, 0, 0, 0);
  EXPECT_TRUE(o.alive);
  EXPECT_EQ(o.x, 300);
  EXPECT_TRUE(world.player_event_flags[1][2][EV_RESPAWN]);

  // Hits by the opponent's projectiles: damage here, the copy in 100 - i ends.
  struct Case {
    int code, health_lost;
    bool* copy_active;
  };
  // The opponent's projectile 3 is kept on this machine at 100 - 3 = 97, away from the local
  // player's own low numbers.
  world.blaster_shots[97].active = world.bolts[97].active = world.grenades[97].active = true;
  world.rockets[97].active = world.bfg_balls[97].active = true;
  // Only the rocket copy gets an owner, which is why the count after the loop expects one
  // explosion although a grenade hit is carried out as well.
  world.rockets[97].owner = 2;
  const Case cases[] = {{DUEL_BLASTER_HIT, 20, &world.blaster_shots[97].active},
                        {DUEL_BOLT_HIT, 18, &world.bolts[97].active},
                        {DUEL_GRENADE_HIT, 38, &world.grenades[97].active},
                        {DUEL_ROCKET_HIT, 38, &world.rockets[97].active}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Health and armour are set again for each case, so the losses do not add up and health alone
    // shows the damage.
    me.health = 100;
    me.armour = 0;
    apply_duel_event(2, c.code, 3, 0, 0);
    EXPECT_EQ(me.health, 100 - c.health_lost);
    EXPECT_EQ(me.last_attacker, 2);
    EXPECT_FALSE(*c.copy_active);
  }
  EXPECT_EQ(count_effects(FX_EXPLOSION), 1) << "the rocket's explosion; the grenade copy had no owner";

  // Enough health to live through both BFG events: 300 - 2 - 200 = 98.
  me.health = 300;
  // With the last argument 1 the event is a lightning strike: it costs 2 health, marks lightning
  // on player 1 and leaves the ball flying.
  apply_duel_event(2, DUEL_BFG_HIT, 3, 0, 1);
  EXPECT_EQ(me.health, 298);
  EXPECT_TRUE(world.bfg_balls[97].lightning[1]);
  EXPECT_TRUE(world.bfg_balls[97].active);
  // With the third argument 1 it is the ball's own hit: it costs 200 health and ends the copy.
  apply_duel_event(2, DUEL_BFG_HIT, 3, 1, 0);
  EXPECT_EQ(me.health, 98);
  EXPECT_FALSE(world.bfg_balls[97].active);
}

TEST_F(DuelEventsTest, DoorsAndButtons) {
  level.door_count = 1;
  level.doors[1].length = 3;
  level.button_count = 1;
  level.buttons[1].door = 1;
  level.buttons[1].opens = true;
  apply_duel_event(2, DUEL_DOOR, 1, 0, 0);
  EXPECT_EQ(level.doors[1].direction, 1);
  // Cleared so that the next check can only pass through the button and not through the door event
  // before it.
  level.doors[1].direction = 0;
  // Raised by the local player and still carried out: unlike shots and hits, a button works on the
  // raising machine too.
  apply_duel_event(1, DUEL_BUTTON, 1, 0, 0);
  EXPECT_EQ(level.doors[1].direction, 1);
  apply_duel_event(2, DUEL_DOOR, 5, 0, 0);  // no such door: nothing
}

// Every code that travels, packed by one machine and carried out by the
// other: the fields arrive as the wire table keeps them.
TEST_F(DuelEventsTest, EventsTravelInTheDuelState) {
  level.door_count = 2;
  level.doors[2].length = 2;
  put(1, 100, 200);
  put(2, 200, 200).weapon = W_GRENADES;
  world.players[2].ammo[3] = 5;
  // One world plays both machines in turn: player 2 is local while the state is packed, player 1
  // while it is unpacked.
  world.local_player = 2;
  queue_duel_event(DUEL_FIRE + int{W_GRENADES}, 4, 0, 0);
  queue_duel_event(DUEL_DOOR, 2, 0, 0);
  queue_duel_event(DUEL_FIRE + int{W_SHOTGUN}, 0, 3, 0);
  const std::string state = pack_duel_state();

  world.local_player = 1;
  // The receiver has raised nothing itself. With the sender's queue emptied, the effects below can
  // only come from the unpacked state.
  world.outbox.duel_event_count = 0;
  world.players[2].weapon = W_SHOTGUN;
  world.players[2].has_weapon[W_SHOTGUN] = true;
  ASSERT_TRUE(unpack_duel_state(state));
  // Grenade 4 of the sender appears at 100 - 4 = 96.
  EXPECT_TRUE(world.grenades[96].active) << "the thrown grenade's copy in 100 - 4";
  EXPECT_EQ(world.grenades[96].owner, 2);
  EXPECT_EQ(level.doors[2].direction, 1);
  EXPECT_TRUE(world.players[2].shot_sound);
  EXPECT_EQ(world.players[2].ammo[3], 5) << "a repeated shot takes no ammunition";
}

}  // namespace
