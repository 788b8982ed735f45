/*
 * Runs one tick of everything players can pick up: absent items count back in, present ones are
 * offered to the players whose feet are in the box, and the power-up and dropped-weapon clocks
 * advance. Local games and the host apply a pick-up at once. In a duel the tick only queues an
 * event for the local player, and take_pickup applies it later through the same helpers, so both
 * routes give equal amounts and respawn times. Item tables and player slots count from 1, and
 * holder 0 means nobody.
 */
#include "world/items.h"

#include <cmath>

#include "level/state.h"
#include "world/events.h"
#include "world/numerics.h"
#include "world/outbox.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {
constexpr int HEALTH_DECAY_TICKS = 23;
constexpr int QUAD_WARNING_TICKS = 100;
constexpr int MEGA_HEALTH = 12;
constexpr int HEALTH_CAP = 100;
constexpr int WEAPON_RESPAWN = 1200;
constexpr int ARMOUR_RESPAWN = 1300;
constexpr int AMMO_RESPAWN = 1000;
constexpr int MEGA_RESPAWN = 3500;
constexpr double DROP_GRAVITY = 0.1;
constexpr double DROP_MAX_FALL = 4;

// Slot 0 is refused because it stands for nobody in a power-up's holder.
bool valid_slot(int p) { return p >= 1 && p <= MAX_PLAYER_SLOTS; }

// Item boxes around the feet: health rides 3 px lower than the others.
bool in_item_box(const TPlayer& pl, double x, double y, int lift) {
  // With the player at y 100, lift 8 accepts an item y between 84 and 100, and lift 3 one between
  // 89 and 105, the ends excluded.
  return std::fabs(pl.x - x) < 8 && std::fabs((pl.y - lift) - y) < 8;
}
bool in_powerup_box(const TPlayer& pl, const TPowerUp& pu) {
  return std::fabs(pl.x - pu.x) < 10 && std::fabs(pl.y - (pu.y + 5)) < 10;
}

// Counts an absent item's respawn down; true when it is back.
template <typename Item>
void count_respawn(Item& it) {
  if (it.present) return;
  // A respawn of 1 or 0 brings the item back in this call, and run_items offers it in the same
  // tick.
  if (--it.respawn <= 0) {
    it.respawn = 0;
    it.present = true;
  }
}

// Value 12 is taken at any health; the others are refused from 100 up.
bool health_allowed(const TPlayer& pl, const THealthItem& it) {
  return it.value == MEGA_HEALTH || pl.health < HEALTH_CAP;
}
void take_health(int p, THealthItem& it) {
  TPlayer& pl = world.players[p];
  it.present = false;
  if (it.value == MEGA_HEALTH) {
    // May pass 100; decay_health then wears the surplus away.
    pl.health = add_saturated(pl.health, 100);
    it.respawn = MEGA_RESPAWN;
    mark_player_event(p, EV_HEALTH_BIG);
  } else {
    // Value 5 gives 17.5, rounded to the even 18, and value 10 gives 35; from 90 health that 35
    // stops at 100.
    pl.health += round_half_even(it.value * 3.5);
    if (pl.health > HEALTH_CAP) pl.health = HEALTH_CAP;
    // Bigger packs stay away longer: 600 ticks for value 5, 1200 for 10.
    it.respawn = it.value * 120;
    mark_player_event(p, EV_HEALTH_SMALL);
  }
}

void give_weapon(int p, int w) {
  if (w < 0 || w >= NUM_WEAPONS) return;
  TPlayer& pl = world.players[p];
  pl.has_weapon[w] = true;
  // Only a player holding weapon 1 switches to the new one; anyone else keeps his weapon in hand.
  if (pl.weapon == 1) pl.weapon = w;
  pl.spin = 0;
  int& ammo = pl.ammo[weapon_ammo_type[w]];
  ammo = add_saturated(ammo, weapon_pickup_ammo[w]);
  mark_player_event(p, EV_WEAPON_PICKUP);
}

// Class 1 sets armour to 100, class 2 to 150 and class 3 to 200. The value replaces the old one,
// so a player with 120 may take class 2 but not class 1.
bool armour_allowed(const TPlayer& pl, const TArmorItem& it) { return pl.armour < 50 * it.armor_class + 50; }
void take_armour(int p, TArmorItem& it) {
  world.players[p].armour = 50 * it.armor_class + 50;
  it.present = false;
  it.respawn = ARMOUR_RESPAWN;
  mark_player_event(p, EV_ARMOUR_PICKUP);
}

void take_ammo(int p, TAmmoItem& it) {
  // A slot number outside the table adds nothing, yet the box is still used up and respawns.
  if (it.slot >= 1 && it.slot < NUM_AMMO) {
    int& ammo = world.players[p].ammo[it.slot];
    ammo = add_saturated(ammo, ammo_pickup_amount[it.slot]);
  }
  it.present = false;
  it.respawn = AMMO_RESPAWN;
  mark_player_event(p, EV_AMMO_PICKUP);
}

