// The bot's frame: following the path, dropping goals that are gone,
// choosing in its turn, weapon, aim and fire.
#include <algorithm>
#include <cmath>

#include "bots/bots.h"
#include "bots/nav.h"
#include "bots/state.h"
#include "world/actions.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

constexpr int HELD_MOVE_FIRST = 26;  // 26 and 27 are held until the path gives another
constexpr int THINK_ROLL = 75;
constexpr int THINK_AT = 50;

const TNavStep& path_step(const TNavPath& path, int k) {
  static const TNavStep none{};
  return k >= 0 && k < NAV_PATH_STEPS ? path.steps[k] : none;
}
int step_move(const TNavPath& path, int k) { return path_step(path, k).move & 255; }

bool standing(const TPlayer& pl) { return pl.state == ST_STANDING || pl.state == ST_WALKING; }

// On the grid of the graph, as the physics puts a player who lands.
void snap(TPlayer& pl) {
  pl.x = round_half_even(pl.x / nav_cell_width) * nav_cell_width;
  pl.y = (round_half_even(pl.y) / 10) * 10 + 1;
  pl.vx = pl.vy = 0;
}

template <typename T>
bool gone(const T* table, int count, int i) {
  return i < 1 || i > count || !table[i].present;
}

// The goal object is no longer there to be had.
bool goal_gone(const TPlayer& pl, const TBot& bot) {
  const int i = bot.bot_goal_index;
  switch (bot.bot_goal_kind) {
    case GOAL_HEALTH: return gone(world.health_items, std::min(world.health_item_count, MAX_ITEMS), i);
    case GOAL_AMMO: return gone(world.ammo_items, std::min(world.ammo_item_count, MAX_ITEMS), i);
    case GOAL_ARMOUR: return gone(world.armor_items, std::min(world.armor_item_count, MAX_ITEMS), i);
    case GOAL_WEAPON: return gone(world.weapon_items, std::min(world.weapon_item_count, MAX_ITEMS), i);
    case GOAL_DROPPED_WEAPON: return gone(world.dropped_weapons, MAX_DROPPED_WEAPONS, i);
    case GOAL_QUAD: return world.quad.held;
    case GOAL_TAKE_POINT: return i < 1 || i > MAX_TAKE_POINTS || world.take_points[i].team == pl.team;
    case GOAL_ENEMY_FLAG: return i < 1 || i > NUM_TEAMS || world.team_flags[i].carrier != 0;
    default: return false;
  }
}

// Bot p chooses when frame_count mod num_bots = p - first_bot: once every
// num_bots frames, the bots in turn.
bool bots_turn(int p) {
  const int n = bots.num_bots > 0 ? bots.num_bots : 1;
  return world.frame_count % n == p - bots.first_bot;
}

}  // namespace

void bot_store_path(int p, const TNavPath& path) {
  TNavPath& own = bot_record(p).bot_path;
  const int count = std::clamp(path.count, 0, NAV_PATH_STEPS - 1);
  own.count = count;
  for (int k = 0; k <= count; ++k) own.steps[k] = path.steps[k];
  own.cursor = count;
}

void bot_think(int p) {
  TPlayer& pl = world.players[p];
  TBot& bot = bot_record(p);
  TNavPath& path = bot.bot_path;
  const int u = nav_node_at(pl.x, pl.y);

  const bool stuck = bot.bot_last_cursor == path.cursor && path.cursor != 0;
  if (stuck || goal_gone(pl, bot)) {
    path.cursor = 0;
    bot.bot_goal_score = 0;
    bot.bot_last_cursor = BOT_PATH_DROPPED;
  }
  if (standing(pl)) bot.bot_last_cursor = path.cursor;

  if (bot.bot_goal_kind == GOAL_ENEMY) {
    const int q = bot.bot_goal_index;
    // Close enough to fight.
    if (q >= 1 && q <= MAX_PLAYER_SLOTS && std::fabs(world.players[q].x - pl.x) < 40 &&
        std::fabs(world.players[q].y - pl.y) < 10) {
      path.cursor = 0;
      bot.bot_goal_kind = 0;
    }
  }

  if (standing(pl) && !pl.airborne) {
    snap(pl);
    // A bot on no node has nowhere to search from.
    if (u != 0 && bots_turn(p)) bot_choose_goal(p);
    if (path.cursor == 0) {
      bot.bot_goal_score = 0;
    } else if (path_step(path, path.cursor).node == u) {
      --path.cursor;
      bot.bot_move = step_move(path, path.cursor);  // step 0 holds none: at the goal the bot stops
    } else {
      path.cursor = 0;  // off the path
    }
  }

  const int w = best_weapon(p);
  if (w != pl.weapon && pl.cooldown == 0) pl.weapon = w;

  bot.bot_in_range = 0;
  if (bot.bot_target > 0) {
    bot_aim(p);
  } else {
    if (pl.aim > 64) --pl.aim;
    if (pl.aim < 64) ++pl.aim;
    if (random_int(300) == 1) pl.facing = -pl.facing;
    bot.bot_fire = false;
  }
}

void bot_step(int p, int first_bot, int last_bot) {
  bots.first_bot = first_bot;
  TPlayer& pl = world.players[p];
  TBot& bot = bot_record(p);

  if (bot.bot_fire) {
    player_action(p, ACT_FIRE);
    // The automatic weapons keep firing for a while, the others shoot once per decision.
    if (pl.weapon == W_HYPERBLASTER) {
      if (random_int(35) == 0) bot.bot_fire = false;
    } else if (pl.weapon == W_CHAINGUN) {
      if (random_int(45) == 0) bot.bot_fire = false;
    } else {
      bot.bot_fire = false;
    }
  }

  if (pl.alive) {
    // Two bots stuck on one point think only about half of the frames, which
    // lets them drift apart.
    int roll = THINK_ROLL;
    for (int j = std::max(first_bot, 1); j <= std::min(last_bot, MAX_PLAYER_SLOTS); ++j) {
      const TPlayer& other = world.players[j];
      if (j != p && other.x == pl.x && other.y == pl.y) roll = random_int(100);
    }
    if (roll >= THINK_AT) bot_think(p);
  } else if (random_int(30) == 1) {
    bot.bot_fire = true;
  }

  // A dead bot holds fire: his respawn request.
  world.player_inputs[p][IN_FIRE] = bot.bot_fire || !pl.alive;

  if (bot.bot_move != 0) {
    const int code = step_move(bot.bot_path, bot.bot_path.cursor);
    if (code >= HELD_MOVE_FIRST) bot.bot_move = code;
    player_action(p, bot.bot_move);
    if (bot.bot_move < HELD_MOVE_FIRST) bot.bot_move = 0;
  }
}
