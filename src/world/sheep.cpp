// The sheep and their bonus drops.
#include "world/sheep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "level/state.h"
#include "platform/input.h"
#include "world/damage.h"
#include "world/debris.h"
#include "world/events.h"
#include "world/fire.h"
#include "world/numerics.h"
#include "world/outbox.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

constexpr int SHEEP_GUN = 2;  // player 2 fires for the sheep; never in play here
constexpr int BONUS_LIFE = 400;
// Power-up pickups add up: from nothing, three in a row give 220, 440 and then 450, not 660.
constexpr int POWER_UP_STEP = 220, POWER_UP_MOST = 450;
constexpr int RAIL_AMMO = 5;
constexpr int CONTACT_WEAPON = 7;  // the damage tag of a sheep's touch

int R(double v) { return round_half_even(v); }
double sin_deg(double d) { return std::sin(d * std::numbers::pi / 180.0); }
// Player 1's frags drive the difficulty: sheep speed, attack delays, the shooter's weapon, bonus
// drops and gib counts all read this.
int score() { return world.players[1].frags; }

// A point of the field for a wandering sheep; a map too small for the
// range gives the edge point 20.
int wander_coordinate(int last_cell) { return random_int(CELL * last_cell - 40) + 20; }

// The sheep's gun fires from (x, y).
void fire_from(double x, double y, int aim, int facing, int weapon) {
  // The shot's origin and aim reach fire_weapon only through this record, so all the fields must
  // be set before the call; they keep these values afterwards.
  TPlayer& gun = world.players[SHEEP_GUN];
  gun.x = x;
  gun.y = y;
  gun.aim = aim;
  gun.facing = facing;
  gun.weapon = weapon;
  fire_weapon(SHEEP_GUN);
}

// Sets only the target; update_sheep turns it into velocity. A wander point picked here takes
// effect on the next tick, as this tick's target is already chosen.
void steer(TSheep& s, const TPlayer& p1) {
  s.target_x = R(p1.x);
  s.target_y = R(p1.y) - MUZZLE_HEIGHT;
  if (s.wander_timer > 0) {
    --s.wander_timer;
    s.target_x = s.wander_x;
    s.target_y = s.wander_y;
    if (std::fabs(s.wander_x - s.x) < 15 && std::fabs(s.wander_y - s.y) < 15) s.wander_timer = 0;
  }
  // Both distances must be large: a sheep 600 px to the side but level with the player does not
  // start wandering.
  const bool far = std::fabs(s.x - p1.x) > 200 && std::fabs(s.y - p1.y) > 175;
  if (random_int(500) == 1 && s.wander_timer == 0 && far) {
    s.wander_timer = random_int(100) + 100;
    s.wander_x = wander_coordinate(level.map_w);
    s.wander_y = wander_coordinate(level.map_h);
  }
  // A longer, rarer wander. The timer test keeps it from replacing one begun just above.
  if (random_int(2000) == 1 && s.wander_timer == 0 && far) {
    s.wander_timer = 1000;
    s.wander_x = wander_coordinate(level.map_w);
    s.wander_y = wander_coordinate(level.map_h);
  }
}

// Velocity v along (dx, dy); a sheep already on its point stands still.
void aim_velocity(TSheep& s, double dx, double dy, double v) {
  // The length test avoids 0 / 0, which would put NaN into the velocity and then into the
  // position.
  const double len = std::hypot(dx, dy);
  s.vx = len > 0 ? dx / len * v : 0;
  s.vy = len > 0 ? dy / len * v : 0;
}

// Contact with player 1 (not for bonus carriers), by kind.
void touch(int i, TSheep& s) {
  TPlayer& p1 = world.players[1];
  if (s.kind == SHEEP_BONUS) return;
  // Measured to the point MUZZLE_HEIGHT above the feet, the same point steer aims at.
  if (std::fabs(s.x - p1.x) >= 15 || std::fabs(s.y - p1.y + MUZZLE_HEIGHT) >= 15) return;
  if (p1.health <= 0 || world.undead_timer > 0) return;
  const bool even = world.frame_count % 2 == 0;
  switch (s.kind) {
    case SHEEP_SHOOTER:
      if (random_int(3) == 0) {
        damage_player(1, 0, 1, CONTACT_WEAPON);
        if (even) mark_player_event(1, EV_PAIN);
      }
      break;
    case SHEEP_BITER:
      // Applied on each tick of contact, so a clinging biter keeps slowing the player.
      p1.vx /= 1.05;
      p1.vy /= 1.05;
      damage_player(1, 0, 1, CONTACT_WEAPON);
      if (random_int(2) == 0 && even) mark_player_event(1, EV_PAIN);
      break;
    case SHEEP_BOMBER: kill_sheep(i, false); break;
  }
}

