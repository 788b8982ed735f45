#include "world/weapons.h"

#include "world/state.h"

const int weapon_ammo_type[10] = {6, 0, 1, 1, 2, 2, 3, 4, 6, 5};
const int weapon_ammo_cost[10] = {50, 0, 1, 2, 1, 1, 1, 1, 1, 1};
const int weapon_pickup_ammo[10] = {50, 10, 10, 10, 50, 50, 5, 5, 50, 10};
const int ammo_pickup_amount[7] = {0, 10, 50, 5, 5, 10, 50};
const int max_ammo[7] = {0, 50, 250, 30, 30, 50, 250};

bool weapon_usable(int p, int w) {
  if (w < 0 || w > 9) return false;
  return world.players[p].ammo[weapon_ammo_type[w]] >= weapon_ammo_cost[w];
}
