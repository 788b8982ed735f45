#pragma once
// Bots: ordinary players whose inputs come from here instead of the
// keyboard. Each frame the mode runs bot_step for every bot; it thinks
// (follows its path over the navigation graph, chooses a goal in its turn,
// picks a weapon, aims) and acts only through player_action and its fire
// input, like a human.
#include <cstdint>

#include "bots/state.h"
#include "world/player.h"

// Goal kinds (`bot_goal_kind`) and what `bot_goal_index` then names.
enum BotGoalKind {
  GOAL_AMMO = 1,             // ammunition box: item number
  GOAL_WEAPON = 2,           // weapon item: item number
  GOAL_HEALTH = 3,           // health item: item number
  GOAL_ARMOUR = 4,           // armour item: item number
  GOAL_QUAD = 6,             // the quad: 1
  GOAL_TAKE_POINT = 13,      // a take point not the bot's team's: point number
  GOAL_DROPPED_WEAPON = 26,  // a dropped weapon: record number
  GOAL_ENEMY_FLAG = 45,      // an enemy flag at its base: flag number
  GOAL_OWN_BASE = 46,        // the own base while carrying flag `index`
  GOAL_ENEMY = 66,           // an enemy player: slot
  GOAL_WAY_POINT = 81,       // the map script's way point: 1
};

constexpr int BOT_PATH_DROPPED = 66666;  // bot_last_cursor after a goal is dropped

extern const int bot_weapon_value[10];
extern const uint8_t bot_weapon_priority[10];
extern const int armor_item_values[4];  // armour classes 1..3

// Bot p's turn of one frame, after the mode has set its name and slot: the
// fire wish, thinking (bots first_bot..last_bot standing on one spot think
// only about half of the frames, so they drift apart), the fire input (a
// dead bot always holds it: his respawn request) and the move of the path.
void bot_step(int p, int first_bot, int last_bot);
// One frame of living bot p's thinking.
void bot_think(int p);
// Goal choice from the node under bot p: scores every candidate, picks the
// enemy to aim at and takes the best goal when it beats the current one.
// bot_think runs it in p's turn only: every num_bots frames, bots in turn.
void bot_choose_goal(int p);
// Appends a candidate to the list of the goal choice running now.
void bot_add_goal(int score, int node, int kind, int index);
// Copies a path into p's bot_path and starts following it (cursor = count).
void bot_store_path(int p, const TNavPath& path);
// Faces, aims and decides to fire at the target.
void bot_aim(int p);
// The weapon bot p should hold: the owned, usable one of the highest
// priority, ties to the higher number; the blaster when none is better.
int best_weapon(int p);