void attack(TSheep& s, const TPlayer& p1) {
  if (s.kind == SHEEP_BOMBER && std::fabs(s.x - p1.x) < 10 && s.attack_timer == 0) {
    const double dy = std::fabs(s.y - p1.y);
    // Right above him, or from high up a little lower; exactly 100 away it holds fire.
    if (dy < 100 || dy > 100) {
      // The delay shrinks with the score: 1000 ticks at 0 frags, 500 at 5000, and 20 from 9800 on.
      s.attack_timer = std::max(1000 - score() / 10, 20);
      fire_from(s.x, dy < 100 ? s.y : s.y + 6, 128, 1, W_GRENADES);
    }
  }
  if (s.kind == SHEEP_SHOOTER && s.attack_timer == 0) {
    s.attack_timer = std::max(800 - score() / 10, 20);
    // Gives 64 to 127, from level to nearly straight down, so a shooter never fires upwards.
    const int aim = random_int(64) + 64;
    fire_from(s.x, s.y, aim, s.facing, score() > 10000 ? W_ROCKETS : W_BLASTER);
  }
}

void pick_up(TBonus& b) {
  TPlayer& p1 = world.players[1];
  const char* sound = "";
  switch (b.kind) {
    case BONUS_JANGO:
      sound = "quad";
      world.jango_timer = std::min(world.jango_timer + POWER_UP_STEP, POWER_UP_MOST);
      break;
    case BONUS_UNDEAD:
      world.undead_timer = std::min(world.undead_timer + POWER_UP_STEP, POWER_UP_MOST);
      sound = "bpick";
      break;
    case BONUS_HEALTH:
      p1.health = 100;
      sound = "med12";
      break;
    case BONUS_RAIL_AMMO:
      p1.ammo[RAIL_AMMO] = 50;
      sound = "tammo";
      break;
  }
  // Heard as from right beside the player.
  raise_sound(sound, p1.x, p1.y, SOUND_BESIDE);
  b.active = false;
}

}  // namespace

double sheep_swing_deg(const TSheep& s, int k) {
  // The sum is widened before the multiplication, since a large frame count times k would overflow
  // int. Frame 100 with phase 20 and k = 6 gives 720, so 0 degrees.
  return (static_cast<long long>(world.frame_count) + s.phase) * k % 360;
}

void spawn_sheep(int start, int target) {
  // Equal points give no direction, and a bonus carrier, which flies along that line, would never
  // move.
  if (start == target) return;
  // The script names the way points: only those of the table.
  if (start < 1 || start > MAX_WAY_POINTS || target < 1 || target > MAX_WAY_POINTS) return;
  int i = 1;
  while (i <= MAX_SHEEP && world.sheep[i].active) ++i;
  // Tested before the sound, so a full pool drops the release silently.
  if (i > MAX_SHEEP) return;
  const TWayPoint& from = level.way_points[start];
  const TWayPoint& to = level.way_points[target];
  raise_sound("faar", from.x, from.y, SOUND_PAN_ONLY);
  TSheep& s = world.sheep[i];
  s = TSheep{};
  s.phase = random_int(360);
  const int r = random_int(100);
  // Of 100 rolls, 0..8 give a bonus carrier (9%), 9..34 a bomber (26%), 35..54 a biter (20%) and
  // the rest a shooter (45%).
  s.kind = r <= 8 ? SHEEP_BONUS : r < 35 ? SHEEP_BOMBER : r < 55 ? SHEEP_BITER : SHEEP_SHOOTER;
  s.active = true;
  s.origin_x = s.x = from.x;
  s.origin_y = s.y = from.y;
  s.target_x = to.x;
  s.target_y = to.y;
  s.attack_timer = std::max(500 - score() / 10, 5);
  s.facing = s.target_x > s.origin_x ? 1 : -1;
}

