/*
 * Holds the constant weapon and ammunition tables and the test whether a player can pay for a
 * shot, which joins two of them to the player's ammunition in world.
 */
#include "world/weapons.h"

#include "world/state.h"

const int weapon_ammo_type[10] = {6, 0, 1, 1, 2, 2, 3, 4, 6, 5};
const int weapon_ammo_cost[10] = {50, 0, 1, 2, 1, 1, 1, 1, 1, 1};
const int weapon_pickup_ammo[10] = {50, 10, 10, 10, 50, 50, 5, 5, 50, 10};
const int ammo_pickup_amount[7] = {0, 10, 50, 5, 5, 10, 50};
const int max_ammo[7] = {0, 50, 250, 30, 30, 50, 250};

const TWeaponShot weapon_shots[10] = {
    // kind          cd   spun gate pel spread shift step cas remote_cd
    {SHOT_BFG, 130, 130, -1, 0, 0, 0, 0, 0, false},     {SHOT_BLASTER, 55, 55, -1, 0, 0, 0, 0, 0, false},
    {SHOT_PELLETS, 38, 38, -1, 5, 7, 4, 1, 1, false},    // spread -4..+2
    {SHOT_PELLETS, 60, 60, -1, 10, 11, 6, 1, 2, false},  // spread -6..+4
    {SHOT_BULLET, 6, 6, -1, 1, 3, 1, 2, 0, true},       {SHOT_BULLET, 3, 2, 20, 1, 13, 6, 1, 0, true},
    {SHOT_GRENADE, 55, 55, -1, 0, 0, 0, 0, 0, false},   {SHOT_ROCKET, 45, 45, -1, 0, 0, 0, 0, 0, false},
    {SHOT_BOLT, 5, 5, 0, 0, 0, 0, 0, 0, true},          {SHOT_RAIL, 80, 80, -1, 0, 0, 0, 0, 0, true},
};

bool weapon_usable(int p, int w) {
  // W_BFG_LIGHTNING (10) is turned away here, before it could index past the ten entries.
  if (w < 0 || w > 9) return false;
  // The BFG needs 50 in slot 6, so with 49 only the hyperblaster, at 1 from the same slot, still
  // passes.
  return world.players[p].ammo[weapon_ammo_type[w]] >= weapon_ammo_cost[w];
}
