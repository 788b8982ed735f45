#pragma once
// The player record and its input record. What only a bot has (its goal and
// its path) is the bots' (bots/state.h).
#include <cstdint>
#include <string>

constexpr int MAX_PLAYER_SLOTS = 10;   // slots 1..10; slot 0 is the scratch record
constexpr int MAX_ACTIVE_PLAYERS = 8;  // the menus keep every mode within slots 1..8
constexpr int NUM_WEAPONS = 10;
constexpr int NUM_AMMO = 7;

// Movement states (`state` of the player record); no other value is produced.
enum MoveState { ST_STANDING = 0, ST_TAKING_OFF = 1, ST_AIRBORNE = 3, ST_WALKING = 4 };

struct TPlayer {
  std::string name;
  bool rail_fresh = false;
  std::string address;  // peer address text, short string
  int skill = 0;
  int skin = 0;
  int team = 0;       // 0 none, 1 red, 2 blue, 3 green
  uint32_t life = 0;  // counts respawns and resets: a bot starts each life without a path
  int ammo[NUM_AMMO] = {};
  bool has_weapon[NUM_WEAPONS] = {};
  double jump_vx = 0, jump_vy = 0;
  double vx = 0, vy = 0;
  double x = 0, y = 0;  // x the figure's centre, y the feet
  bool shot_sound = false;
  bool airborne = false;
  bool alive = false;
  int armour = 0;
  int frags = 0;
  int last_attacker = 0;
  int last_weapon = 0;
  int spin = 0;
  int weapon = 0;
  int health = 0;
  int rail_x1 = 0, rail_y1 = 0, rail_x2 = 0, rail_y2 = 0;
  int cooldown = 0;
  int aim = 0;              // 0 up, 64 level, 127 nearly down
  int facing = 0;           // 1 right, -1 left
  int state = ST_STANDING;  // a MoveState
  int anim = 0;
};

// Inputs 1..31 of one frame (index 0 unused).
enum PlayerInputCode {
  IN_RIGHT = 1,
  IN_JUMP = 2,
  IN_LEFT = 3,
  IN_FIRE = 4,
  IN_NEXT_WEAPON = 5,
  IN_RESPAWN = 8,
  IN_WEAPON0 = 10,  // 10..19 select weapon 0..9
};

struct TPlayerInput {
  bool in[32] = {};
  // Where the local controls point the player this frame; the world takes
  // them with apply_aim_input. Bots and peers set the player's aim directly.
  int aim = 0;
  int facing = 0;
  bool& operator[](int i) { return in[i & 31]; }
  bool operator[](int i) const { return in[i & 31]; }
};