void update_sheep() {
  const TPlayer& p1 = world.players[1];
  for (int i = 1; i <= MAX_SHEEP; ++i) {
    TSheep& s = world.sheep[i];
    if (!s.active) continue;
    if (s.kind != SHEEP_BONUS) steer(s, p1);
    // At 0 frags without the upgrade v is 0.5; at 170 frags with upgrade level 2 it is 1.5 / 2 =
    // 0.75.
    double v = (score() / 170.0 + 0.5) / (world.upgrade_levels[UP_SLOWER_SHEEP] / 2.0 + 1);
    if (s.kind == SHEEP_BOMBER) v *= 1.2;
    if (s.kind == SHEEP_BITER) v *= 2;
    if (s.kind == SHEEP_BONUS) v *= 0.8;
    // A bonus carrier keeps the line of its release, past its target.
    if (s.kind == SHEEP_BONUS)
      aim_velocity(s, s.target_x - s.origin_x, s.target_y - s.origin_y, v);
    else
      aim_velocity(s, s.target_x - s.x, s.target_y - s.y, v);
    // The swing turns 6 degrees a tick, a full cycle in 60 ticks. The axis factors run oppositely
    // between -0.2 and 1.8, so the path weaves and briefly backs up, averaging 0.8 of v.
    const double w = sin_deg(sheep_swing_deg(s, 6));
    s.x += (0.8 - w) * s.vx;
    s.y += (0.8 + w) * s.vy;
    // Bonus carriers never stop at their target, so leaving these bounds is what frees their slot
    // if they are not killed.
    if (s.x < -100 || s.x > 2000 || s.y < -100 || s.y > 1000) {
      s.active = false;
      continue;
    }
    // Between -0.1 and 0.1 the old facing stays, so a nearly vertical flight does not flip it.
    if (s.vx > 0.1) s.facing = 1;
    if (s.vx < -0.1) s.facing = -1;
    if (s.attack_timer > 0) --s.attack_timer;
    attack(s, p1);
    // Last in the tick, because contact can kill a bomber and free its slot.
    touch(i, s);
  }
}

void kill_sheep(int i, bool) {
  if (i < 1 || i > MAX_SHEEP || !world.sheep[i].active) return;
  TSheep& s = world.sheep[i];
  TPlayer& p1 = world.players[1];
  s.active = false;
  // 8 pieces at 0 frags, 5 at 350, and 1 from 700 on.
  const int pieces = std::max(8 - score() / 100, 1);
  switch (s.kind) {
    case SHEEP_BONUS:
      // Below 100 frags a carrier always opens the bonus choice; from 100 on, half of them leave a
      // drop instead.
      if (random_int(2) == 0 && score() > 99)
        spawn_bonus(R(s.x), R(s.y) + 4);
      else
        world.bonus_pending = true;
      // The fire button still held must not click the list.
      input.mouse_left = false;
      break;
    case SHEEP_BITER: p1.health = add_saturated(p1.health, 5); break;
    case SHEEP_BOMBER: queue_client_effect(FX_EXPLOSION, 0, s.x, s.y); break;
  }
  // Caps the biter's gift, so 98 + 5 ends at 100, and lifts negative health to 0 for every kind.
  p1.health = std::clamp(p1.health, 0, 100);
  spawn_gibs(s.x, s.y, pieces);
}

bool sheep_position(int i, double* x, double* y, int* kind) {
  // On false the outputs are left untouched; a caller may pass null for those it does not need.
  if (i < 1 || i > MAX_SHEEP || !world.sheep[i].active) return false;
  const TSheep& s = world.sheep[i];
  if (x) *x = s.x;
  if (y) *y = s.y;
  if (kind) *kind = s.kind;
  return true;
}

void clear_sheep() {
  // Clearing the flag is enough, as spawn_sheep resets the whole record on reuse.
  for (TSheep& s : world.sheep) s.active = false;
}

void spawn_bonus(int x, int y) {
  int i = 1;
  while (i <= MAX_BONUSES && world.bonuses[i].active) ++i;
  if (i > MAX_BONUSES) return;
  TBonus& b = world.bonuses[i];
  b = TBonus{};
  b.active = true;
  b.x = x;
  b.y = y;
  b.kind = random_int(4);
  b.life = BONUS_LIFE;
}

void update_bonuses() {
  const TPlayer& p1 = world.players[1];
  for (int i = 1; i <= MAX_BONUSES; ++i) {
    TBonus& b = world.bonuses[i];
    if (!b.active) continue;
    b.x += b.vx;
    b.y += b.vy;
    if (--b.life <= 0) b.active = false;  // the rest of this tick still runs
    if (b.vy < 5) b.vy += 0.05;
    if (cell_open(R(b.x) / CELL, R(b.y + 5) / CELL) != CELL_EMPTY) {
      // A bounce keeps about 82% of the speed: 4.9 down becomes 4 up. At rest, the 0.05 just added
      // turns into -0.041, which the next line zeroes, so the drop lies still.
      b.vy = -b.vy / 1.225;
      if (std::fabs(b.vy) < 0.05) b.vy = 0;
    }
    // Player 1 alone, alive or not.
    if (std::fabs(b.x - p1.x) < 12 && std::fabs(b.y - p1.y) < 15) pick_up(b);
  }
}

void clear_bonuses() {
  for (TBonus& b : world.bonuses) b.active = false;
  world.bonus_pending = false;
}
