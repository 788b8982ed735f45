// The single-game frame: one human against the bots, and replay playback.
#include "modes/single_frame.h"

#include <algorithm>

#include "bots/bots.h"
#include "world/sheep.h"
#include "level/script.h"
#include "level/state.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "modes/frame_steps.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "net/senders.h"
#include "net/snapshot.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/text.h"
#include "render/draw.h"
#include "render/effects.h"
#include "world/debris.h"
#include "render/frame.h"
#include "render/messages.h"
#include "render/state.h"
#include "world/actions.h"
#include "world/controls.h"
#include "world/deaths.h"
#include "world/doors.h"
#include "world/events.h"
#include "world/flags.h"
#include "world/items.h"
#include "world/lifecycle.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/projectiles.h"
#include "world/state.h"
#include "world/session.h"
#include "platform/input.h"

namespace {

// Esc, the frag limit or the end of a replay: back to the results screen.
void end_match() {
  if (game.replay_playing || game.replay_recording) game_command("save replay stop", "");
  map_surface.fill(0);
  session.game_mode = MODE_MENU;
  menu.menu_return = menu.menu_screen;
  menu.menu_screen = "gameover";
}

void chat_step() {
  if (input.keys[static_cast<unsigned char>('T')] && !render.chat_active) {
    render.chat_text.clear();
    render.chat_active = true;
    game.chat_last_char = ' ';
  }
  if (input.keys[VK_RETURN] && render.chat_active) {
    render.chat_active = false;
    send_game_message(1, render.chat_text, world.local_player, 0, 0, 0, 0);
    if (world.local_player == 1)
      add_message(short_string(world.players[1].name + ": " + render.chat_text));
  }
}

void bots_step() {
  int last = std::min(game.num_bots + 1, MAX_ACTIVE_PLAYERS);
  for (int p = 2; p <= last; ++p) {
    world.players[p].name = "AIVK " + std::to_string(p - 1);
    world.slot_active[p] = true;
    bot_step(p, 2, last);
  }
}

void cap_ammo() {
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
    for (int k = 1; k < NUM_AMMO; ++k) world.players[p].ammo[k] = std::min(world.players[p].ammo[k], max_ammo[k]);
}

// The damage code that bleeds in a live game does not run during playback.
void replay_blood() {
  int l = world.local_player;
  if (l < 1 || l > EVENT_LISTENERS) return;
  for (int k = 1; k <= EVENT_LISTENERS; ++k) {
    if (!world.player_event_flags[l][k][EV_PAIN] && !world.player_event_flags[l][k][EV_DEATH]) continue;
    const TPlayer& pl = world.players[k];
    for (int i = 0; i < 40; ++i)
      spawn_blood_particle(pl.facing, pl.x + random_int(10) - 5, pl.y - random_int(9) - 10);
  }
}

}  // namespace

bool single_frame_world_half() {
  if (game.replay_playing) world.local_player = game.replay_player;
  int& me = world.local_player;
  world.view_player = me;
  if (me >= 1 && me <= EVENT_LISTENERS) world.effect_lists[me].count = 0;

  run_map_script();

  quit_key_step();

  // A replay plays to its end whatever the limit is now.
  if (!game.replay_playing) {
    int limit = frag_limits[std::clamp(session.frag_limit_index, 1, 6)];
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
      if (world.slot_active[p] && world.players[p].frags >= limit) input.keys[VK_ESCAPE] = true;
  }
  if (input.keys[VK_ESCAPE]) {
    end_match();
    return false;
  }

  render.show_scoreboard = input.keys[VK_OEM_3] || !world.players[me].alive;
  chat_step();
  if (++world.frame_count >= FRAME_COUNT_WRAP) world.frame_count = 0;

  read_mouse_player_input(me);
  world.player_inputs[me][IN_RESPAWN] = false;
  respawn_on_fire();
  if (!game.replay_playing) bots_step();
  inputs_to_actions(me);
  if (me == 1) {
    fire_inputs_and_respawn();
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) check_player_death(p);
  }
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
    if (world.players[p].alive) move_player(p);
  cap_ammo();
  update_team_flags();
  update_sheep();
  update_bonuses();
  if (me == 1) update_items();
  update_doors_and_buttons();
  shot_sounds_and_cooldowns();

  if (me == 1) {
    update_projectiles();
    collect_world_view();
    pack_world_snapshot(1, false, game.own_snapshot);
  }
  if (game.replay_playing && read_replay_frame(game.own_snapshot) == ReplayRead::frame)
    unpack_world_snapshot(game.own_snapshot, 0, game.replay_playing);
  if (game.replay_recording) {
    static std::string frame;
    pack_world_snapshot(1, true, frame);
    write_replay_frame(frame);
  }
  // A network host's last snapshot is not applied here: in this mode the
  // player number is not 1 only while a client's replay plays, and the
  // recorded frame is the truth then.
  return true;
}

void timer_run() {
  const bool drawn = single_frame_world_half();
  drain_world_outbox();
  if (!drawn) return;
  if (!display_can_draw()) return;
  if (game.replay_playing) replay_blood();
  draw_frame(FrameKind::single);
}