void take_weapon_item(int p, TWeaponItem& it) {
  give_weapon(p, it.weapon);
  it.present = false;
  it.respawn = WEAPON_RESPAWN;
}

// Respawn counting while free, the running-out of a held power-up.
void run_powerup_clock(TPowerUp& pu, bool countdown_only_when_positive) {
  // A grant of 1000 is counted to 0 over 1000 calls, and the next call releases it.
  if (!pu.held) {
    if (countdown_only_when_positive ? pu.respawn > 0 : pu.respawn != 0) --pu.respawn;
  } else if (pu.remaining < 1) {
    pu.held = false;
    pu.holder = 0;  // run out: nobody holds it any more (the snapshot carries the holder)
    pu.respawn = POWERUP_RESPAWN_RUN_OUT;
  } else {
    --pu.remaining;
  }
}

void grant_powerup(TPowerUp& pu, int p) {
  pu.held = true;
  pu.remaining = POWERUP_DURATION;
  pu.holder = p;
}

void update_god() {
  TPowerUp& god = world.god;
  if (!god.present) return;
  run_powerup_clock(god, false);
  // The slot is checked before it indexes the players. A holder's death brings god back after 3000
  // ticks instead of the 4000 of running out.
  if (god.held && !(valid_slot(god.holder) && world.players[god.holder].alive)) {
    god.held = false;
    god.respawn = POWERUP_RESPAWN_DIED;
  }
  if (god.held || god.respawn != 0) return;
  // Kept as given: players 1..10, a dead body too (it loses god again on the
  // next tick); a later player in the box overrides an earlier one; no sound.
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p)
    if (in_powerup_box(world.players[p], god)) grant_powerup(god, p);
}

void update_quad(bool duel) {
  TPowerUp& quad = world.quad;
  if (!quad.present) return;
  run_powerup_clock(quad, true);
  // The clock has just lowered remaining by one, so it equals 100 in a single tick and the warning
  // comes once per grant.
  if (quad.held && quad.remaining == QUAD_WARNING_TICKS) mark_player_event(quad.holder, EV_QUAD_ENDING);
  if (quad.held || quad.respawn != 0) return;
  if (duel) {
    const int p = world.local_player;
    // Nothing is granted here; the quad stays free until the event is carried out, so the queue
    // check stops a second event while the first waits.
    if (valid_slot(p) && in_powerup_box(world.players[p], quad) && !duel_event_index_queued(DUEL_QUAD, 0))
      queue_duel_event(DUEL_QUAD, 0, 0, 0);
    return;
  }
  // Kept as given: players 1..8, a dead body too (he keeps it until it runs out).
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    if (!in_powerup_box(world.players[p], quad)) continue;
    mark_player_event(p, EV_QUAD_PICKUP);
    // Everyone in the box is marked, but each grant replaces the holder, so the highest slot keeps
    // the quad.
    grant_powerup(quad, p);
  }
}

void decay_health(int last_player) {
  // One point goes every 23 frames, so 200 health needs about 2300 frames to fall to 100.
  if (world.frame_count % HEALTH_DECAY_TICKS != 0) return;
  for (int p = 1; p <= last_player; ++p)
    if (world.players[p].health > HEALTH_CAP) --world.players[p].health;
}

// One item table: respawn counting, then the offer to the players. In the
// duel only the living local player in the box queues the pick-up, once.
template <typename Item, typename Allowed, typename Take>
void run_items(Item* items, int count, int lift, int last_player, bool duel, int duel_code, Allowed allowed,
               Take take) {
  for (int i = 1; i <= count && i <= MAX_ITEMS; ++i) {
    Item& it = items[i];
    count_respawn(it);
    if (!it.present) continue;
    if (duel) {
      const int p = world.local_player;
      // The item stays present until take_pickup clears it, hence the search for an event already
      // waiting.
      if (valid_slot(p) && world.players[p].alive && in_item_box(world.players[p], it.x, it.y, lift) &&
          allowed(world.players[p], it) && !duel_event_index_queued(duel_code, i))
        queue_duel_event(duel_code, i, 0, 0);
      continue;
    }
    // Kept: the offer does not look at `present` again, so every player in
    // the box this tick gets the item.
    for (int p = 1; p <= last_player; ++p) {
      const TPlayer& pl = world.players[p];
      if (pl.alive && in_item_box(pl, it.x, it.y, lift) && allowed(pl, it)) take(p, it);
    }
  }
}

// x is in pixels but y_row is already in rows, and is rounded after that division: 97 as x gives
// column 9, while 97 / 10 as y_row gives row 10.
bool solid_at(double x, double y_row) {
  const int32_t c = cell_solid(round_half_even(x) / 10, round_half_even(y_row));
  return c == CELL_FLOOR || c == CELL_WALL;
}

