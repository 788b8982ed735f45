// Goal choice: every item, weapon, point, flag and enemy the bot can reach
// is scored by what it is, how far it is in frames and what the bot lacks.
#include <algorithm>
#include <span>

#include "bots/bots.h"
#include "bots/nav.h"
#include "bots/state.h"
#include "level/state.h"
#include "world/damage.h"
#include "world/numerics.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

constexpr int SCRIPT_GOAL_SCORE = 10000;

// A candidate's place: its node and the path cost to it, as far as the
// candidate's tests of the cost can tell (its cuts).
struct Place {
  int node = 0;
  int d = NAV_UNREACHABLE;
  bool reachable() const { return node != 0 && d < NAV_UNREACHABLE; }
};

constexpr int PICKUP_CUTS[] = {15, 30, 100, 150};
constexpr int FLAG_CUTS[] = {30, 100, 250};  // flags and the quad
constexpr int TAKE_POINT_CUTS[] = {100, 180, 250};
constexpr int DROPPED_CUTS[] = {30, 201};  // under 30, over 200
constexpr int ENEMY_CUTS[] = {25, 100, 150};
constexpr std::span<const int> REACH_ONLY;  // the way point: reachable or not

Place place_at(double x, double y, std::span<const int> cuts) {
  Place pl;
  pl.node = nav_node_at(x, y);
  pl.d = nav_choice_distance(pl.node, cuts);
  return pl;
}

// Items stand on the floor: the node is the one 10 below the item.
Place place_under(double x, double y, std::span<const int> cuts) { return place_at(x, y + 10, cuts); }

void add_if_reachable(const Place& at, int score, int kind, int index) {
  if (at.reachable()) bot_add_goal(score, at.node, kind, index);
}

// The bonus for being near of the pick-ups: each threshold the cost is under.
int nearness(int d, int under30, int under100, int under150) {
  return (d < 30 ? under30 : 0) + (d < 100 ? under100 : 0) + (d < 150 ? under150 : 0);
}
// The same for the objectives (flags, the quad).
int objective_nearness(int d) { return (d < 30 ? 400 : 0) + (d < 100 ? 150 : 0) + (d < 250 ? 120 : 0); }

bool team_map_without_scoring() { return level.team_game && !level.team_scoring; }
bool valid_team(int t) { return t >= 1 && t <= NUM_TEAMS; }

void health_goals(const TPlayer& me) {
  for (int i = 1; i <= std::min(world.health_item_count, MAX_ITEMS); ++i) {
    const THealthItem& it = world.health_items[i];
    if (!it.present) continue;
    const Place at = place_under(it.x, it.y, PICKUP_CUTS);
    int score = nearness(at.d, 250, 140, 30);
    for (int below : {100, 75, 50, 25}) score += me.health < below ? 50 : 0;
    score -= (me.armour > 50 ? 10 : 0) + (me.armour > 100 ? 10 : 0) + (me.armour > 150 ? 40 : 0);
    if (me.health >= 100) score = -3000;
    add_if_reachable(at, score, GOAL_HEALTH, i);
  }
}

void armour_goals(const TPlayer& me) {
  for (int i = 1; i <= std::min(world.armor_item_count, MAX_ITEMS); ++i) {
    const TArmorItem& it = world.armor_items[i];
    if (!it.present || it.armor_class < 1 || it.armor_class > 3) continue;
    const Place at = place_under(it.x, it.y, PICKUP_CUTS);
    int score = nearness(at.d, 250, 140, 30);
    for (int below : {50, 100, 150}) score += me.armour < below ? 10 : 0;
    score += it.armor_class == 2 ? 85 : it.armor_class == 3 ? 139 : 0;
    if (me.armour >= armor_item_values[it.armor_class]) score = -1000;
    add_if_reachable(at, score, GOAL_ARMOUR, i);
  }
}

void dropped_weapon_goals(const TPlayer& me) {
  for (int i = 1; i <= MAX_DROPPED_WEAPONS; ++i) {
    const TDroppedWeapon& w = world.dropped_weapons[i];
    if (!w.present || w.weapon < 0 || w.weapon >= NUM_WEAPONS) continue;
    const Place at = place_under(w.x, w.y, DROPPED_CUTS);
    int score = (at.d < 30 ? 550 : 0) - (at.d > 200 ? 1000 : 0);
    if (me.weapon == W_BLASTER) score += 520;
    score += bot_weapon_value[w.weapon];
    add_if_reachable(at, score, GOAL_DROPPED_WEAPON, i);
  }
}

void weapon_goals(const TPlayer& me) {
  for (int i = 1; i <= std::min(world.weapon_item_count, MAX_ITEMS); ++i) {
    const TWeaponItem& it = world.weapon_items[i];
    if (!it.present || it.weapon < 0 || it.weapon >= NUM_WEAPONS) continue;
    const Place at = place_under(it.x, it.y, PICKUP_CUTS);
    int score = nearness(at.d, 250, 100, 30);
    if (me.weapon == W_BLASTER) score += 120;
    score += bot_weapon_value[it.weapon];
    add_if_reachable(at, score, GOAL_WEAPON, i);
  }
}

void take_point_goals(const TPlayer& me) {
  for (int i = 1; i <= std::min(world.take_point_count, MAX_TAKE_POINTS); ++i) {
    const TTakePoint& tp = world.take_points[i];
    if (tp.team == me.team) continue;
    const Place at = place_at(10 * tp.x + 5, 10 * tp.y + 10, TAKE_POINT_CUTS);
    int score = random_int(300) - 200;
    if (team_map_without_scoring()) score += 150;
    score += (at.d < 100 ? 180 : 0) + (at.d < 180 ? 120 : 0) + (at.d < 250 ? 100 : 0);
    add_if_reachable(at, score, GOAL_TAKE_POINT, i);
  }
}

