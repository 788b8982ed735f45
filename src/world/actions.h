#pragma once
// Player actions: every change a player makes to his own state (walking,
// jumping, steering in the air, firing, choosing a weapon) is one numbered
// action code. Humans reach it through their input record, bots directly.

// Action codes.
enum ActionCode {
  ACT_JUMP = 1,
  ACT_JUMP_RIGHT = 2,
  ACT_JUMP_LEFT = 3,
  ACT_WALK_RIGHT = 4,
  ACT_WALK_LEFT = 5,
  ACT_STEER_LEFT = 6,
  ACT_STEER_RIGHT = 7,
  ACT_FIRE = 8,
  ACT_NEXT_WEAPON = 9,
  ACT_STEP_RIGHT = 14,  // a plain walking step in every mode
  ACT_STEP_LEFT = 15,
  ACT_BOT_MOVE = 20,       // 21..27: the bots' moves, aliases of the codes above
  ACT_SELECT_WEAPON = 30,  // 30..39: select weapon 0..9
};

constexpr int WEAPON_BAR_FRAMES = 125;

// Sheep mode: walking step and air steering per frame by the hero-speed level 0..10.
extern const double sheep_walk_step[11];
extern const double sheep_air_steering[11];

// Executes action `code` for player p (0..10). Only living players act,
// except the scratch player 0 of the navigation build.
void player_action(int p, int code);

// The aim and facing of p's input record become the player's.
void apply_aim_input(int p);

// Issues the action codes of p's held movement and weapon-select inputs.
void inputs_to_actions(int p);

// Fire and next-weapon inputs of players 1..8, and the respawn requests.
void fire_inputs_and_respawn();