void update_dropped_weapons() {
  for (int i = 1; i <= MAX_DROPPED_WEAPONS; ++i) {
    TDroppedWeapon& d = world.dropped_weapons[i];
    if (!d.present) continue;
    --d.life;
    d.x += d.vx;
    d.y += d.vy;
    // The probes act only while the weapon is not rising, so it passes up through floors. This
    // step never sets falling again, so a landed weapon rests until it is taken or its life ends.
    if (d.vy >= 0 && solid_at(d.x, (d.y + 5) / 10)) d.falling = false;
    if (d.vy >= 0 && solid_at(d.x + 5, d.y / 10)) d.vx = 0;
    if (d.vy >= 0 && solid_at(d.x - 5, d.y / 10)) d.vx = 0;
    if (d.falling) {
      d.vy += DROP_GRAVITY;
    } else {
      d.vx = 0;
      d.vy = 0;
    }
    if (d.vy > DROP_MAX_FALL) d.vy = DROP_MAX_FALL;
    // Expiry comes before the offer, so on its last tick the weapon can no longer be taken.
    if (d.life <= 0) {
      d.present = false;
      continue;
    }
    for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) {
      const TPlayer& pl = world.players[p];
      if (!pl.alive || !in_item_box(pl, d.x, d.y, 8)) continue;
      // The loop goes on after a pick-up, so all living players in the box get the weapon in the
      // same tick.
      give_weapon(p, d.weapon);
      d.present = false;
    }
  }
}

void update_fixed_items(bool duel) {
  const int last = MAX_PLAYER_SLOTS;
  // Weapons and ammunition are taken even by a player who already has them.
  auto always = [](const TPlayer&, const auto&) { return true; };
  run_items(world.weapon_items, world.weapon_item_count, 8, last, duel, DUEL_WEAPON, always, take_weapon_item);
  run_items(world.armor_items, world.armor_item_count, 8, last, duel, DUEL_ARMOUR, armour_allowed, take_armour);
  run_items(world.ammo_items, world.ammo_item_count, 8, last, duel, DUEL_AMMO, always, take_ammo);
}
}  // namespace

void update_items() {
  update_god();
  update_quad(false);
  decay_health(MAX_PLAYER_SLOTS);
  // Health is offered to the active players only, the fixed items and dropped weapons to every
  // slot.
  run_items(world.health_items, world.health_item_count, 3, MAX_ACTIVE_PLAYERS, false, DUEL_HEALTH, health_allowed,
            take_health);
  update_dropped_weapons();
  update_fixed_items(false);
}

// God and dropped weapons have no part in the duel tick, and only slots 1 and 2 lose surplus
// health.
void update_items_duel() {
  update_quad(true);
  decay_health(2);
  run_items(world.health_items, world.health_item_count, 3, MAX_ACTIVE_PLAYERS, true, DUEL_HEALTH, health_allowed,
            take_health);
  update_fixed_items(true);
}

// Checks only the slot and item numbers; box, presence and need are not looked at again, since the
// duel tick judged them before queuing.
bool take_pickup(int code, int p, int i) {
  if (!valid_slot(p)) return false;
  auto in_table = [i](int count) { return i >= 1 && i <= count && i <= MAX_ITEMS; };
  switch (code) {
    case DUEL_WEAPON:
      if (!in_table(world.weapon_item_count)) return false;
      take_weapon_item(p, world.weapon_items[i]);
      return true;
    case DUEL_ARMOUR:
      if (!in_table(world.armor_item_count)) return false;
      take_armour(p, world.armor_items[i]);
      return true;
    case DUEL_HEALTH:
      if (!in_table(world.health_item_count)) return false;
      take_health(p, world.health_items[i]);
      return true;
    case DUEL_AMMO:
      if (!in_table(world.ammo_item_count)) return false;
      take_ammo(p, world.ammo_items[i]);
      return true;
    case DUEL_QUAD:
      mark_player_event(p, EV_QUAD_PICKUP);
      grant_powerup(world.quad, p);
      return true;
    default: return false;
  }
}

void drop_weapon(int p) {
  if (!valid_slot(p)) return;
  const TPlayer& pl = world.players[p];
  if (pl.weapon == 1) return;
  for (int i = 1; i <= MAX_DROPPED_WEAPONS; ++i) {
    TDroppedWeapon& d = world.dropped_weapons[i];
    if (d.present) continue;
    d.weapon = pl.weapon;
    d.life = DROPPED_WEAPON_LIFE;
    d.x = pl.x;
    d.y = pl.y;
    // Sideways speed runs from about -1.43 to 1.4 and upward speed from 0.5 to 1.45; y grows
    // downwards, hence the minus sign below.
    d.vx = (random_int(100) - 50) / 35.0;
    d.vy = -(random_int(20) + 10) / 20.0;
    d.falling = true;
    d.present = true;
    return;
  }
}

void release_quad_of(int p) {
  // A free quad has holder 0, so without the p == 0 test a call for slot 0 would restart its
  // respawn.
  if (world.quad.holder != p || p == 0) return;
  world.quad.holder = 0;
  world.quad.held = false;
  world.quad.respawn = POWERUP_RESPAWN_DIED;
}
