#pragma once
// Sheep-mode creatures and bonus drops: sheep released by the map script fly
// at player 1 (or wander), attack him by their kind through player 2's gun,
// and die to the rail gun; a bonus carrier opens the bonus choice or leaves a
// drop that falls, bounces and is picked up by player 1. The pools live in
// `world` beside the upgrade levels and power-up timers the rules read; the
// sheep game's frame, bonus choice and records are the modes'.

constexpr int MAX_SHEEP = 100;    // slots 1..100
constexpr int MAX_BONUSES = 100;  // slots 1..100

enum SheepKind { SHEEP_SHOOTER = 0, SHEEP_BONUS = 1, SHEEP_BITER = 2, SHEEP_BOMBER = 3 };
enum BonusKind { BONUS_JANGO = 0, BONUS_UNDEAD = 1, BONUS_HEALTH = 2, BONUS_RAIL_AMMO = 3 };

struct TSheep {
  int wander_x = 0, wander_y = 0;  // pixel point it wanders to
  int wander_timer = 0;            // ticks of wandering left; 0 not wandering
  bool active = false;
  int phase = 0;         // 0..359: wobble and drawing phase
  int attack_timer = 0;  // ticks until the next attack
  int facing = 1;
  int kind = SHEEP_SHOOTER;
  double origin_x = 0, origin_y = 0;
  double target_x = 0, target_y = 0;
  double x = 0, y = 0;
  double vx = 0, vy = 0;  // velocity of the last step
};

struct TBonus {
  bool active = false;
  double x = 0, y = 0, vx = 0, vy = 0;
  int life = 0;  // ticks left
  int kind = BONUS_JANGO;
};

// The swing of sheep s, (frame_count + phase) x k degrees, worked wide: the
// counter runs to 2e9. It sways its flight and its legs.
double sheep_swing_deg(const TSheep& s, int k);
// A sheep at way point start flying for way point target (1..255); nothing
// when they are the same, out of the table, or all 100 slots are in use.
void spawn_sheep(int start_way_point, int target_way_point);
// One tick of every sheep.
void update_sheep();
// Removes sheep s with the effects of its kind (bonus, health, explosion,
// gibs). by_shot changes nothing.
void kill_sheep(int s, bool by_shot);
// Sheep s's position and kind; false when the slot is not in use.
bool sheep_position(int s, double* x, double* y, int* kind);
// Every sheep inactive (a new round).
void clear_sheep();

// A new drop at a pixel point (nothing when all 100 are in use).
void spawn_bonus(int x, int y);
// One tick of every drop: flight, bounce, life and pickup by player 1.
void update_bonuses();
// Every drop inactive and the bonus choice closed (a local game start).
void clear_bonuses();
