#pragma once
// The two per-machine event channels the world fills and each machine plays
// for its own listener: sound-event flags [listener, subject, kind] and one
// list of one-shot visual effects per listener.
#include <cstdint>
#include <string>

constexpr int EVENT_LISTENERS = 8;  // listeners and subjects 1..8
constexpr int EVENT_KINDS = 16;     // kinds 1..16
constexpr int EFFECT_LIST_SIZE = 99;

// Sound-event kinds.
enum PlayerEventKind {
  EV_WEAPON_PICKUP = 1,
  EV_ARMOUR_PICKUP = 2,
  EV_AMMO_PICKUP = 3,
  EV_HEALTH_SMALL = 4,
  EV_HEALTH_BIG = 5,
  EV_RESPAWN = 6,
  EV_PAIN = 7,
  EV_DEATH = 8,
  EV_SHOT = 9,
  EV_SPIN_UP = 10,
  EV_SPIN_DOWN = 11,
  EV_NO_AMMO = 12,
  EV_QUAD_ENDING = 13,
  EV_QUAD_PICKUP = 14,
  EV_QUAD_SHOT = 15,
  EV_GOD = 16,
};

// Effect kinds queued by the weapons and projectiles.
enum EffectKind {
  FX_SPARKS_ABOVE = 1,  // 1..4: sparks at a wall above, below, left, right
  FX_BLASTER_WALL = 5,
  FX_BFG_WALL = 6,
  FX_EXPLOSION_FLOOR = 10,
  FX_EXPLOSION = 11,
  FX_BIG_SPARKS_ABOVE = 21,  // 21..24: bolt impact above, below, left, right
  FX_BULLET_IN_PLAYER = 50,  // 51..60: a bullet stopped in player 1..10
};

struct TEffectList {
  uint8_t count = 0;
  int param[EFFECT_LIST_SIZE + 1] = {};
  int x[EFFECT_LIST_SIZE + 1] = {};
  int y[EFFECT_LIST_SIZE + 1] = {};
  uint8_t kind[EFFECT_LIST_SIZE + 1] = {};
};

// Sets the flag [l, p, kind] for every listener l = 1..8.
void mark_player_event(int p, int kind);
// Clears all flags of one listener.
void clear_player_events(int listener);
// Appends the effect to the list of every active listener 1..8. A full list
// drops the entry: lists nobody plays (bots, the duel opponent) stay bounded.
void queue_client_effect(int kind, int param, double x, double y);
// The sample a sound event plays for its subject ("" for none).
std::string event_sound_name(int subject, int kind);
// Clears the sound-event flags and effect lists of every listener (a new round).
void clear_event_lists();
