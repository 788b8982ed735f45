// The sheep-mode frame: the single game's skeleton with player 1 alone, the
// power-up timers, regeneration and the bonus choice.
#include "modes/sheep_frame.h"

#include <algorithm>

#include "level/state.h"
#include "modes/controls.h"
#include "modes/frame_steps.h"
#include "modes/script.h"
#include "modes/sheep_bonus.h"
#include "modes/state.h"
#include "net/snapshot.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/input.h"
#include "render/draw.h"
#include "render/frame.h"
#include "render/state.h"
#include "render/text.h"
#include "world/actions.h"
#include "world/deaths.h"
#include "world/doors.h"
#include "world/events.h"
#include "world/flags.h"
#include "world/items.h"
#include "world/lifecycle.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/projectiles.h"
#include "world/session.h"
#include "world/sheep.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

// Index into the ammo array and the ceiling for regeneration. An amount already at or above 50 is
// left as it is.
constexpr int RAIL_AMMO = 5, RAIL_AMMO_MOST = 50;

void count_down(int& t) {
  if (t > 0) --t;
}

// Back to the sheep screen without a result; the rest of the frame still
// runs but shows nothing (the menu is up, so no flip).
void leave_to_menu() {
  end_match({.leave_play = true, .stop_replay = false, .results = false, .back = "sheep"});
  session.local_game_started = false;
}

// Player 1 enters play by pressing fire, whatever the map says; his death
// ends the game, so there is no respawn after it.
void enter_on_fire() {
  // Needs this frame's mouse input already read, and must come before inputs_to_actions and
  // fire_inputs_and_respawn, so the respawn input set here is in place when they run.
  if (world.players[1].alive || !world.player_inputs[1][IN_FIRE]) return;
  place_at_random_spawn(1);
  hold_out_of_play(1);
  world.player_inputs[1][IN_RESPAWN] = true;
}

void regenerate() {
  TPlayer& p1 = world.players[1];
  // The clamp keeps the level within the range the period formula covers: level 11 would give 13 -
  // 14 = -1.
  const int life = std::clamp(world.upgrade_levels[UP_LIFE_REGEN], 0, 10);
  // The period is tested before the modulo, so level 0 never divides by zero. Level 4 gives 1
  // point every 8 frames, level 5 gives 2 points every 11.
  if (int period = life_regeneration_period(life); period > 0 && world.frame_count % period == 0)
    p1.health = std::min(p1.health + (life > 4 ? 2 : 1), 100);
  const int ammo = std::clamp(world.upgrade_levels[UP_AMMO_REGEN], 0, 10);
  if (int period = ammo_regeneration_period(ammo);
      period > 0 && world.frame_count % period == 0 && p1.ammo[RAIL_AMMO] < RAIL_AMMO_MOST)
    p1.ammo[RAIL_AMMO] = add_saturated(p1.ammo[RAIL_AMMO], 1);
}

}  // namespace

int life_regeneration_period(int upgrade_level) {
  if (upgrade_level <= 0) return 0;
  // Levels 1..4 give 44, 32, 20, 8 frames and levels 5..10 give 11, 9, 7, 5, 3, 1. The step up
  // from 8 to 11 goes with the doubled gain in regenerate.
  return upgrade_level <= 4 ? 56 - 12 * upgrade_level : 13 - 2 * (upgrade_level - 4);
}

int ammo_regeneration_period(int upgrade_level) {
  if (upgrade_level <= 0) return 0;
  // Levels 1..4 give 156, 110, 64, 18 and levels 5..9 give 15 down to 3. Level 10 computes to 0,
  // which regenerate would take as no regeneration, so the floor of 1 makes it a gain every frame.
  return std::max(upgrade_level <= 4 ? 202 - 46 * upgrade_level : 18 - 3 * (upgrade_level - 4), 1);
}

void draw_bonus_overlay() {
  Surface& screen = back_buffer();
  const int cx = render.camera_x, cy = render.camera_y;
  copy_rect(screen, 0, 0, map_surface, {cx, cy, cx + SCREEN_W, cy + SCREEN_H}, false);
  Canvas& c = screen.canvas();
  c.pen_color = rgb(30, 30, 30);
  // Darkens every second row only, so the level shows through between the lines.
  for (int i = 0; i < SCREEN_H; i += 2) c.line(0, i, SCREEN_W - 1, i);
  draw_text(230, 60, 1, "Choose bonus");
  draw_bonus_choices();
  draw_picture(Target::screen, "cursor", 0, input.mouse_x, input.mouse_y + 20);
  display_flip();
}

bool sheep_frame_world_half() {
  count_down(world.jango_timer);
  count_down(world.undead_timer);
  world.slot_active[1] = true;
  // Leaves before the script, the input and frame_count, so the world stands still while the
  // choice is open; the two timers above have already counted.
  if (world.bonus_pending) return false;

  const int me = world.local_player;
  view_local_player(true);
  run_map_script();
  quit_key_step();
  if (input.keys[VK_ESCAPE]) leave_to_menu();
  scoreboard_step(me);

  if (game.match_running) {
    // Wraps below the int maximum, so the increment cannot overflow.
    if (++world.frame_count >= FRAME_COUNT_WRAP) world.frame_count = 0;
    read_mouse_player_input(me);
    enter_on_fire();
    inputs_to_actions(me);
    check_player_death(1);  // in this mode a death ends the game
    fire_inputs_and_respawn();
    if (world.players[1].alive) move_player(1);
  }
  regenerate();
  cap_ammo(1);

  update_team_flags();
  update_projectiles();
  update_sheep();
  update_bonuses();
  collect_world_view();
  pack_world_snapshot(1, false, game.own_snapshot);
  if (me == 1) update_items();
  update_doors_and_buttons();
  shot_sounds_and_cooldowns();
  return true;
}

void timer_run_sheep() {
  const bool drawn = sheep_frame_world_half();
  drain_world_outbox();
  if (!drawn) {
    // Ends with its own page flip, so draw_frame must not follow it.
    draw_bonus_overlay();
    return;
  }
  if (display_can_draw()) draw_frame(FrameKind::sheep);
}
