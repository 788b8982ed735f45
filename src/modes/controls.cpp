#include "modes/controls.h"

#include <algorithm>
#include <cmath>

#include "modes/state.h"
#include "net/netmatch_state.h"
#include "platform/input.h"
#include "render/state.h"
#include "world/actions.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {

constexpr int AIM_MAX = 127;
constexpr int AIM_KEY_STEP = 2;
constexpr int AIM_DEAD_ZONE = 10;  // pixels around the chest in both directions
constexpr int CHEST_HEIGHT = 18;

// A binding is a virtual-key code; anything else reads as a key not held.
bool key_held(int vk) { return vk >= 0 && vk < 256 && input.keys[vk]; }

// The bindings of one keyboard player, by binding slot base (10 or 20):
// base + 1 left, + 2 jump, + 3 right, + 4 aim up, + 5 aim down, + 6 fire, + 7 next.
void read_keyboard_player(int p, const int* keys, int base) {
  const TPlayer& pl = world.players[p];
  TPlayerInput& in = world.player_inputs[p];
  in[IN_RIGHT] = key_held(keys[base + 3]);
  in[IN_JUMP] = key_held(keys[base + 2]);
  in[IN_LEFT] = key_held(keys[base + 1]);
  in.facing = pl.facing;
  if (in[IN_RIGHT]) in.facing = 1;
  if (in[IN_LEFT]) in.facing = -1;

  in.aim = pl.aim;
  if (key_held(keys[base + 4])) in.aim -= AIM_KEY_STEP;
  if (key_held(keys[base + 5])) in.aim += AIM_KEY_STEP;
  in.aim = std::clamp(in.aim, 0, AIM_MAX);
  apply_aim_input(p);

  in[IN_FIRE] = key_held(keys[base + 6]);
  const int next = keys[base + 7];
  in[IN_NEXT_WEAPON] = key_held(next);
  // One weapon change per press.
  if (next >= 0 && next < 256) input.keys[next] = false;
}

}  // namespace

void read_mouse_player_input(int p) {
  const TPlayer& pl = world.players[p];
  TPlayerInput& in = world.player_inputs[p];
  in[IN_RIGHT] = key_held(game.keys_single[3]);
  in[IN_JUMP] = key_held(game.keys_single[2]);
  in[IN_LEFT] = key_held(game.keys_single[1]);
  for (int w = 0; w < NUM_WEAPONS; ++w) in[IN_WEAPON0 + w] = key_held(game.keys_weapons[30 + w]);

  // Aim at the mouse from the chest on screen.
  const double screen_x = pl.x - render.camera_x;
  double dx = input.mouse_x - screen_x;
  double dy = input.mouse_y - (pl.y - CHEST_HEIGHT - render.camera_y);
  in.aim = pl.aim;
  in.facing = pl.facing;
  if (!(std::fabs(dx) < AIM_DEAD_ZONE && std::fabs(dy) < AIM_DEAD_ZONE)) {
    if (dx == 0) dx = 0.000000001;
    if (dy == 0) dy = 0.000000001;
    in.aim = std::abs(round_half_even(std::atan(dy / std::fabs(dx)) * 128 / M_PI) + 64);
    in.facing = input.mouse_x > screen_x ? 1 : -1;
  }
  if (in.aim == 128) in.aim = AIM_MAX;
  apply_aim_input(p);

  in[IN_FIRE] = input.mouse_left;
  in[IN_NEXT_WEAPON] = input.mouse_right;
  if (in[IN_NEXT_WEAPON]) netmatch.latch_next_weapon = true;
  input.mouse_right = false;  // one weapon change per click
}

void read_keyboard_players_input() {
  read_keyboard_player(1, game.keys_two_first, 10);
  read_keyboard_player(2, game.keys_two_second, 20);
}
