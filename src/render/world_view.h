#pragma once
// The world view: a compact copy of what a viewer draws besides the map and
// the players (items on the map, dropped weapons, power-ups, doors, buttons,
// projectiles, rail beams), in whole pixels and 1/256-turn angles. The
// machine that simulates fills it every frame (net/world_view.h); the
// snapshot codec sends it and refills it on a client or from a replay; the
// drawing reads it. One global instance, `view`.
#include "level/state.h"
#include "world/items.h"
#include "world/player.h"
#include "world/weapons.h"

constexpr int MAX_VIEW_RAILS = 10;

struct TDroppedView {
  int kind = 0;  // weapon number
  int x = 0, y = 0;
};

struct TViewShot {
  int x = 0, y = 0, angle = 0;
};

template <int N>
struct TViewList {
  int count = 0;
  TViewShot e[N + 1];  // 1..count
};
using TViewList100 = TViewList<100>;
using TViewList300 = TViewList<300>;

struct TViewBfg {
  int x = 0, y = 0, angle = 0;
  bool lightning[MAX_ACTIVE_PLAYERS + 1] = {};  // 1..8: the lightning reaches that player
};
struct TViewListBfg {
  int count = 0;
  TViewBfg e[MAX_BFG_BALLS + 1];
};

struct TViewGrenade {
  int x = 0, y = 0, angle = 0;  // angle: spin of the sprite
  double vx = 0, vy = 0;        // whole pixels per frame
};
struct TViewListGrenade {
  int count = 0;
  TViewGrenade e[MAX_GRENADES + 1];
};

struct TViewRail {
  bool fresh = false;  // fired since the last collection
  int owner = 0;
  int x1 = 0, y1 = 0;  // beam end
  int x2 = 0, y2 = 0;  // muzzle
};
struct TViewRails {
  int count = 0;
  TViewRail e[MAX_VIEW_RAILS + 1];
};

struct WorldView {
  // Presence per item, sized to the item tables so that a level with more
  // than 50 items of one kind is shown whole (the wire sends one flag per item).
  bool view_weapon_present[MAX_ITEMS + 1] = {};
  bool view_ammo_present[MAX_ITEMS + 1] = {};
  bool view_health_present[MAX_ITEMS + 1] = {};
  bool view_armor_present[MAX_ITEMS + 1] = {};
  bool quad_present = false, god_present = false;
  int dropped_view_count = 0;
  TDroppedView dropped_view[MAX_DROPPED_WEAPONS + 1];
  bool door_triggers[MAX_DOORS + 1][3] = {};  // [door][1..2]
  bool button_pressed[MAX_BUTTONS + 1] = {};
  TViewList300 bolt_view;
  TViewListBfg bfg_view;
  TViewList100 rocket_view, blaster_view;
  TViewListGrenade grenade_view;
  TViewRails rail_view;
};

extern WorldView view;

// Door states in the view: 1 closed, 2 open, 3 opening, 4 closing.
enum DoorViewState { DOOR_CLOSED = 1, DOOR_OPEN = 2, DOOR_OPENING = 3, DOOR_CLOSING = 4 };
// The state a reader gets back from the two bits of door k (1..door_count).
int door_view_state(int k);
void set_door_view_state(int k, int state);
