#pragma once
// Items that lie on the level and come back, the quad and god power-ups and
// the weapons dead players drop.
#include <cstdint>

constexpr int MAX_ITEMS = 200;  // per item table
constexpr int MAX_DROPPED_WEAPONS = 50;
constexpr int POWERUP_DURATION = 1000;
constexpr int POWERUP_RESPAWN_RUN_OUT = 4000;
constexpr int POWERUP_RESPAWN_DIED = 3000;
constexpr int DROPPED_WEAPON_LIFE = 400;

struct THealthItem {
  int value = 0;  // 5, 10 or 12
  uint8_t cell_x = 0, cell_y = 0;
  int respawn = 0;
  int x = 0, y = 0;
  bool present = false;
};

struct TWeaponItem {
  int weapon = 0;
  int phase = 0;
  int respawn = 0;
  int x = 0, y = 0;
  bool present = false;
  uint8_t cell_x = 0, cell_y = 0;
};

struct TArmorItem {
  int phase = 0;
  int armor_class = 0;  // 1..3 (the record's `class`)
  int respawn = 0;
  int x = 0, y = 0;
  bool present = false;
  uint8_t cell_x = 0, cell_y = 0;
};

struct TAmmoItem {
  int phase = 0;
  int slot = 0;  // ammunition slot 1..6
  uint8_t cell_x = 0, cell_y = 0;
  int respawn = 0;
  int x = 0, y = 0;
  bool present = false;
};

struct TDroppedWeapon {
  int weapon = 0;
  int life = 0;
  double x = 0, y = 0, vx = 0, vy = 0;
  bool falling = false;
  bool present = false;
};

struct TPowerUp {
  int x = 0, y = 0;
  bool held = false;     // a player has it
  bool present = false;  // the level has it
  int respawn = 0;
  int remaining = 0;
  int holder = 0;
};

// One tick of items, power-ups, health decay and dropped weapons (local
// games and the network host).
void update_items();
// The duel copy: the local player's pick-ups are queued as duel events.
void update_items_duel();
// The pick-up of item i by player p as the item step makes it, by duel
// event code (0 weapon, 1 armour, 2 health, 3 quad, 4 ammunition box): the
// duel carries its pick-ups out from their events. False for an item
// number outside its table or another code.
bool take_pickup(int code, int p, int i);
// Drops player p's held weapon into the first free record (the death check
// calls it); nothing when p holds the blaster or all records are in use.
void drop_weapon(int p);
// Releases the quad when p holds it (his death): back after 3000 ticks.
void release_quad_of(int p);
