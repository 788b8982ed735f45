// The two-player frames: one world half, drawn in one or two views.
#include "modes/two_player_frame.h"

#include "modes/controls.h"
#include "modes/frame_steps.h"
#include "modes/script.h"
#include "modes/state.h"
#include "net/snapshot.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/input.h"
#include "render/draw.h"
#include "render/frame.h"
#include "world/actions.h"
#include "world/deaths.h"
#include "world/doors.h"
#include "world/items.h"
#include "world/physics.h"
#include "world/projectiles.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr int FIRST_BOT = 3;  // players 1 and 2 are the humans

// Each living player's turn: the death check, then the move even when it
// has just killed him; dead players' cool-downs stand still.
void players_step() {
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    if (!world.players[p].alive) continue;
    check_player_death(p);
    move_player(p);
    shot_sound(p);
    count_down_cooldown(p);
  }
}

void draw_half(FrameKind kind) {
  if (!display_can_draw()) return;
  chat_repeat_step();
  draw_frame(kind);
}

}  // namespace

void two_player_world_half() {
  const int me = world.local_player;
  view_local_player(false);
  scoreboard_step();
  run_map_script();

  quit_key_step();
  // Esc blacks the map out; Esc and the frag limit then end the game once,
  // so the results screen does not become its own way back. The frame runs
  // to its end and keeps a recording open.
  const bool esc = input.keys[VK_ESCAPE];
  if (esc) map_surface.fill(0);
  if ((esc || frag_limit_reached(MAX_ACTIVE_PLAYERS, true)) && session.game_mode == MODE_TWO_PLAYERS) show_results();

  if (++world.frame_count >= FRAME_COUNT_WRAP) world.frame_count = 0;
  bots_step(FIRST_BOT);
  read_keyboard_players_input();
  inputs_to_actions(me);
  inputs_to_actions(3 - me);
  respawn_on_fire();
  fire_inputs_and_respawn();
  players_step();

  update_items();
  update_doors_and_buttons();
  update_projectiles();
  collect_world_view();
  pack_world_snapshot(me, false, game.own_snapshot);
  record_replay_frame(me);
}

void timer_run_two_split() {
  two_player_world_half();
  drain_world_outbox();
  draw_half(FrameKind::two_split);
}

void timer_run_two() {
  two_player_world_half();
  drain_world_outbox();
  draw_half(FrameKind::two_shared);
}
