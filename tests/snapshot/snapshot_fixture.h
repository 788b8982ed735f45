/*
 * Fills the global world, view and level structures with random values, so that a test can encode
 * a state and compare what comes back. SetUp resets the globals, random_level draws the table
 * counts and random_world draws the contents and the players, all from one generator, so the order
 * of calls decides the values. The lists are 1-based, with their count as the last used index.
 * scramble_players then wipes the players, so that values found there afterwards must come from
 * the snapshot.
 */
#pragma once
// Fresh world, level, view and game state for the snapshot tests, and a
// random world that stays within every field's range.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "app/state_reset.h"
#include "level/state.h"
#include "modes/state.h"
#include "net/world_view.h"
#include "render/state.h"
#include "world/state.h"

struct SnapshotTest : ::testing::Test {
  // The seed is fixed and googletest builds a new fixture object for each test, so a test draws
  // the same numbers whichever tests ran before it.
  std::mt19937 rng{1234};

  void SetUp() override { reset_game_state(); }

  // Both bounds are included, so any(0, 127) covers exactly the values of 7 bits.
  int any(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool coin() { return any(0, 1) == 1; }

  // Level tables the reader takes its counts from.
  void random_level(int max_items) {
    world.weapon_item_count = any(0, max_items);
    world.ammo_item_count = any(0, max_items);
    world.health_item_count = any(0, max_items);
    world.armor_item_count = any(0, max_items);
    world.powerup_count = any(0, 2);
    for (int t = 1; t <= NUM_TEAMS; ++t) world.team_flags[t].present = coin();
    world.take_point_count = any(0, MAX_TAKE_POINTS);
    level.team_game = coin();
    level.door_count = any(0, 20);
    level.button_count = any(0, 20);
  }

  // n must not exceed what the list can hold, since entries 1 to n are written without a check.
  // Braced initialisers are evaluated left to right, so the draws reach the fields in a fixed
  // order.
  template <int N>
  void random_shots(TViewList<N>& list, int n) {
    list.count = n;
    for (int k = 1; k <= n; ++k) list.e[k] = TViewShot{any(0, 2000), any(0, 1000), any(-255, 255)};
  }

  // The view, holders, scores, effects of listener 1..8 and the players.
  void random_world(int lists) {
    // The flags are drawn for the whole table, not just up to the counts of random_level, so
    // entries beyond a count hold random values too.
    for (int k = 1; k <= MAX_ITEMS; ++k) {
      view.view_weapon_present[k] = coin();
      view.view_ammo_present[k] = coin();
      view.view_health_present[k] = coin();
      view.view_armor_present[k] = coin();
    }
    view.quad_present = coin();
    view.god_present = coin();
    view.dropped_view_count = any(0, lists);
    for (int k = 1; k <= view.dropped_view_count; ++k)
      view.dropped_view[k] = TDroppedView{any(0, 9), any(0, 2047), any(0, 2047)};
    world.quad.holder = any(0, 8);
    for (int t = 1; t <= NUM_TEAMS; ++t) world.team_flags[t].carrier = static_cast<uint8_t>(any(0, 8));
    for (int k = 1; k <= MAX_TAKE_POINTS; ++k) world.take_points[k].team = static_cast<uint8_t>(any(0, 3));
    for (int t = 1; t <= NUM_TEAMS; ++t) world.team_scores[t] = any(-20, 1003);
    for (int k = 1; k <= MAX_DOORS; ++k) {
      view.door_triggers[k][1] = coin();
      view.door_triggers[k][2] = coin();
    }
    for (int k = 1; k <= MAX_BUTTONS; ++k) view.button_pressed[k] = coin();
    view.bfg_view.count = any(0, lists);
    for (int k = 1; k <= view.bfg_view.count; ++k) {
      TViewBfg& b = view.bfg_view.e[k];
      // The assignment replaces the whole entry, so the lightning flags have to be drawn after it.
      b = TViewBfg{any(0, 2000), any(0, 1000), any(0, 255)};
      for (int i = 1; i <= 8; ++i) b.lightning[i] = coin();
    }
    random_shots(view.blaster_view, any(0, lists));
    view.grenade_view.count = any(0, lists);
    for (int k = 1; k <= view.grenade_view.count; ++k)
      view.grenade_view.e[k] =
          TViewGrenade{any(0, 2000), any(0, 1000), any(0, 255), any(-12, 12) * 1.0, any(-12, 12) * 1.0};
    random_shots(view.rocket_view, any(0, lists));
    random_shots(view.bolt_view, any(0, lists));
    // Rails have a limit of their own, so a larger value of lists is cut down to it.
    view.rail_view.count = any(0, std::min(lists, MAX_VIEW_RAILS));
    for (int k = 1; k <= view.rail_view.count; ++k)
      view.rail_view.e[k] = TViewRail{coin(), any(1, 8), any(0, 2047), any(0, 2047), any(0, 2047), any(0, 2047)};
    for (int l = 1; l <= EVENT_LISTENERS; ++l) {
      TEffectList& fx = world.effect_lists[l];
      fx.count = static_cast<uint8_t>(any(0, lists));
      for (int k = 1; k <= fx.count; ++k) {
        fx.x[k] = any(0, 2047);
        fx.y[k] = any(0, 2047);
        fx.kind[k] = static_cast<uint8_t>(any(0, 31));
      }
      for (int s = 1; s <= EVENT_LISTENERS; ++s)
        for (int kind = 1; kind <= EVENT_KINDS; ++kind) world.player_event_flags[l][s][kind] = coin();
    }
    // Slots that come out inactive get a random player as well, so their data is not simply zero.
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
      world.slot_active[p] = coin();
      random_player(p);
    }
  }

  void random_player(int p) {
    TPlayer& pl = world.players[p];
    pl.x = any(0, 2047);
    pl.y = any(0, 2047);
    // Whole tenths from -12.8 to 12.7 are just what a one-byte real can hold, so the speeds lose
    // nothing by rounding or clamping.
    pl.vx = any(-128, 127) / 10.0;
    pl.vy = any(-128, 127) / 10.0;
    pl.aim = any(0, 127);
    pl.facing = coin() ? 1 : -1;
    pl.state = any(0, 7);
    pl.anim = any(0, 127);
    for (bool& w : pl.has_weapon) w = coin();
    pl.cooldown = any(0, 127);
    pl.team = any(0, 3);
    pl.skin = any(0, 63);
    pl.weapon = any(0, 9);
    // Health starts at 1 because the player is marked alive below; 255 is the most a byte holds.
    pl.health = any(1, 255);
    pl.armour = any(0, 255);
    for (int& a : pl.ammo) a = any(0, 255);
    pl.frags = any(-20, 1003);
    pl.alive = true;
  }

  // Every player field the snapshot carries back to zero.
  static void scramble_players() {
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
      TPlayer& pl = world.players[p];
      pl = TPlayer{};
      // The fresh player is set alive again, matching what random_player leaves, while every other
      // field keeps its default.
      pl.alive = true;
    }
  }
};
