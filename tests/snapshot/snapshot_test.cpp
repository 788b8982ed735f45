/*
 * Packs the global world and view into a snapshot string, unpacks it again and checks what came
 * through. The round-trip tests spoil or wipe the globals between the two calls, so a value that
 * matches afterwards must have come from the string. Other tests cover what is meant to differ:
 * clamped values, trimmed projectiles, the recipient's own movement and the effect of lag. The
 * last ones write the bit stream by hand, to pin the field order and to show that a malformed
 * stream is refused whole. Lists and player slots count from 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "net/bit_stream.h"
#include "net/snapshot.h"
#include "snapshot_fixture.h"
#include "world/physics.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

// The count check is an ASSERT, so on a mismatch this helper returns before it indexes entries
// that were not received; the caller carries on with its next list.
template <int N>
void expect_shots(const TViewList<N>& got, const TViewList<N>& want, const char* what) {
  ASSERT_EQ(got.count, want.count) << what;
  for (int k = 1; k <= want.count; ++k) {
    EXPECT_EQ(got.e[k].x, want.e[k].x) << what << " " << k;
    EXPECT_EQ(got.e[k].y, want.e[k].y) << what << " " << k;
    EXPECT_EQ(got.e[k].angle, want.e[k].angle) << what << " " << k;
  }
}

// The item counts come from w, the copy made before the wipe, while the door and button counts are
// read from the global level, which round_trip does not wipe.
void expect_view(const WorldView& got, const WorldView& want, const WorldState& w) {
  for (int k = 1; k <= w.weapon_item_count; ++k) EXPECT_EQ(got.view_weapon_present[k], want.view_weapon_present[k]);
  for (int k = 1; k <= w.ammo_item_count; ++k) EXPECT_EQ(got.view_ammo_present[k], want.view_ammo_present[k]);
  for (int k = 1; k <= w.health_item_count; ++k) EXPECT_EQ(got.view_health_present[k], want.view_health_present[k]);
  for (int k = 1; k <= w.armor_item_count; ++k) EXPECT_EQ(got.view_armor_present[k], want.view_armor_present[k]);
  // The first power-up is the quad and the second the god one: with powerup_count 1 only
  // quad_present is compared, with 0 neither.
  if (w.powerup_count >= 1) {
    EXPECT_EQ(got.quad_present, want.quad_present);
  }
  if (w.powerup_count >= 2) {
    EXPECT_EQ(got.god_present, want.god_present);
  }
  ASSERT_EQ(got.dropped_view_count, want.dropped_view_count);
  for (int k = 1; k <= want.dropped_view_count; ++k) {
    EXPECT_EQ(got.dropped_view[k].kind, want.dropped_view[k].kind);
    EXPECT_EQ(got.dropped_view[k].x, want.dropped_view[k].x);
    EXPECT_EQ(got.dropped_view[k].y, want.dropped_view[k].y);
  }
  for (int k = 1; k <= level.door_count; ++k) {
    EXPECT_EQ(got.door_triggers[k][1], want.door_triggers[k][1]) << "door " << k;
    EXPECT_EQ(got.door_triggers[k][2], want.door_triggers[k][2]) << "door " << k;
  }
  for (int k = 1; k <= level.button_count; ++k) EXPECT_EQ(got.button_pressed[k], want.button_pressed[k]);
  ASSERT_EQ(got.bfg_view.count, want.bfg_view.count);
  for (int k = 1; k <= want.bfg_view.count; ++k) {
    EXPECT_EQ(got.bfg_view.e[k].x, want.bfg_view.e[k].x);
    EXPECT_EQ(got.bfg_view.e[k].angle, want.bfg_view.e[k].angle);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(got.bfg_view.e[k].lightning[i], want.bfg_view.e[k].lightning[i]);
  }
  expect_shots(got.blaster_view, want.blaster_view, "blaster");
  expect_shots(got.rocket_view, want.rocket_view, "rocket");
  expect_shots(got.bolt_view, want.bolt_view, "bolt");
  ASSERT_EQ(got.grenade_view.count, want.grenade_view.count);
  for (int k = 1; k <= want.grenade_view.count; ++k) {
    const TViewGrenade &g = got.grenade_view.e[k], &e = want.grenade_view.e[k];
    EXPECT_EQ(g.x, e.x);
    EXPECT_EQ(g.y, e.y);
    EXPECT_EQ(g.angle, e.angle);
    EXPECT_DOUBLE_EQ(g.vx, e.vx);
    EXPECT_DOUBLE_EQ(g.vy, e.vy);
  }
  ASSERT_EQ(got.rail_view.count, want.rail_view.count);
  for (int k = 1; k <= want.rail_view.count; ++k) {
    const TViewRail &r = got.rail_view.e[k], &e = want.rail_view.e[k];
    EXPECT_EQ(r.fresh, e.fresh);
    EXPECT_EQ(r.owner, e.owner);
    EXPECT_EQ(r.x1, e.x1);
    EXPECT_EQ(r.y2, e.y2);
  }
}

// Expects a player who is in play, since alive has to be true at the end. With movement false the
// position, speed, aim, pose and owned weapons are skipped, because a snapshot that is not full
// leaves those out for its recipient.
void expect_player(const TPlayer& got, const TPlayer& want, bool movement) {
  if (movement) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    // The velocities get the tolerant floating-point comparison, four units in the last place; the
    // position has to match exactly.
    EXPECT_DOUBLE_EQ(got.vx, want.vx);
    EXPECT_DOUBLE_EQ(got.vy, want.vy);
    EXPECT_EQ(got.aim, want.aim);
    EXPECT_EQ(got.facing, want.facing);
    EXPECT_EQ(got.state, want.state);
    EXPECT_EQ(got.anim, want.anim);
    for (int k = 0; k < NUM_WEAPONS; ++k) EXPECT_EQ(got.has_weapon[k], want.has_weapon[k]);
  }
  EXPECT_EQ(got.cooldown, want.cooldown);
  EXPECT_EQ(got.team, want.team);
  EXPECT_EQ(got.skin, want.skin);
  EXPECT_EQ(got.weapon, want.weapon);
  EXPECT_EQ(got.health, want.health);
  EXPECT_EQ(got.armour, want.armour);
  // Only the ammo of the weapon in hand is carried, so one entry of the ammo table is compared,
  // found through that weapon's ammo type.
  EXPECT_EQ(got.ammo[weapon_ammo_type[want.weapon]], want.ammo[weapon_ammo_type[want.weapon]]);
  EXPECT_EQ(got.frags, want.frags);
  EXPECT_TRUE(got.alive);
}

// Packs, wipes what the snapshot carries, unpacks at lag 0 and compares.
void round_trip(SnapshotTest& t, int recipient, bool full) {
  // Recipient 0 means the local player, so the per-listener tables below are indexed by me and not
  // by recipient.
  int me = recipient ? recipient : world.local_player;
  std::string snap = pack_world_snapshot(recipient, full);
  ASSERT_LE(snap.size(), 254u);
  // Both globals are copied before the wipe, since unpacking writes into the same world and view
  // that were packed.
  auto want = std::make_unique<WorldState>(world);
  auto want_view = std::make_unique<WorldView>(view);
  view = WorldView{};
  t.scramble_players();
  world.players[me].x = 77;  // the recipient's own movement stays local
  world.effect_lists[me] = TEffectList{};
  // Event flags are indexed by listener and then by subject; only the row of me is cleared, as
  // only that row is compared below.
  for (auto& subject : world.player_event_flags[me])
    for (bool& f : subject) f = false;
  world.quad.holder = 0;
  for (int tf = 1; tf <= NUM_TEAMS; ++tf) world.team_flags[tf].carrier = 0;
  for (int s = 1; s <= 3; ++s) world.team_scores[s] = 0;
  for (auto& tp : world.take_points) tp.team = 0;

  // Lag 0 keeps positions as packed; a larger lag would move them and the exact comparisons would
  // fail.
  ASSERT_TRUE(unpack_world_snapshot(snap, 0, game.replay_playing));
  expect_view(view, *want_view, *want);
  EXPECT_EQ(world.quad.holder, want->quad.holder);
  // A carrier is compared only for a flag the level has; for an absent one the wiped 0 may remain.
  for (int tf = 1; tf <= NUM_TEAMS; ++tf)
    if (want->team_flags[tf].present) {
      EXPECT_EQ(world.team_flags[tf].carrier, want->team_flags[tf].carrier);
    }
  for (int k = 1; k <= world.take_point_count; ++k) EXPECT_EQ(world.take_points[k].team, want->take_points[k].team);
  for (int s = 1; s <= 3 && level.team_game; ++s) EXPECT_EQ(world.team_scores[s], want->team_scores[s]);
  const TEffectList &fx = world.effect_lists[me], &wfx = want->effect_lists[me];
  ASSERT_EQ(fx.count, wfx.count);
  for (int k = 1; k <= wfx.count; ++k) {
    EXPECT_EQ(fx.x[k], wfx.x[k]);
    EXPECT_EQ(fx.kind[k], wfx.kind[k]);
  }
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    SCOPED_TRACE(p);
    // A dead player or an inactive slot has to come out as not alive, whatever scramble_players
    // left there, and its other fields are not compared.
    if (!want->players[p].alive || !world.slot_active[p]) {
      EXPECT_FALSE(world.players[p].alive);
      continue;
    }
    // A full snapshot holds everyone's movement; otherwise the recipient's own is missing and the
    // 77 written above has to survive.
    bool movement = full || p != me;
    expect_player(world.players[p], want->players[p], movement);
    if (!movement) {
      EXPECT_EQ(world.players[p].x, 77);
    }
    for (int k = 1; k <= EVENT_KINDS; ++k)
      EXPECT_EQ(world.player_event_flags[me][p][k], want->player_event_flags[me][p][k]);
  }
}

using SnapshotRoundTrip = SnapshotTest;

// Googletest calls SetUp once per test, so it is called again in each pass to start from a fresh
// fixture. A full snapshot includes the movement of recipient 1, and replay_playing tells the
// reader to expect it.
TEST_F(SnapshotRoundTrip, RandomWorldsFullAsInAReplay) {
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    SetUp();
    random_level(60);  // more than 50 items of a kind fit the view
    random_world(2);
    for (int p = 6; p <= 8; ++p) world.slot_active[p] = false;  // keeps it clear of trimming
    game.replay_playing = true;
    round_trip(*this, 1, true);
  }
}

// local_player and the recipient must be the same slot r: the packer leaves out r's movement, and
// the reader has to skip the same fields or every later bit would be read out of step.
TEST_F(SnapshotRoundTrip, RandomWorldsWithTheRecipientLeftOut) {
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    SetUp();
    random_level(20);
    random_world(2);
    int r = any(1, 8);
    world.slot_active[r] = true;
    world.local_player = r;  // the client that receives it
    round_trip(*this, r, false);
  }
}

// With nothing in the level the fixed fields add up to 60 bits: 7 for dropped weapons, 5 for the
// quad holder, 31 for five projectile counts, 6 for rails, 7 for effects and 4 for players, so
// eight bytes after padding. The expected string is built from a length because a literal would
// end at its first zero byte.
TEST_F(SnapshotRoundTrip, EmptyLevelIsTheDocumentedEightZeroBytes) {
  EXPECT_EQ(pack_world_snapshot(1, true), std::string(8, '\0'));
}

// The busiest world: eight players, every list beyond its field, every table full.
void busiest(SnapshotTest& t, int items) {
  world.weapon_item_count = world.ammo_item_count = world.health_item_count = world.armor_item_count = items;
  world.powerup_count = 2;
  for (int tf = 1; tf <= NUM_TEAMS; ++tf) world.team_flags[tf].present = true;
  world.take_point_count = MAX_TAKE_POINTS;
  level.team_game = true;
  level.door_count = MAX_DOORS;
  level.button_count = MAX_BUTTONS;
  // random_world runs before the slots and list counts below are set, so that all eight slots and
  // the full counts stand whatever it chose.
  t.random_world(0);
  for (int p = 1; p <= 8; ++p) world.slot_active[p] = true;
  view.dropped_view_count = MAX_DROPPED_WEAPONS;
  t.random_shots(view.bolt_view, MAX_BOLTS);
  t.random_shots(view.rocket_view, MAX_ROCKETS);
  t.random_shots(view.blaster_view, MAX_BLASTER_SHOTS);
  view.bfg_view.count = MAX_BFG_BALLS;
  view.grenade_view.count = MAX_GRENADES;
  view.rail_view.count = MAX_VIEW_RAILS;
  for (int l = 1; l <= 8; ++l) {
    world.effect_lists[l].count = EFFECT_LIST_SIZE;
    // k % 32 keeps every kind within the five bits a snapshot gives it, so none of the effects is
    // dropped for its kind.
    for (int k = 1; k <= EFFECT_LIST_SIZE; ++k) world.effect_lists[l].kind[k] = static_cast<uint8_t>(k % 32);
  }
}

// Only the size, a successful read and, with 50 items, the presence of the players are checked: at
// this load the packer has to leave things out, so the result cannot equal the world.
TEST_F(SnapshotRoundTrip, BusiestWorldStaysWithin254BytesAndReadsBack) {
  for (int items : {50, 200}) {
    for (bool full : {true, false}) {
      SCOPED_TRACE(testing::Message() << items << " items, full " << full);
      SetUp();
      busiest(*this, items);
      // The reader's flag follows the packer's: both have to agree on whether the recipient's
      // block has a movement part.
      game.replay_playing = full;
      std::string snap = pack_world_snapshot(1, full);
      EXPECT_LE(snap.size(), 254u);
      EXPECT_TRUE(unpack_world_snapshot(snap, 0, game.replay_playing));
      // With 200 items of every kind the flags alone leave no room for all
      // eight blocks; with 50 every player is carried.
      for (int p = 1; p <= 8 && items == 50; ++p) EXPECT_TRUE(world.players[p].alive) << p;
    }
  }
}

// The distances run from player 1 at (100, 100): the near rocket is 10 away, the first bolt about
// 1613 and the far rocket about 2102. There is no room for all of them, so the far rocket has to
// go, and then the bolts with the highest x.
TEST_F(SnapshotRoundTrip, TrimmingLeavesOutTheFarthestProjectilesFirst) {
  world.slot_active[1] = true;
  random_player(1);
  world.players[1].x = 100;
  world.players[1].y = 100;
  // The random places are overwritten at once: each bolt stands one pixel farther right than the
  // one before, so distance grows with the index and the bolts kept are the first ones.
  random_shots(view.bolt_view, MAX_BOLTS);
  for (int k = 1; k <= MAX_BOLTS; ++k) view.bolt_view.e[k] = TViewShot{1500 + k, 900, 0};
  view.rocket_view.count = 2;
  view.rocket_view.e[1] = TViewShot{2000, 1000, 3};  // farthest of all
  view.rocket_view.e[2] = TViewShot{110, 100, 5};    // nearest
  std::string snap = pack_world_snapshot(1, true);
  EXPECT_LE(snap.size(), 254u);
  game.replay_playing = true;
  ASSERT_TRUE(unpack_world_snapshot(snap, 0, game.replay_playing));
  ASSERT_EQ(view.rocket_view.count, 1);
  EXPECT_EQ(view.rocket_view.e[1].x, 110);
  ASSERT_GT(view.bolt_view.count, 0);
  // The bolt count travels in seven bits, so 127 is the most that can be read back, however much
  // room is left.
  EXPECT_LE(view.bolt_view.count, 127);
  // The nearest bolts are the ones kept, in list order.
  for (int k = 1; k <= view.bolt_view.count; ++k) EXPECT_EQ(view.bolt_view.e[k].x, 1500 + k);
}

// Each case sets one field, packs, scrambles and checks what comes back. The limits follow from
// the field widths: frags are stored plus 20 in ten bits, giving -20 to 1003, so 5000 becomes 1003
// and -50 becomes -20. Eleven bits stop x at 2047, seven stop the cooldown at 127 and eight stop
// the armour at 255.
TEST_F(SnapshotRoundTrip, ValuesBeyondTheirFieldsAreClamped) {
  const struct {
    const char* name;
    std::function<void(TPlayer&)> set;
    std::function<void(const TPlayer&)> check;
  } cases[] = {
      {"frags -20 exact", [](TPlayer& p) { p.frags = -20; }, [](const TPlayer& p) { EXPECT_EQ(p.frags, -20); }},
      {"frags 1003 exact", [](TPlayer& p) { p.frags = 1003; }, [](const TPlayer& p) { EXPECT_EQ(p.frags, 1003); }},
      {"frags 5000", [](TPlayer& p) { p.frags = 5000; }, [](const TPlayer& p) { EXPECT_EQ(p.frags, 1003); }},
      {"frags -50", [](TPlayer& p) { p.frags = -50; }, [](const TPlayer& p) { EXPECT_EQ(p.frags, -20); }},
      {"x beyond 2047", [](TPlayer& p) { p.x = 3000; }, [](const TPlayer& p) { EXPECT_EQ(p.x, 2047); }},
      {"y above the map", [](TPlayer& p) { p.y = -40; }, [](const TPlayer& p) { EXPECT_EQ(p.y, 0); }},
      {"cooldown 200", [](TPlayer& p) { p.cooldown = 200; }, [](const TPlayer& p) { EXPECT_EQ(p.cooldown, 127); }},
      {"armour 300", [](TPlayer& p) { p.armour = 300; }, [](const TPlayer& p) { EXPECT_EQ(p.armour, 255); }},
      {"negative health: out of play", [](TPlayer& p) { p.health = -30; },
       [](const TPlayer& p) {
         // The stream has no sign for health and no field for alive, so -30 is sent as 0, and 0
         // health is what marks the player as out of play.
         EXPECT_EQ(p.health, 0);
         EXPECT_FALSE(p.alive);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    world.slot_active[2] = true;
    random_player(2);
    c.set(world.players[2]);
    std::string snap = pack_world_snapshot(1, true);
    scramble_players();
    game.replay_playing = true;
    ASSERT_TRUE(unpack_world_snapshot(snap, 0, game.replay_playing));
    c.check(world.players[2]);
  }
}

// Slot 1 is the recipient: its x stays at the local 555, but its health returns to the packed 40.
// Slot 2 was inactive when packing, so it has no block and is marked not alive. Slot 3 arrives as
// usual.
TEST_F(SnapshotRoundTrip, MissingSlotIsOutOfPlayAndOwnPositionStaysLocal) {
  world.slot_active[1] = world.slot_active[3] = true;
  random_player(1);
  random_player(3);
  world.players[1].health = 40;
  std::string snap = pack_world_snapshot(1, false);
  world.players[1].x = 555;  // simulated locally meanwhile
  world.players[1].health = 90;
  world.players[2].alive = true;
  world.local_player = 1;
  ASSERT_TRUE(unpack_world_snapshot(snap, 0, game.replay_playing));
  EXPECT_EQ(world.players[1].x, 555);
  EXPECT_EQ(world.players[1].health, 40);
  EXPECT_FALSE(world.players[2].alive);
  EXPECT_TRUE(world.players[3].alive);
}

// The packed weapon is 7 and the one held before unpacking is 3, so the reader sees a change and
// sets the timer to 125. The change is slot 1's while the local player is 2, so it need not be the
// local player's own.
TEST_F(SnapshotRoundTrip, WeaponChangeShowsTheWeaponBar) {
  world.slot_active[1] = true;
  random_player(1);
  world.players[1].weapon = 7;
  std::string snap = pack_world_snapshot(2, false);
  world.players[1].weapon = 3;
  render.weapon_bar_timer = 0;
  world.local_player = 2;
  ASSERT_TRUE(unpack_world_snapshot(snap, 0, game.replay_playing));
  EXPECT_EQ(world.players[1].weapon, 7);
  EXPECT_EQ(render.weapon_bar_timer, 125);
}

// The stream carries only the holder's number. A number other than 0 also sets held; 0 clears the
// holder but says nothing about held, so the true left by the first snapshot has to remain.
TEST_F(SnapshotRoundTrip, QuadHolderSetsHeldButZeroLeavesIt) {
  world.slot_active[1] = true;
  random_player(1);
  game.replay_playing = true;
  world.quad.holder = 3;
  // Both strings are packed before anything is unpacked, because unpacking writes to the same
  // quad.
  std::string held = pack_world_snapshot(1, true);
  world.quad.holder = 0;
  std::string none = pack_world_snapshot(1, true);
  world.quad.held = false;
  ASSERT_TRUE(unpack_world_snapshot(held, 0, game.replay_playing));
  EXPECT_EQ(world.quad.holder, 3);
  EXPECT_TRUE(world.quad.held);
  ASSERT_TRUE(unpack_world_snapshot(none, 0, game.replay_playing));
  EXPECT_EQ(world.quad.holder, 0);
  EXPECT_TRUE(world.quad.held);
}

// A kind goes out in five bits, 0 to 31, so 53 cannot be sent; cut to five bits it would turn into
// 21, a different effect. It is skipped and the gap closed, which is why the third effect, with x
// 321, comes back as the second.
TEST_F(SnapshotRoundTrip, EffectsOfKindsBeyondFiveBitsStayHome) {
  world.slot_active[1] = true;
  TEffectList& fx = world.effect_lists[1];
  fx.count = 3;
  fx.kind[1] = 11;
  fx.kind[2] = 53;  // a bullet stopped in player 3: shows nothing
  fx.kind[3] = 22;
  fx.x[3] = 321;
  game.replay_playing = true;
  std::string snap = pack_world_snapshot(1, true);
  fx = TEffectList{};
  ASSERT_TRUE(unpack_world_snapshot(snap, 0, game.replay_playing));
  ASSERT_EQ(fx.count, 2);
  EXPECT_EQ(fx.kind[1], 11);
  EXPECT_EQ(fx.kind[2], 22);
  EXPECT_EQ(fx.x[2], 321);
}

// ---- lag

TEST_F(SnapshotTest, LagMovesProjectilesAndDropsTheOneShotParts) {
  level.map_w = MAX_MAP_W;
  level.map_h = MAX_MAP_H;
  world.slot_active[2] = true;
  random_player(2);
  world.players[2].x = 500;
  world.players[2].y = 300;
  world.players[2].vx = 1.5;
  world.players[2].vy = 0;
  world.players[2].state = 3;
  view.rocket_view.count = 1;
  // The last value is the angle, 256 to a full turn: 0 moves the rocket to the right and 64, a
  // quarter turn, moves the bolt below down the screen.
  view.rocket_view.e[1] = TViewShot{100, 200, 0};
  view.bolt_view.count = 1;
  view.bolt_view.e[1] = TViewShot{100, 200, 64};
  view.grenade_view.count = 1;
  view.grenade_view.e[1] = TViewGrenade{100, 200, 250, 2, -3};
  view.rail_view.count = 1;
  view.rail_view.e[1] = TViewRail{true, 2, 1, 2, 3, 4};
  world.effect_lists[1].count = 1;
  world.effect_lists[1].kind[1] = 11;
  world.player_event_flags[1][2][EV_SHOT] = true;
  std::string snap = pack_world_snapshot(1, true);

  // What lag 3 should give for the player: the snapshot at lag 0 and three physics steps.
  ASSERT_TRUE(unpack_world_snapshot(snap, 0, game.replay_playing));
  // The expected position is three calls of move_player from the state that the lag 0 read gave.
  // The player is then put back, so that the second read starts from the same state and fields the
  // stream does not carry are equal in both runs.
  TPlayer before = world.players[2];
  for (int i = 0; i < 3; ++i) move_player(2);
  TPlayer stepped = world.players[2];
  world.players[2] = before;
  // Cleared so that a true value after the lagged read could come only from that read.
  world.player_event_flags[1][2][EV_SHOT] = false;

  ASSERT_TRUE(unpack_world_snapshot(snap, 3, game.replay_playing));
  // A rocket covers 5.5 a step, so three steps give 16.5, which rounds to its even neighbour 16; a
  // bolt covers 10 a step and lands 30 lower.
  EXPECT_EQ(view.rocket_view.e[1].x, 100 + 16);  // rnd(5.5 * 3)
  EXPECT_EQ(view.rocket_view.e[1].y, 200);
  EXPECT_EQ(view.bolt_view.e[1].y, 200 + 30);
  EXPECT_EQ(view.grenade_view.e[1].x, 100 + 6);
  EXPECT_EQ(view.grenade_view.e[1].y, 200 - 8);               // rnd(3 * -3 + 9 * 0.25 / 2) = rnd(-7.875)
  // The spin is 10 a step and the angle has to stay below 256, so 280 becomes 24.
  EXPECT_EQ(view.grenade_view.e[1].angle, (250 + 30) - 256);  // spin wraps once
  // What happens only once must not be shown again by a late snapshot: the beam is no longer
  // fresh, the effects are gone and the shot event is not raised.
  EXPECT_FALSE(view.rail_view.e[1].fresh);
  EXPECT_EQ(world.effect_lists[1].count, 0);
  EXPECT_FALSE(world.player_event_flags[1][2][EV_SHOT]);
  EXPECT_DOUBLE_EQ(world.players[2].x, stepped.x);
  EXPECT_DOUBLE_EQ(world.players[2].y, stepped.y);
}

// ---- malformed snapshots (an empty level: no items, doors, flags)

struct RawBlock {
  // The slot is written in five bits, so 0 and 9 both fit the stream and reach the reader's range
  // check.
  int slot = 1;
  int weapon = 1;
  int health = 50;
};
// With its defaults this describes a stream the reader accepts for an empty level; a malformed
// case starts from it and changes just the part it is about.
struct RawSnapshot {
  int dropped = 0, dropped_weapon = 2;
  int quad_holder = 0;
  int rails = 0, rail_owner = 1;
  int effects = 0;
  int block_count = -1;  // -1: the number of blocks
  std::vector<RawBlock> blocks = {RawBlock{}};
  bool movement = true;
};

// The documented field order, written field by field.
std::string raw_snapshot(const RawSnapshot& s) {
  BitWriter w;
  // Each count comes before its entries, and every width has to match the reader's, as nothing in
  // the stream separates the fields.
  w.put_bits(s.dropped, 7);
  for (int k = 0; k < s.dropped; ++k) {
    w.put_uint(100, 11);
    w.put_uint(200, 11);
    w.put_uint(s.dropped_weapon, 4);
  }
  w.put_bits(s.quad_holder, 5);
  // Five projectile counts of 0, six bits each except the last, which has seven: 31 bits with no
  // entries after them.
  for (int i = 0; i < 5; ++i) w.put_bits(0, i == 4 ? 7 : 6);  // BFG, blaster, grenade, rocket, bolt
  w.put_bits(s.rails, 6);
  for (int k = 0; k < s.rails; ++k) {
    w.put_bits(s.rail_owner, 5);
    w.put_bool(true);
    for (int i = 0; i < 4; ++i) w.put_uint(10, 11);
  }
  w.put_bits(s.effects, 7);
  for (int k = 0; k < s.effects; ++k) {
    w.put_uint(5, 11);
    w.put_uint(6, 11);
    w.put_bits(11, 5);
  }
  w.put_bits(s.block_count < 0 ? static_cast<int>(s.blocks.size()) : s.block_count, 4);
  for (const RawBlock& b : s.blocks) {
    w.put_bits(b.slot, 5);
    if (s.movement) {
      w.put_uint(300, 11);
      w.put_uint(400, 11);
      w.put_real(1.5);
      w.put_real(-2);
      w.put_int(64, 11);
      // Facing goes out one higher, so the facing of 1 in the packing test appears here as 2.
      w.put_bits(2, 2);
      w.put_bits(4, 3);
      w.put_bits(9, 7);
      for (int k = 0; k < 10; ++k) w.put_bool(k == 1 || k == 7);
    }
    // From here on the fields are present in the recipient's block too: cooldown, team, skin,
    // weapon, health, armour, ammo of the weapon in hand, frags and events.
    w.put_bits(0, 7);
    w.put_bits(2, 2);
    w.put_bits(5, 6);
    w.put_bits(b.weapon, 4);
    w.put_bits(b.health, 8);
    w.put_bits(25, 8);
    w.put_bits(33, 8);
    // Frags are written plus 20, so 27 stands for 7 and scores down to -20 fit an unsigned field.
    w.put_uint(27, 10);
    // Flag 9 of the sixteen is EV_SHOT, the event that the tests using this stream set or look
    // for.
    for (int k = 1; k <= 16; ++k) w.put_bool(k == 9);
  }
  return w.flush();
}

// Sets up the world that raw_snapshot describes and compares the strings, so the constants there
// have their partners here: change one and the other has to follow. Player 1 is not the recipient,
// so the movement part is written although full is false.
TEST_F(SnapshotTest, PackWritesTheDocumentedFieldOrder) {
  world.slot_active[1] = true;
  TPlayer& p = world.players[1];
  p.x = 300, p.y = 400, p.vx = 1.5, p.vy = -2, p.aim = 64, p.facing = 1, p.state = 4, p.anim = 9;
  p.has_weapon[1] = p.has_weapon[7] = true;
  p.team = 2, p.skin = 5, p.weapon = 1, p.health = 50, p.armour = 25, p.frags = 7;
  p.ammo[weapon_ammo_type[1]] = 33;
  // Events and effects are stored per listener, and the snapshot takes those of its recipient, so
  // both are set under index 2.
  world.player_event_flags[2][1][EV_SHOT] = true;
  view.rail_view.count = 1;
  view.rail_view.e[1] = TViewRail{true, 1, 10, 10, 10, 10};
  world.effect_lists[2].count = 1;
  world.effect_lists[2].x[1] = 5;
  world.effect_lists[2].y[1] = 6;
  world.effect_lists[2].kind[1] = 11;
  world.local_player = 2;  // the recipient 0 stands for this machine's player
  RawSnapshot raw;
  raw.rails = 1;
  raw.effects = 1;
  EXPECT_EQ(pack_world_snapshot(0, false), raw_snapshot(raw));
}

// A refused stream must leave world and view untouched, even when the bad value comes after good
// ones. Values set before each case differ from what the stream holds, so that a partial update
// shows up: rocket count 7 against 0, x 123 against 300, health 55 against 50.
TEST_F(SnapshotTest, MalformedSnapshotsChangeNothing) {
  world.local_player = 2;  // slot 1's movement part is read
  const struct {
    const char* name;
    std::function<std::string()> make;
  } cases[] = {
      {"empty", [] { return std::string(); }},
      {"cut by one byte",
       [] {
         std::string s = raw_snapshot({});
         // The last byte holds at least one bit of the final event flags, so without it the reader
         // runs out of data inside the last block.
         s.pop_back();
         return s;
       }},
      {"one byte too long", [] { return raw_snapshot({}) + '\0'; }},
      {"51 dropped weapons",
       [] {
         RawSnapshot r;
         // 51 fits the seven-bit count and all 51 entries are written, so the stream is complete
         // and it is the limit on dropped weapons that has to refuse it.
         r.dropped = 51;
         return raw_snapshot(r);
       }},
      {"dropped weapon 12",
       [] {
         RawSnapshot r;
         r.dropped = 1;
         // Four bits hold up to 15, so 12 arrives intact and has to be refused by a check on the
         // value.
         r.dropped_weapon = 12;
         return raw_snapshot(r);
       }},
      {"quad holder 20",
       [] {
         RawSnapshot r;
         r.quad_holder = 20;
         return raw_snapshot(r);
       }},
      {"11 rail beams",
       [] {
         RawSnapshot r;
         r.rails = 11;
         return raw_snapshot(r);
       }},
      {"rail owner 25",
       [] {
         RawSnapshot r;
         r.rails = 1;
         r.rail_owner = 25;
         return raw_snapshot(r);
       }},
      {"100 effects",
       [] {
         RawSnapshot r;
         r.effects = 100;
         return raw_snapshot(r);
       }},
      {"count says 9 players",
       [] {
         RawSnapshot r;
         // Nine fits the four-bit count, but there are only eight slots; just one block follows.
         r.block_count = 9;
         return raw_snapshot(r);
       }},
      {"slot 9",
       [] {
         RawSnapshot r;
         r.blocks = {RawBlock{9}};
         return raw_snapshot(r);
       }},
      {"slot 0",
       [] {
         RawSnapshot r;
         r.blocks = {RawBlock{0}};
         return raw_snapshot(r);
       }},
      {"slots out of order",
       [] {
         RawSnapshot r;
         // Slots have to rise strictly from block to block: 3 then 1 is refused here, and 3 then 3
         // in the next case.
         r.blocks = {RawBlock{3}, RawBlock{1}};
         return raw_snapshot(r);
       }},
      {"slot twice",
       [] {
         RawSnapshot r;
         r.blocks = {RawBlock{3}, RawBlock{3}};
         return raw_snapshot(r);
       }},
      {"weapon 12",
       [] {
         RawSnapshot r;
         r.blocks = {RawBlock{1, 12}};
         return raw_snapshot(r);
       }},
      {"packed for another level", [] { return std::string(40, '\xFF'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.rocket_view.count = 7;
    view.dropped_view_count = 3;
    world.players[1] = TPlayer{};
    world.players[1].x = 123;
    world.players[1].health = 55;
    world.players[1].alive = true;
    world.quad.holder = 4;
    EXPECT_FALSE(unpack_world_snapshot(c.make(), 0, game.replay_playing));
    EXPECT_EQ(view.rocket_view.count, 7);
    EXPECT_EQ(view.dropped_view_count, 3);
    EXPECT_EQ(world.players[1].x, 123);
    EXPECT_EQ(world.players[1].health, 55);
    EXPECT_TRUE(world.players[1].alive);
    EXPECT_EQ(world.quad.holder, 4);
  }
  // The same stream, well formed, is applied.
  ASSERT_TRUE(unpack_world_snapshot(raw_snapshot({}), 0, game.replay_playing));
  // This shows that the cases above failed for what was changed in them and not because the base
  // stream was bad. The 27 in the frags field reads back as 7, and the event lands in the row of
  // local player 2.
  EXPECT_EQ(view.rocket_view.count, 0);
  EXPECT_EQ(world.players[1].x, 300);
  EXPECT_EQ(world.players[1].health, 50);
  EXPECT_EQ(world.players[1].frags, 7);
  EXPECT_TRUE(world.player_event_flags[2][1][EV_SHOT]);
}

}  // namespace
