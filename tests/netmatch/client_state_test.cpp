/*
 * Packs a player's state and inputs into the client and duel bit streams, reads them back and
 * checks exact bytes, rounding and refusals. Both machines share the single `world`: a test packs
 * as the local player, then wipes or changes that entry, and in the duel tests switches
 * `local_player` before it unpacks. Without that step the old values would still be there and a
 * reader that did nothing could pass. The last tests cover the duel events that follow the state
 * in the same stream.
 */
#include <gtest/gtest.h>

#include "level/map_file.h"
#include "modes/prepare.h"
#include "net/bit_stream.h"
#include "net/client_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "netmatch_fixture.h"
#include "world/map_entry.h"
#include "world/physics.h"
#include "world/state.h"

namespace {

struct CodecTest : NetMatchTest {
  // A player somewhere in the air of the shipped map, as a client has him.
  void place(int p) {
    TPlayer& pl = world.players[p];
    pl.alive = true;
    pl.health = 100;
    // Values with fractions the stream cannot carry, so a round trip shows the rounding: x 321.4
    // arrives as 321, y 198.6 as 199 and vx 2.04 as 2.0.
    pl.x = 321.4;
    pl.y = 198.6;
    pl.vx = 2.04;
    pl.vy = -3.5;
    pl.aim = 70;
    pl.facing = -1;
    pl.state = 3;
    pl.anim = 42;
    pl.airborne = true;
  }
};

TEST_F(CodecTest, ClientStateGoldenBytes) {
  world.local_player = 3;
  TPlayer& pl = world.players[3];
  pl.alive = true;
  pl.facing = 1;
  // 79 bits: slot 3, zero movement (a real 0 is the byte 128, a non-negative
  // int starts with its sign bit), facing+1 = 2, no inputs.
  EXPECT_EQ(hex(pack_client_state()), "03 00 00 00 04 0C 80 00 00 00");

  pl.x = 1234;
  world.player_inputs[3][IN_RIGHT] = true;
  world.player_inputs[3][IN_FIRE] = true;
  world.player_inputs[3][IN_WEAPON0 + 5] = true;
  // Fields fill each byte from its low bit. Slot 3 takes the low five bits of 43; the three above
  // hold 2, the low bits of 1234, and the next byte is 1234 >> 3 = 154 = 9A.
  EXPECT_EQ(hex(pack_client_state()), "43 9A 00 00 04 0C 80 00 24 14");
}

TEST_F(CodecTest, ClientStateRoundTripPutsTheHostsCopyWhereTheClientIs) {
  world.local_player = 4;
  place(4);
  world.player_inputs[4][IN_JUMP] = true;
  const std::string s = pack_client_state();
  EXPECT_EQ(s.size(), 10u);
  world.players[4] = TPlayer{};
  world.player_inputs[4] = {};
  // The arguments after the string are the lag in physics steps, here none, and the slot the
  // packet is expected to name.
  ASSERT_TRUE(unpack_client_state(s, 0, 4));
  const TPlayer& pl = world.players[4];
  EXPECT_EQ(pl.x, 321);
  EXPECT_EQ(pl.y, 199);
  EXPECT_DOUBLE_EQ(pl.vx, 2.0);
  EXPECT_DOUBLE_EQ(pl.vy, -3.5);
  EXPECT_EQ(pl.aim, 70);
  EXPECT_EQ(pl.facing, -1);
  EXPECT_EQ(pl.state, 3);
  EXPECT_EQ(pl.anim, 42);
  EXPECT_TRUE(pl.airborne);
  EXPECT_TRUE(world.player_inputs[4][IN_JUMP]);
  EXPECT_FALSE(world.player_inputs[4][IN_RIGHT]);
}

TEST_F(CodecTest, ClientStateCutShortOrForAnotherSlotChangesNothing) {
  world.local_player = 2;
  place(2);
  const std::string s = pack_client_state();
  world.players[2] = TPlayer{};
  // 79 bits need all ten bytes, so any shorter piece lacks part of the state. It must be refused
  // as a whole, before a single field is stored.
  for (size_t n = 0; n < s.size(); ++n) EXPECT_FALSE(unpack_client_state(s.substr(0, n), 0, 2)) << n;
  EXPECT_FALSE(unpack_client_state(s, 0, 3));  // stored under slot 3, names slot 2
  EXPECT_FALSE(unpack_client_state(s, 0, 1));
  EXPECT_EQ(world.players[2].x, 0);
  EXPECT_EQ(world.players[3].x, 0);
}

TEST_F(CodecTest, WeaponChoiceCarriesTheHighestHeldSelectButNotWeaponZero) {
  // Only one weapon number is sent. Holding 2 and 9 yields 9, and holding 0 looks the same as
  // holding nothing because 0 stands for no choice.
  struct Case {
    std::vector<int> held;
    int selected_on_host;  // -1 none
  } cases[] = {{{5}, 5}, {{0}, -1}, {{2, 9}, 9}, {{}, -1}};
  for (const Case& c : cases) {
    world.local_player = 2;
    world.player_inputs[2] = {};
    for (int w : c.held) world.player_inputs[2][IN_WEAPON0 + w] = true;
    const std::string s = pack_client_state();
    // Packing leaves the inputs set, so they are cleared to make sure that what is found
    // afterwards came from the stream.
    world.player_inputs[2] = {};
    ASSERT_TRUE(unpack_client_state(s, 0, 2));
    for (int w = 0; w <= 9; ++w) EXPECT_EQ(world.player_inputs[2][IN_WEAPON0 + w], w == c.selected_on_host) << w;
  }
}

TEST_F(CodecTest, LatchesAreFoldedIntoTheInputsBeforePacking) {
  world.local_player = 2;
  netmatch.latch_next_weapon = true;
  netmatch.latch_input8 = true;
  world.player_inputs[2][IN_FIRE] = true;  // but he is dead
  const std::string s = pack_client_state();
  EXPECT_FALSE(netmatch.latch_input8);
  EXPECT_TRUE(netmatch.latch_next_weapon);  // the sender clears that one
  world.player_inputs[2] = {};
  ASSERT_TRUE(unpack_client_state(s, 0, 2));
  EXPECT_TRUE(world.player_inputs[2][IN_NEXT_WEAPON]);
  EXPECT_TRUE(world.player_inputs[2][IN_RESPAWN]);
  // Fire is not sent for a dead player, whereas the two latched inputs get through.
  EXPECT_FALSE(world.player_inputs[2][IN_FIRE]);
}

TEST_F(CodecTest, LagRunsThePhysicsThatManyStepsAndDropsNextWeapon) {
  // The physics needs a loaded level to move the player against.
  ASSERT_TRUE(open_map(MAP, false));
  prepare_level();
  world.local_player = 2;
  place(2);
  world.player_inputs[2][IN_NEXT_WEAPON] = true;
  const std::string s = pack_client_state();

  // First without lag, to build the expectation by hand: the same starting state, then four single
  // steps. Next-weapon is cleared before stepping, as the lagged path must not repeat the switch.
  ASSERT_TRUE(unpack_client_state(s, 0, 2));
  EXPECT_TRUE(world.player_inputs[2][IN_NEXT_WEAPON]);
  world.player_inputs[2][IN_NEXT_WEAPON] = false;
  for (int i = 0; i < 4; ++i) move_player(2);
  const TPlayer expected = world.players[2];

  ASSERT_TRUE(unpack_client_state(s, 4, 2));
  EXPECT_FALSE(world.player_inputs[2][IN_NEXT_WEAPON]);
  EXPECT_EQ(world.players[2].x, expected.x);
  EXPECT_EQ(world.players[2].y, expected.y);
  EXPECT_EQ(world.players[2].vy, expected.vy);
  EXPECT_NE(world.players[2].y, 199);  // four steps did move him
}

TEST_F(CodecTest, DuelStateGoldenBytesAndArmourClasses) {
  world.local_player = 1;
  world.players[1].facing = 0;
  // 75 bits: movement, weapon 0, class 0, no inputs, event count 0 last.
  EXPECT_EQ(hex(pack_duel_state()), "00 00 00 20 60 00 02 00 00 00");

  // Armour travels as a class and arrives as the lowest value of that class: 100 becomes 51, 101
  // stays 101 and 260 becomes 151. An unarmoured player arrives with 1.
  struct Case {
    int armour, arrives;
  } cases[] = {{0, 1}, {75, 51}, {100, 51}, {101, 101}, {150, 101}, {151, 151}, {200, 151}, {260, 151}};
  for (const Case& c : cases) {
    world.local_player = 1;
    world.players[1].armour = c.armour;
    const std::string s = pack_duel_state();
    // The duel stream names no slot. The reader stores it in the player who is not local, so
    // player 1 is written only after this switch.
    world.local_player = 2;
    world.duel_active = true;
    ASSERT_TRUE(unpack_duel_state(s));
    EXPECT_EQ(world.players[1].armour, c.arrives) << c.armour;
    world.players[1].armour = 0;
  }
}

TEST_F(CodecTest, DuelEventsTravelByTheirFieldTable) {
  // An event is a 5-bit code followed by the fields its code calls for. Index 40 keeps its low
  // five bits, 40 - 32 = 8, giving 10 bits in all; a one-bit field turns 3 into 1.
  struct Case {
    TDuelEvent sent, arrives;
    int bits;
  } cases[] = {
      {{4, 40, 7, 7}, {4, 8, 0, 0}, 10},  // only the 5 low bits of an index
      {{14, 3, 3, 1}, {14, 0, 1, 0}, 6},  // a one-bit field
      {{12, 3, 13, 1}, {12, 0, 13, 0}, 9}, {{20, 33, 2, 3}, {20, 1, 0, 1}, 12},
      {{5, 9, 9, 9}, {5, 0, 0, 0}, 5},     {{7, 9, 9, 9}, {7, 0, 0, 0}, 5},  // not applied, still counted
  };
  for (const Case& c : cases) {
    world.local_player = 2;
    world.outbox.duel_event_count = 0;
    const int base = static_cast<int>(pack_duel_state().size());
    // The outbox counts from 1; entry 0 is not used.
    world.outbox.duel_events[1] = c.sent;
    world.outbox.duel_event_count = 1;
    int packed = 0;
    const std::string s = pack_duel_state(&packed);
    EXPECT_EQ(packed, 1);
    EXPECT_LE(static_cast<int>(s.size()), base + 2);
    EXPECT_EQ(duel_event_wire(c.arrives.code) == DuelWire::not_applied, c.sent.code == 7);
    // The event's bits follow the 75 of the state.
    BitReader r(s);
    // The event count takes the last five of the 75 state bits, so 70 are skipped to reach it.
    for (int i = 0; i < 70; ++i) r.get_bool();
    EXPECT_EQ(r.get_bits(5), 1);
    EXPECT_EQ(r.get_bits(5), c.arrives.code);
    const int left = 75 + c.bits;
    // Checks the width through the length: 75 + 10 = 85 bits need 11 bytes, while 75 + 5 = 80 fit
    // into 10.
    EXPECT_EQ(BitWriter::bytes_for(left), static_cast<int>(s.size())) << c.sent.code;
  }
}

TEST_F(CodecTest, DuelStateCutShortChangesNothingAndMoreThan31EventsWait) {
  world.local_player = 1;
  world.players[1].x = 500;
  world.players[1].weapon = 7;
  for (int i = 1; i <= 40; ++i) world.outbox.duel_events[i] = {4, i, 0, 0};
  world.outbox.duel_event_count = 40;
  int packed = 0;
  const std::string s = pack_duel_state(&packed);
  // The count field has five bits, so 31 is the most one packet can announce. `packed` tells the
  // caller how many of the 40 went along.
  EXPECT_EQ(packed, 31);

  world.players[1] = TPlayer{};  // now the opponent, as this machine knows him
  world.local_player = 2;
  world.duel_active = true;
  // A ball of the opponent with a lightning mark. Only a complete packet may clear the mark, so it
  // reveals a reader that acts before it has checked everything.
  world.bfg_balls[60] = TBfgBall{};
  world.bfg_balls[60].active = true;
  world.bfg_balls[60].owner = 1;
  world.bfg_balls[60].lightning[2] = true;
  // 75 state bits and 31 events of 10 bits make 385, one more than 48 bytes hold. Even the piece
  // missing just the last byte is therefore incomplete.
  for (size_t n = 0; n < s.size(); ++n) EXPECT_FALSE(unpack_duel_state(s.substr(0, n))) << n;
  EXPECT_EQ(world.players[1].x, 0);
  EXPECT_TRUE(world.bfg_balls[60].lightning[2]);
  ASSERT_TRUE(unpack_duel_state(s));
  EXPECT_EQ(world.players[1].x, 500);
  EXPECT_EQ(world.players[1].weapon, 7);
  EXPECT_FALSE(world.bfg_balls[60].lightning[2]);
}

}  // namespace
