// The two-player frames: one world half, drawn in one or two views.
#include "modes/two_player_frame.h"

#include <algorithm>

#include "bots/bots.h"
#include "level/script.h"
#include "menu/state.h"
#include "menu/text_entry.h"
#include "modes/frame_steps.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "net/snapshot.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "render/draw.h"
#include "render/frame.h"
#include "render/state.h"
#include "world/actions.h"
#include "world/controls.h"
#include "world/deaths.h"
#include "world/doors.h"
#include "world/events.h"
#include "world/items.h"
#include "world/physics.h"
#include "world/projectiles.h"
#include "world/state.h"
#include "world/session.h"
#include "platform/input.h"

namespace {

constexpr int FIRST_BOT = 3;  // players 1 and 2 are the humans

// To the results screen; the screen the game came from is noted once, so
// Esc and the frag limit in one frame do not make the results screen its
// own way back.
void end_match() {
  if (session.game_mode != MODE_TWO_PLAYERS) return;
  session.game_mode = MODE_MENU;
  menu.menu_return = menu.menu_screen;
  menu.menu_screen = "gameover";
}

void bots_step() {
  const int last = std::min(game.num_bots + FIRST_BOT - 1, MAX_ACTIVE_PLAYERS);
  for (int p = FIRST_BOT; p <= last; ++p) {
    world.players[p].name = "AIVK " + std::to_string(p - FIRST_BOT + 1);
    world.slot_active[p] = true;
    bot_step(p, FIRST_BOT, last);
  }
}

// Each living player's turn: the death check, then the move even when it
// has just killed him; dead players' cool-downs stand still.
void players_step() {
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    TPlayer& pl = world.players[p];
    if (!pl.alive) continue;
    check_player_death(p);
    move_player(p);
    if (pl.shot_sound) {
      mark_player_event(p, EV_SHOT);
      pl.shot_sound = false;
    }
    if (pl.cooldown > 0) --pl.cooldown;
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
  world.view_player = me;
  render.show_scoreboard = input.keys[VK_OEM_3];
  run_map_script();

  quit_key_step();
  if (input.keys[VK_ESCAPE]) {
    map_surface.fill(0);
    end_match();
  }
  const int limit = frag_limits[std::clamp(session.frag_limit_index, 1, 6)];
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
    if (world.slot_active[p] && world.players[p].frags >= limit) end_match();

  if (++world.frame_count >= FRAME_COUNT_WRAP) world.frame_count = 0;
  bots_step();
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
  if (game.replay_recording) {
    static std::string frame;
    pack_world_snapshot(me, true, frame);
    write_replay_frame(frame);
  }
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
