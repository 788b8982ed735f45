/*
 * Checks how game events travel from a subject to the listeners, by two routes. Player events set
 * a flag per listener, subject and kind, and a listener clears its own flags without touching
 * another's. Client effects are appended to one bounded list per active listener, counted from 1.
 * The last test maps events to sound names, some of which depend on the subject's weapon.
 */
#include "world/events.h"
#include "fixture.h"
#include "world/state.h"

namespace {

class EventTest : public CombatTest {};

TEST_F(EventTest, PlayerEventReachesEveryListenerAndClearsPerListener) {
  mark_player_event(2, EV_WEAPON_PICKUP);
  for (int l = 1; l <= 8; ++l) EXPECT_TRUE(world.player_event_flags[l][2][EV_WEAPON_PICKUP]) << l;
  clear_player_events(1);
  EXPECT_FALSE(world.player_event_flags[1][2][EV_WEAPON_PICKUP]);
  EXPECT_TRUE(world.player_event_flags[2][2][EV_WEAPON_PICKUP]);
}

TEST_F(EventTest, EventsOutsideTheTableAreDropped) {
  mark_player_event(9, EV_PAIN);  // slots 9 and 10 have no flags
  mark_player_event(2, 0);
  mark_player_event(2, 17);
  clear_player_events(0);
  clear_player_events(9);
  // The loops start at 0 so that a rejected call that fell through to entry 0 would show up too.
  for (int l = 0; l <= 8; ++l)
    for (int s = 0; s <= 8; ++s)
      for (int k = 0; k <= 16; ++k) EXPECT_FALSE(world.player_event_flags[l][s][k]);
}

TEST_F(EventTest, EffectsGoToActiveListenersRoundedAndAFullListDropsNewOnes) {
  for (int l = 1; l <= 8; ++l) world.slot_active[l] = l <= 2;
  queue_client_effect(FX_EXPLOSION, 3, 10.5, 11.5);  // halves to even
  EXPECT_EQ(effects(1).count, 1);
  EXPECT_EQ(effects(2).count, 1);
  EXPECT_EQ(effects(3).count, 0);
  EXPECT_EQ(effects(1).x[1], 10);
  EXPECT_EQ(effects(1).y[1], 12);
  EXPECT_EQ(effects(1).param[1], 3);
  EXPECT_EQ(effects(1).kind[1], FX_EXPLOSION);

  // Nobody empties listener 2's list here (a bot, the duel opponent).
  for (int i = 0; i < 200; ++i) queue_client_effect(FX_BLASTER_WALL, i, i, i);
  EXPECT_EQ(effects(2).count, EFFECT_LIST_SIZE);
  EXPECT_EQ(effects(2).kind[1], FX_EXPLOSION);
  // The explosion holds entry 1 and i = 0 went into entry 2, so entry n carries n - 2.
  EXPECT_EQ(effects(2).param[EFFECT_LIST_SIZE], EFFECT_LIST_SIZE - 2);
}

TEST_F(EventTest, SoundNamesFollowTheSubjectsWeapon) {
  world.players[3].weapon = 5;
  EXPECT_EQ(event_sound_name(3, EV_SHOT), "w5");
  EXPECT_EQ(event_sound_name(3, EV_SPIN_UP), "w51");
  world.players[3].weapon = 8;
  EXPECT_EQ(event_sound_name(3, EV_SPIN_UP), "w81e");
  world.players[3].weapon = 2;
  EXPECT_EQ(event_sound_name(3, EV_SPIN_UP), "");
  EXPECT_EQ(event_sound_name(3, EV_PAIN), "yvdead2");
  EXPECT_EQ(event_sound_name(3, EV_GOD), "god");
  EXPECT_EQ(event_sound_name(3, 0), "");
}

}  // namespace
