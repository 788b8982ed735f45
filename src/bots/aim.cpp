// Aiming, firing and the choice of weapon.
#include <algorithm>
#include <cmath>

#include "bots/bots.h"
#include "bots/state.h"
#include "world/numerics.h"
#include "world/state.h"
#include "world/weapons.h"

const int bot_weapon_value[10] = {40, 0, 60, 70, 55, 49, 50, 90, 89, 135};
const uint8_t bot_weapon_priority[10] = {10, 1, 12, 13, 11, 15, 0, 20, 18, 25};
const int armor_item_values[4] = {0, 100, 150, 200};

namespace {
constexpr int BEST_SKILL = 5;

// Weapons whose every shot counts: low skills hesitate with them.
bool slow_weapon(int w) {
  return w == W_BFG || w == W_BLASTER || w == W_SHOTGUN || w == W_SUPER_SHOTGUN || w == W_ROCKETS || w == W_RAIL;
}
}  // namespace

void bot_aim(int p) {
  TPlayer& me = world.players[p];
  TBot& bot = bot_record(p);
  const int t = bot.bot_auto == 0 ? bot.bot_script_target : bot.bot_target;
  if (t < 1 || t > MAX_PLAYER_SLOTS) return;
  const TPlayer& them = world.players[t];
  if (them.x == me.x) return;
  me.facing = them.x > me.x ? 1 : -1;
  bot.bot_fire = true;

  const double dx = them.x - me.x, dy = them.y - me.y;
  const double a = std::atan(dy / dx) * 128 / M_PI;  // 1/256 of a turn
  me.aim = std::abs(round_half_even(me.facing == 1 ? 64 + a : 64 - a));

  if (me.skill < BEST_SKILL) {
    const int s = std::max(me.skill, 1);  // a map script may store any skill
    if (random_int(2000) > 10 * s * s && slow_weapon(me.weapon)) bot.bot_fire = false;
    if (std::sqrt(dx * dx + dy * dy) > 65 * s + 100)
      bot.bot_fire = false;
    else
      bot.bot_in_range = 1;
    if (me.cooldown == 0 && bot.bot_fire) {
      const int spread = 5 * (BEST_SKILL - s);
      me.aim += random_int(2 * spread) - spread;
    }
  } else {
    bot.bot_in_range = 1;
  }

  // An error past straight up or down turns the bot round.
  if (me.aim < 0) {
    me.aim = -me.aim;
    me.facing = -me.facing;
  }
  if (me.aim > 127) {
    me.aim = 254 - me.aim;
    me.facing = -me.facing;
  }
}

int best_weapon(int p) {
  const TPlayer& me = world.players[p];
  // From the blaster, so that the result is always a weapon the bot owns
  // (the held one in the odd case of not even owning the blaster).
  int best = me.has_weapon[W_BLASTER] ? W_BLASTER : me.weapon;
  int priority = 0;
  for (int w = 0; w < NUM_WEAPONS; ++w)
    if (me.has_weapon[w] && weapon_usable(p, w) && bot_weapon_priority[w] >= priority) {
      best = w;
      priority = bot_weapon_priority[w];
    }
  return best;
}
