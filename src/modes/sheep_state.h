#pragma once
// Records of the sheep mode: the flying sheep and the bonus drops they leave.
// The pools live in `game` (modes/state.h); the upgrade levels and power-up
// timers that movement, firing and damage read live in `world`.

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