void flag_goals(int p, const TPlayer& me) {
  for (int f = 1; f <= NUM_TEAMS; ++f) {
    const TTeamFlag& flag = world.team_flags[f];
    if (!flag.present) continue;
    if (f != me.team && flag.carrier == 0) {
      const Place at = place_at(10 * flag.home_x - 1, 10 * flag.home_y + 10, FLAG_CUTS);
      int score = random_int(250);
      if (team_map_without_scoring()) score += 150;
      score += objective_nearness(at.d);
      add_if_reachable(at, score, GOAL_ENEMY_FLAG, f);
    }
    // Bringing a flag home needs a home: a bot without a team has none.
    if (flag.carrier == p && valid_team(me.team)) {
      const TTeamFlag& own = world.team_flags[me.team];
      if (!own.present || own.carrier != 0) continue;
      const Place at = place_at(10 * own.home_x + 5, 10 * own.home_y + 10, FLAG_CUTS);
      const int score = random_int(250) + 200 + objective_nearness(at.d);
      add_if_reachable(at, score, GOAL_OWN_BASE, f);
    }
  }
}

void quad_goal() {
  const TPowerUp& q = world.quad;
  if (!q.present || q.held || q.respawn != 0) return;
  const Place at = place_under(q.x, q.y, FLAG_CUTS);
  add_if_reachable(at, 150 + objective_nearness(at.d), GOAL_QUAD, 1);
}

void ammo_goals() {
  for (int i = 1; i <= std::min(world.ammo_item_count, MAX_ITEMS); ++i) {
    const TAmmoItem& it = world.ammo_items[i];
    if (!it.present) continue;
    const Place at = place_under(it.x, it.y, PICKUP_CUTS);
    add_if_reachable(at, (at.d < 15 ? 100 : 0) + nearness(at.d, 250, 100, 30), GOAL_AMMO, i);
  }
}

// Enemies: the one with a clear shot and the best score becomes the target;
// standing ones are also goals to walk to (less so right next to the bot,
// and less for bots of higher slots).
void enemy_goals(int p, const TPlayer& me, TBot& bot) {
  int best = -400;
  bot.bot_target = 0;
  for (int q = 1; q <= MAX_ACTIVE_PLAYERS; ++q) {
    const TPlayer& them = world.players[q];
    if (q == p || !them.alive || (me.team != 0 && them.team == me.team)) continue;
    const Place at = place_at(them.x, them.y, ENEMY_CUTS);
    int score = 20 + (at.d < 100 ? 130 : 0) + (at.d < 150 ? 60 : 0);
    // Only a bot with a team has a flag to win back.
    if (valid_team(me.team) && world.team_flags[me.team].present && world.team_flags[me.team].carrier == q)
      score += 200;
    if (them.armour < 10) score += 30;
    for (int below : {75, 50, 25}) score += them.health < below ? 30 : 0;
    score += (me.armour >= 100 ? 80 : 0) + (me.armour >= 180 ? 80 : 0);
    if (me.weapon == W_BLASTER && them.weapon != W_BLASTER) score -= 400;
    if (me.weapon == W_BLASTER) score -= 250;
    if (them.weapon == W_BLASTER) score += 150;
    if (score > best && clear_shot_between(p, q)) {
      bot.bot_target = q;
      best = score;
    }
    score -= (at.d < 25 ? 760 : 0) + 10 * p;
    if (!them.airborne) add_if_reachable(at, score, GOAL_ENEMY, q);
  }
}

}  // namespace

void bot_add_goal(int score, int node, int kind, int index) {
  if (bots.goal_count >= MAX_BOT_GOALS) return;
  TBotGoal& g = bots.goals[bots.goal_count++];
  g.score = static_cast<int16_t>(std::clamp(score, -32768, 32767));
  g.node = static_cast<int16_t>(node);
  g.kind = static_cast<uint8_t>(kind);
  g.index = static_cast<uint8_t>(index);
}

void bot_choose_goal(int p) {
  const TPlayer& me = world.players[p];
  TBot& bot = bot_record(p);
  const int u = nav_node_at(me.x, me.y);
  bots.goal_count = 0;
  nav_choice_begin(u);

  health_goals(me);
  armour_goals(me);
  dropped_weapon_goals(me);
  weapon_goals(me);
  take_point_goals(me);
  flag_goals(p, me);
  quad_goal();
  ammo_goals();
  enemy_goals(p, me, bot);

  TBotGoal best;
  bool found = false;
  for (int i = 0; i < bots.goal_count; ++i)
    if (bots.goals[i].score > 0 && (!found || bots.goals[i].score > best.score)) {
      best = bots.goals[i];
      found = true;
    }

  // Under the map script's control the bot takes no goal of its own, only
  // the script's way point, whose path is renewed in every turn.
  if (bot.bot_auto == 0) {
    found = false;
    const int w = bot.bot_script_point;
    if (w >= 1 && w <= std::min(level.way_point_count, MAX_WAY_POINTS)) {
      bot.bot_goal_score = 0;
      const Place at = place_under(level.way_points[w].x, level.way_points[w].y, REACH_ONLY);
      if (at.reachable()) {
        best = TBotGoal{SCRIPT_GOAL_SCORE, static_cast<int16_t>(at.node), GOAL_WAY_POINT, 1};
        found = true;
      }
    }
  }

  if (!found || best.score <= bot.bot_goal_score) return;
  nav_choice_path(bots.path, best.node);
  bot_store_path(p, bots.path);
  bot.bot_goal_score = best.score;
  bot.bot_goal_kind = best.kind;
  bot.bot_goal_index = best.index;
}
