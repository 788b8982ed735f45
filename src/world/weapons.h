#pragma once
// The ten weapons' tables and the records of the five projectile pools.
// Weapons: 0 BFG, 1 blaster, 2 shotgun, 3 super shotgun, 4 machine gun,
// 5 chaingun, 6 grenade launcher, 7 rocket launcher, 8 hyperblaster, 9 rail gun.

enum WeaponNumber {
  W_BFG = 0,
  W_BLASTER = 1,
  W_SHOTGUN = 2,
  W_SUPER_SHOTGUN = 3,
  W_MACHINE_GUN = 4,
  W_CHAINGUN = 5,
  W_GRENADES = 6,
  W_ROCKETS = 7,
  W_HYPERBLASTER = 8,
  W_RAIL = 9,
  W_BFG_LIGHTNING = 10,  // only as the weapon of a hit
};

// Pool sizes; every pool is indexed from 1.
constexpr int MAX_BOLTS = 300;
constexpr int MAX_BLASTER_SHOTS = 100;
constexpr int MAX_BFG_BALLS = 100;
constexpr int MAX_ROCKETS = 100;
constexpr int MAX_GRENADES = 100;

// Ammunition slot per weapon (slot 0 is the blaster's and is never spent).
extern const int weapon_ammo_type[10];
// Ammunition a shot needs.
extern const int weapon_ammo_cost[10];
// Ammunition that comes with a picked-up weapon.
extern const int weapon_pickup_ammo[10];
// Ammunition of a box, per ammunition slot 0..6.
extern const int ammo_pickup_amount[7];
// Cap per ammunition slot 1..6 (index 0 unused).
extern const int max_ammo[7];

// What one shot of a weapon is, for every fire routine.
enum ShotKind { SHOT_RAIL, SHOT_BULLET, SHOT_PELLETS, SHOT_BOLT, SHOT_BLASTER, SHOT_BFG, SHOT_ROCKET, SHOT_GRENADE };
struct TWeaponShot {
  ShotKind kind;
  int cooldown;              // ticks after the shot
  int spun_cooldown;         // the cooldown once the barrel spins above 40
  int spin_gate;             // a spinning gun fires only above this spin; -1 none
  int pellets;               // hitscan traces per shot
  int spread, spread_shift;  // each trace's offset Random(spread) - spread_shift
  double step;               // trace step, px
  int casings;               // thrown before the pellets (each bullet throws its own)
  bool remote_cooldown;      // the repeat of the duel opponent's shot sets it too
};
extern const TWeaponShot weapon_shots[10];

// True when player p has enough ammunition for one shot of weapon w.
bool weapon_usable(int p, int w);

struct TBolt {
  int owner = 0;
  bool fresh = false;  // created this tick
  bool active = false;
  double dx = 0, dy = 0;  // movement per sub-step
  double x = 0, y = 0;
  int stuck = 0;  // 1: created inside a cell; hurts nobody and is not shown
  int angle = 0;
};

struct TBlasterShot {
  int owner = 0;
  bool fresh = false;
  bool active = false;
  double x = 0, y = 0, dx = 0, dy = 0;  // unit direction
  int angle = 0;
};

struct TBfgBall {
  bool active = false;
  int owner = 0;
  double x = 0, y = 0, dx = 0, dy = 0;
  int age = 0;             // ticks since the shot; the ball leaves the gun at 30
  bool lightning[9] = {};  // 1..8: player struck this tick
};

struct TRocket {
  bool fresh = false;
  int owner = 0;
  int angle = 0;
  double x = 0, y = 0, dx = 0, dy = 0;  // unit direction
  bool active = false;
};

struct TGrenade {
  bool fresh = false;
  int owner = 0;
  int angle = 0;       // drawing rotation
  int timer = 0;       // ticks to the explosion
  bool spent = false;  // exploded
  double x = 0, y = 0, dx = 0, dy = 0;
  bool active = false;
};
