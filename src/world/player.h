#pragma once
// The player record, its input record and the bot path.
#include <cstdint>
#include <string>

constexpr int MAX_PLAYER_SLOTS = 10;  // slots 1..10; slot 0 is the scratch record
constexpr int MAX_ACTIVE_PLAYERS = 8;  // the menus keep every mode within slots 1..8
constexpr int NAV_PATH_STEPS = 10001;
constexpr int NUM_WEAPONS = 10;
constexpr int NUM_AMMO = 7;

struct TNavStep {
  int32_t cost = 0;  // path cost from the start
  int32_t node = 0;
  int32_t move = 0;  // move code 21..27 in the low byte
};

// Step 1 is the goal, step `count` the start; step 0 holds nothing.
struct TNavPath {
  int32_t count = 0;
  int32_t cursor = 0;  // the next step to reach; counts down
  TNavStep steps[NAV_PATH_STEPS];
};

// Movement states (`state` of the player record); no other value is produced.
enum MoveState { ST_STANDING = 0, ST_TAKING_OFF = 1, ST_AIRBORNE = 3, ST_WALKING = 4 };

struct TPlayer {
  std::string name;
  bool rail_fresh = false;
  std::string address;  // peer address text, short string
  int skill = 0;
  int skin = 0;
  int team = 0;  // 0 none, 1 red, 2 blue, 3 green
  int bot_auto = 0;
  int bot_in_range = 0;
  int bot_script_target = 0;
  int bot_script_point = 0;
  int bot_last_cursor = 0;
  TNavPath bot_path;
  int bot_move = 0;
  bool bot_fire = false;
  int bot_target = 0;
  int bot_goal_score = 0;
  uint8_t bot_goal_kind = 0;
  uint8_t bot_goal_index = 0;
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
  int aim = 0;  // 0 up, 64 level, 127 nearly down
  int facing = 0;  // 1 right, -1 left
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
