#pragma once
// The state of the game world (one global instance, `world`). Tests reset it
// by assigning a fresh WorldState. Each block below belongs to one concern.
#include "world/deaths.h"
#include "world/debris.h"
#include "world/events.h"
#include "world/explosions.h"
#include "world/flags.h"
#include "world/items.h"
#include "world/outbox.h"
#include "world/player.h"
#include "world/sheep.h"
#include "world/weapons.h"

// The sheep mode's upgrades: indexes 1..10 of world.upgrade_levels (8..10 unused).
enum UpgradeIndex {
  UP_HERO_SPEED = 1,
  UP_RAIL_PIERCE = 2,
  UP_SLOWER_SHEEP = 3,
  UP_RELOAD = 4,
  UP_AMMO_REGEN = 5,
  UP_LIFE_REGEN = 6,
  UP_MORE_SCORE = 7,
  UPGRADE_SLOTS = 10,
};

struct WorldState {
  // -- players and their inputs
  TPlayer players[MAX_PLAYER_SLOTS + 1];
  TPlayerInput player_inputs[MAX_PLAYER_SLOTS + 1];
  int local_player = 1;      // the slot this machine plays
  bool slot_active[9] = {};  // 1..8: slots taking part in a network match
  // -- which machine runs which rules (a network match or a duel: each machine moves its own player)
  bool simulate_all = false;
  bool duel_active = false;
  int frame_count = 0;
  // -- read by drawing and sound: the player whose position drives the camera and the sound
  int view_player = 1;
  // -- sheep-mode rules that movement, firing and damage read (set by the sheep game)
  bool sheep_mode = false;
  int upgrade_levels[UPGRADE_SLOTS + 1] = {};  // by UpgradeIndex, each 0..10
  int jango_timer = 0, undead_timer = 0;       // ticks: fast rail reload; no damage to player 1
  bool sheep_flag_b = false;                   // a shot already killed a sheep this frame; cleared by the map script
  TSheep sheep[MAX_SHEEP + 1];
  TBonus bonuses[MAX_BONUSES + 1];
  bool bonus_pending = false;  // a bonus carrier died: the frame shows only the bonus choice

  // -- items, power-ups and dropped weapons (tables 1..count)
  THealthItem health_items[MAX_ITEMS + 1];
  TWeaponItem weapon_items[MAX_ITEMS + 1];
  TArmorItem armor_items[MAX_ITEMS + 1];
  TAmmoItem ammo_items[MAX_ITEMS + 1];
  int health_item_count = 0, weapon_item_count = 0, armor_item_count = 0, ammo_item_count = 0;
  TDroppedWeapon dropped_weapons[MAX_DROPPED_WEAPONS + 1];
  TPowerUp quad, god;
  int powerup_count = 0;

  // -- team flags, take points and team scores (1..3 by team)
  TTeamFlag team_flags[NUM_TEAMS + 1];
  TTakePoint take_points[MAX_TAKE_POINTS + 1];
  int take_point_count = 0;
  int team_scores[NUM_TEAMS + 1] = {};

  // -- combat: projectile pools (slots from 1); bolt_top only grows
  TBolt bolts[MAX_BOLTS + 1];
  int bolt_top = 0;
  TBlasterShot blaster_shots[MAX_BLASTER_SHOTS + 1];
  TBfgBall bfg_balls[MAX_BFG_BALLS + 1];
  TRocket rockets[MAX_ROCKETS + 1];
  TGrenade grenades[MAX_GRENADES + 1];
  // -- combat: explosions (slots 1..100), advanced by the drawing pass
  TExplosion explosions[MAX_EXPLOSIONS + 1];
  // -- combat: event channels, [listener 1..8][subject 1..8][kind 1..16] and one list per listener
  bool player_event_flags[EVENT_LISTENERS + 1][EVENT_LISTENERS + 1][EVENT_KINDS + 1] = {};
  TEffectList effect_lists[EVENT_LISTENERS + 1];
  // -- blood drops, casings and gibs (slots from 1): thrown by the rules, advanced by the drawing pass
  TSpark sparks[MAX_BLOOD_DROPS + 1];
  TCasing casings[MAX_CASINGS + 1];
  TGib gibs[MAX_GIBS + 1];
  int blood_free_from = 1;  // every blood drop below this slot is active
  // -- kill messages: the templates the kill event chooses from; no message while a replay plays
  TWordGroup kill_words[WORD_GROUPS];
  bool replay_playback = false;
  // -- what the rules tell the layers above them (sounds, kills, the duel events ...)
  TWorldOutbox outbox;
};

extern WorldState world;
