#pragma once
// The state of the game world (one global instance, `world`). Tests reset it
// by assigning a fresh WorldState. Each block below belongs to one concern.
#include "world/player.h"

struct WorldState {
  // -- players and their inputs
  TPlayer players[MAX_PLAYER_SLOTS + 1];
  TPlayerInput player_inputs[MAX_PLAYER_SLOTS + 1];
  int local_player = 1;  // the slot this machine plays
  int frame_count = 0;
  // -- read by drawing and sound: the player whose position drives the camera and the sound
  int view_player = 1;
  // -- sheep-mode rules that movement, firing and damage read (set by the sheep game)
  bool sheep_mode = false;
  int upgrade_levels[11] = {};  // 1..10, each 0..10; 1 is the hero's speed
};

extern WorldState world;
