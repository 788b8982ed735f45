/*
 * Copies the drawable part of the simulated world into the global view, one category after
 * another. Item presence, doors and buttons keep the index of their source record. Dropped weapons
 * and shots go into lists that are emptied on every call and packed from entry 1, so a list index
 * says nothing about the source slot. The world is only read, except that listing a player's rail
 * clears its rail_fresh; a second call therefore reports the same rail as no longer fresh.
 */
#include "net/world_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "world/numerics.h"
#include "world/state.h"

namespace {

// Both arrays are used from index 1. Entries of out above count keep what they held before.
template <typename Item>
void copy_presence(bool* out, const Item* items, int count) {
  count = std::clamp(count, 0, MAX_ITEMS);
  for (int k = 1; k <= count; ++k) out[k] = items[k].present;
}

// The count is raised before use, so the first shot lands in e[1] and count is also the index of
// the last entry. Once N shots are listed, further ones are dropped silently.
template <int N>
void append_shot(TViewList<N>& list, double x, double y, int angle) {
  if (list.count >= N) return;
  TViewShot& s = list.e[++list.count];
  s.x = round_half_even(x);
  s.y = round_half_even(y);
  s.angle = angle;
}

}  // namespace

void collect_world_view() {
  const WorldState& w = world;

  copy_presence(view.view_weapon_present, w.weapon_items, w.weapon_item_count);
  copy_presence(view.view_ammo_present, w.ammo_items, w.ammo_item_count);
  copy_presence(view.view_armor_present, w.armor_items, w.armor_item_count);
  copy_presence(view.view_health_present, w.health_items, w.health_item_count);

  view.dropped_view_count = 0;
  // With only slots 2 and 5 present, they become entries 1 and 2.
  for (int k = 1; k <= MAX_DROPPED_WEAPONS; ++k) {
    const TDroppedWeapon& d = w.dropped_weapons[k];
    if (!d.present) continue;
    TDroppedView& v = view.dropped_view[++view.dropped_view_count];
    v.kind = d.weapon;
    v.x = round_half_even(d.x);
    v.y = round_half_even(d.y);
  }

  view.quad_present = w.quad.present && !w.quad.held && w.quad.respawn == 0;
  view.god_present = w.god.present && !w.god.held && w.god.respawn == 0;

  int doors = std::clamp(level.door_count, 0, MAX_DOORS);
  // Later tests override earlier ones, so movement wins over position: with length 3, opening 30
  // and direction -1, the state is first DOOR_OPEN and ends as DOOR_CLOSING.
  for (int k = 1; k <= doors; ++k) {
    const TDoor& d = level.doors[k];
    int state = 0;  // none of the tests: the bits stay as they were
    if (d.opening == 0) state = DOOR_CLOSED;
    if (d.opening == 10 * d.length) state = DOOR_OPEN;
    if (d.direction > 0) state = DOOR_OPENING;
    if (d.direction < 0) state = DOOR_CLOSING;
    if (state) set_door_view_state(k, state);
  }

  int buttons = std::clamp(level.button_count, 0, MAX_BUTTONS);
  for (int k = 1; k <= buttons; ++k) view.button_pressed[k] = level.buttons[k].press_timer > 0;

  view.bolt_view.count = 0;
  for (int k = 1; k <= MAX_BOLTS; ++k) {
    const TBolt& b = w.bolts[k];
    if (b.active && !b.fresh && !b.stuck) append_shot(view.bolt_view, b.x, b.y, b.angle);
  }

  view.bfg_view.count = 0;
  for (int k = 1; k <= MAX_BFG_BALLS; ++k) {
    const TBfgBall& b = w.bfg_balls[k];
    // A ball enters the view at age 31.
    if (!b.active || b.age <= 30) continue;
    TViewBfg& v = view.bfg_view.e[++view.bfg_view.count];
    v.x = round_half_even(b.x);
    v.y = round_half_even(b.y);
    // The ball record keeps no angle: its direction of travel in 1/256 turns.
    v.angle = angle256(round_half_even(std::atan2(b.dy, b.dx) * 128.0 / std::numbers::pi));
    for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i) v.lightning[i] = b.lightning[i];
  }

  view.rocket_view.count = 0;
  for (int k = 1; k <= MAX_ROCKETS; ++k) {
    const TRocket& r = w.rockets[k];
    if (r.active && !r.fresh) append_shot(view.rocket_view, r.x, r.y, r.angle);
  }

  view.grenade_view.count = 0;
  for (int k = 1; k <= MAX_GRENADES; ++k) {
    const TGrenade& g = w.grenades[k];
    if (!g.active || g.fresh || g.spent) continue;
    TViewGrenade& v = view.grenade_view.e[++view.grenade_view.count];
    v.x = round_half_even(g.x);
    v.y = round_half_even(g.y);
    v.vx = round_half_even(g.dx);
    v.vy = round_half_even(g.dy);
    v.angle = g.angle;
  }

  view.rail_view.count = 0;
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) {
    // Not taken through the const w, because rail_fresh is written below.
    TPlayer& pl = world.players[p];
    // A rail is normally listed while the cooldown is 15 or more; while jango_timer runs, it stays
    // until the cooldown reaches 0.
    int shown_above = world.jango_timer > 0 ? 0 : 14;
    if (!pl.alive || pl.weapon != W_RAIL || pl.cooldown <= shown_above) continue;
    // Stops before rail_fresh is touched, so players left out of a full list keep their flag.
    if (view.rail_view.count >= MAX_VIEW_RAILS) break;
    TViewRail& r = view.rail_view.e[++view.rail_view.count];
    r.fresh = pl.rail_fresh;
    pl.rail_fresh = false;
    r.owner = p;
    r.x1 = pl.rail_x1;
    r.y1 = pl.rail_y1;
    r.x2 = pl.rail_x2;
    r.y2 = pl.rail_y2;
  }

  view.blaster_view.count = 0;
  for (int k = 1; k <= MAX_BLASTER_SHOTS; ++k) {
    const TBlasterShot& s = w.blaster_shots[k];
    if (s.active) append_shot(view.blaster_view, s.x, s.y, s.angle);
  }
}
