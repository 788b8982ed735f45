#pragma once
// Firing: the shot of a player with his current weapon. The three fire
// routines (this one and the duel's two, world/duel_fire.h) run one core
// over the weapon table (weapon_shots) with the mode as a parameter.

// The muzzle is this far above the shooter's feet.
constexpr int MUZZLE_HEIGHT = 17;

// The shot of player p with his current weapon: ammunition, hitscan traces
// or a new projectile, cooldown, casings, effects and the pain event.
void fire_weapon(int p);

// -- pieces of a shot
// Unit step of p's aim with a spread offset s (angle steps).
void aim_step(int p, int s, double& dx, double& dy);
// Stored angle of a projectile launched by p.
int projectile_angle(int p);

struct TraceResult {
  double x = 0, y = 0;  // where the trace ended
  int target = 0;       // player hit, 0 none
  int code = 0;         // 1..4 wall above/below/left/right, 50 + i player i
};
// One hitscan bullet or pellet from p's muzzle: steps of `step` px along the
// aim with offset s; players are tested from step 16 on, walls from the
// first step. Shotgun traces store step 15 into the rail start fields.
TraceResult trace_shot(int p, double step, int s, bool store_start);

// Sound event 15 for a shot of p under the quad (the rapid weapons only now and then).
void quad_shot_sound(int p);
// The ammunition of one shot of p's current weapon.
void take_shot_ammo(int p);
// A casing thrown from p's gun.
void eject_casing(int p);
// New projectiles from p's muzzle into `slot`, or with slot 0 into the
// lowest free slot (the last slot when all others are taken). Each returns
// the slot it used; the caller sets the cooldown.
int launch_bolt(int p, int slot, bool raise_bolt_top);
int launch_blaster_shot(int p, int slot);
int launch_bfg_ball(int p, int slot);
int launch_rocket(int p, int slot);
int launch_grenade(int p, int slot);
