/*
 * Applies one duel event to this machine's copy of the match. apply_duel_event turns away players
 * other than 1 and 2, then events that must not run on the machine whose player raised them, and
 * picks a handler by code. For the hit events p is the shooter and the victim is 3 - p, so damage
 * falls on the local player. Projectile indices pass through copy_of before a pool is touched.
 */
#include "net/duel_events.h"

#include <algorithm>

#include "level/state.h"
#include "render/effects.h"
#include "world/damage.h"
#include "world/debris.h"
#include "world/doors.h"
#include "world/duel_fire.h"
#include "world/events.h"
#include "world/items.h"
#include "world/lifecycle.h"
#include "world/numerics.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

// A pick-up the item step left uncapped; the duel caps it at once.
void cap_ammo(int p) {
  TPlayer& pl = world.players[p];
  for (int k = 1; k < NUM_AMMO; ++k) pl.ammo[k] = std::min(pl.ammo[k], max_ammo[k]);
}

// The copy of the opponent's projectile `index` in a pool of n, or null.
template <typename T>
T* copy_of(T* pool, int n, int index) {
  // The index comes from the other machine, so the mapped slot is checked against 1..n; slot 0 is
  // rejected too.
  const int slot = duel_copy_slot(index);
  return slot >= 1 && slot <= n ? &pool[slot] : nullptr;
}

// A rocket or grenade of p that struck this machine's player.
template <typename T>
void projectile_struck(int p, T* copy, int weapon) {
  // Damage comes before the null check, so a hit counts even when no local copy is found.
  damage_player(3 - p, p, 38, weapon);
  if (!copy) return;
  copy->active = false;
  if (copy->owner == p) queue_client_effect(FX_EXPLOSION, copy->owner, copy->x, copy->y);
}

// a and b are separate flags and may both be 1: a is a direct hit that ends the ball, b a
// lightning hit that leaves it flying and marks the victim in its lightning array.
void bfg_struck(int p, int index, int a, int b) {
  TBfgBall* ball = copy_of(world.bfg_balls, MAX_BFG_BALLS, index);
  const int o = 3 - p;
  if (a == 1) {
    if (ball) ball->active = false;
    mark_player_event(o, EV_PAIN);
    apply_hit(p, o, W_BFG);
  }
  if (b == 1) {
    apply_hit(p, o, W_BFG_LIGHTNING);
    if (ball) ball->lightning[o] = true;
    if (random_int(7) == 0) mark_player_event(o, EV_PAIN);
  }
}

void shot_struck(int p, int index, int weapon) {
  const int o = 3 - p;
  if (weapon == W_BLASTER) {
    mark_player_event(o, EV_PAIN);
    if (TBlasterShot* s = copy_of(world.blaster_shots, MAX_BLASTER_SHOTS, index)) s->active = false;
  } else {
    if (random_int(2) == 1) mark_player_event(o, EV_PAIN);
    if (TBolt* s = copy_of(world.bolts, MAX_BOLTS, index)) s->active = false;
  }
  apply_hit(p, o, weapon);
}

// The opponent's death as his machine decided it.
void died(int p) {
  TPlayer& pl = world.players[p];
  mark_player_event(p, EV_DEATH);
  pl.alive = false;
  spawn_gibs(pl.x, pl.y);
  // The frag goes to the other player whatever caused the death.
  int& frags = world.players[3 - p].frags;
  frags = add_saturated(frags, 1);
}

bool other_machine_only(int code) { return code == DUEL_DEATH || (code >= DUEL_FIRE && code <= DUEL_BOLT_HIT); }

}  // namespace

void apply_duel_event(int p, int code, int index, int a, int b) {
  if (p != 1 && p != 2) return;
  // p has to be checked first, since the handlers index players with p and 3 - p.
  if (p == world.local_player && other_machine_only(code)) return;
  switch (code) {
    case DUEL_WEAPON:
    case DUEL_AMMO:
      if (take_pickup(code, p, index)) cap_ammo(p);
      break;
    case DUEL_ARMOUR:
    case DUEL_HEALTH:
    case DUEL_QUAD: take_pickup(code, p, index); break;
    case DUEL_DEATH: died(p); break;
    case DUEL_RESPAWN:
      respawn_player(p, random_int(level.spawn_count) + 1);
      mark_player_event(p, EV_RESPAWN);
      break;
    case DUEL_BFG_HIT: bfg_struck(p, index, a, b); break;
    case DUEL_BLASTER_HIT: shot_struck(p, index, W_BLASTER); break;
    case DUEL_BOLT_HIT: shot_struck(p, index, W_HYPERBLASTER); break;
    case DUEL_GRENADE_HIT: projectile_struck(p, copy_of(world.grenades, MAX_GRENADES, index), W_GRENADES); break;
    case DUEL_ROCKET_HIT: projectile_struck(p, copy_of(world.rockets, MAX_ROCKETS, index), W_ROCKETS); break;
    case DUEL_DOOR:
      // Clamping door_count keeps the index inside the array; a negative count becomes 0, so no
      // door matches.
      if (index >= 1 && index <= std::clamp(level.door_count, 0, MAX_DOORS)) level.doors[index].direction = 1;
      break;
    case DUEL_BUTTON: press_button(index); break;
    default:
      // The weapon is the offset from DUEL_FIRE: DUEL_FIRE + 2 fires weapon 2. Codes outside the
      // range do nothing.
      if (code >= DUEL_FIRE && code < DUEL_FIRE + NUM_WEAPONS) {
        fire_weapon_remote(p, duel_copy_slot(index), code - DUEL_FIRE, a, b);
        world.players[p].shot_sound = true;
      }
      break;
  }
}
