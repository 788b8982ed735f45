#include "modes/duel_frame.h"
#include "modes/frame_steps.h"

#include <algorithm>

#include "app/state.h"
#include "level/script.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "net/client_state.h"
#include "net/duel_events.h"
#include "net/messages.h"
#include "net/senders.h"
#include "net/snapshot.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/text.h"
#include "render/draw.h"
#include "render/frame.h"
#include "render/messages.h"
#include "render/state.h"
#include "world/actions.h"
#include "world/controls.h"
#include "world/duel_fire.h"
#include "world/duel_rules.h"
#include "world/events.h"
#include "world/items.h"
#include "world/physics.h"
#include "world/projectiles.h"
#include "world/state.h"
#include "world/weapons.h"
#include "world/session.h"
#include "platform/input.h"

namespace {

void chat_step() {
  if (!render.chat_active && input.keys[static_cast<unsigned char>('T')]) {
    render.chat_text.clear();
    render.chat_active = true;
    game.chat_last_char = ' ';
  }
  if (input.keys[VK_RETURN] && render.chat_active) {
    render.chat_active = false;
    send_game_message(ge_chat, render.chat_text, 0, 0, 0, 0, 0);
    if (world.local_player == 1)
      add_message(short_string(world.players[1].name + ": " + render.chat_text));
  }
}

void leave_step(int me) {
  if (!input.keys[VK_ESCAPE]) return;
  // Released here: the frag limit raises it and no key-up would clear it.
  input.keys[VK_ESCAPE] = false;
  map_surface.fill(0);
  world.duel_active = false;
  send_game_message(ge_leave, "", me, 0, 0, 0, 0);
  netmatch.net_active = false;
  session.menu_active = true;
  if (replay_is_playing() || replay_is_recording()) game_command("save replay stop", "");
  session.game_mode = MODE_MENU;
  menu.menu_return = menu.menu_screen;
  menu.menu_screen = "gameover";
}

bool send_frame() { return world.frame_count % std::max<int>(netmatch.send_interval, 1) == 0; }

void chat_repeat_step() {
  if (menu.chat_repeat_timer > 0) --menu.chat_repeat_timer;
  if (menu.chat_repeat_timer == 0) {
    game.chat_last_char = '`';
    menu.chat_repeat_timer = -1;
  }
}

}  // namespace

void duel_send_step() {
  const int me = world.local_player, o = 3 - me;
  TPlayer& pl = world.players[me];
  if (world.outbox.duel_fire_request) {
    const int w = std::clamp(pl.weapon, 0, NUM_WEAPONS - 1);
    if (pl.ammo[weapon_ammo_type[w]] < weapon_ammo_cost[w]) {
      mark_player_event(me, EV_NO_AMMO);
    } else if (pl.cooldown == 0) {
      fire_weapon_logged(me);
      if (w != W_CHAINGUN && w != W_HYPERBLASTER) pl.shot_sound = true;
    }
  }
  int packed = 0;
  send_duel_state(o, pack_duel_state(&packed));
  // Carried out here after the state that reports them was packed.
  for (int i = 1; i <= packed; ++i) {
    const TDuelEvent e = world.outbox.duel_events[i];
    apply_duel_event(me, e.code, e.index, e.a, e.b);
  }
  const int limit = frag_limits[std::clamp(session.frag_limit_index, 1, 6)];
  for (int p = 1; p <= 2; ++p)
    if (limit <= world.players[p].frags) input.keys[VK_ESCAPE] = true;
  // A state carries 31 events: the rest wait for the next one.
  const int rest = std::max(world.outbox.duel_event_count - packed, 0);
  std::copy(world.outbox.duel_events + packed + 1, world.outbox.duel_events + packed + 1 + rest, world.outbox.duel_events + 1);
  world.outbox.duel_event_count = rest;
  world.outbox.duel_fire_request = false;
}

void duel_world_half() {
  const int me = world.local_player;
  if (me != 1 && me != 2) return;
  const int o = 3 - me;
  world.view_player = me;
  render.show_scoreboard = input.keys[VK_OEM_3] || !world.players[me].alive;
  run_map_script();
  if (input.keys[VK_QUIT]) {
    app.frame_timer_enabled = false;
    session.quit_requested = true;
  }
  chat_step();
  leave_step(me);
  if (++world.frame_count >= FRAME_COUNT_WRAP) world.frame_count = 0;
  read_mouse_player_input(me);
  if (world.player_inputs[me][IN_NEXT_WEAPON]) player_action(me, ACT_NEXT_WEAPON);
  inputs_to_actions(me);
  inputs_to_actions(o);
  if (world.player_inputs[me][IN_FIRE]) {
    if (!world.players[me].alive) {
      if (!duel_event_queued(DUEL_RESPAWN)) queue_duel_event(DUEL_RESPAWN, 0, 0, 0);
    } else {
      world.outbox.duel_fire_request = true;
    }
  }
  check_player_death_duel(me);
  if (world.players[me].alive) move_player(me);
  if (world.players[o].alive) move_player(o);
  for (int p : {me, o}) {
    TPlayer& pl = world.players[p];
    if (pl.alive && pl.shot_sound) {
      mark_player_event(p, EV_SHOT);
      pl.shot_sound = false;
    }
  }
  for (int p : {me, o})
    if (world.players[p].cooldown > 0) --world.players[p].cooldown;
  update_items_duel();
  update_doors_duel();
  update_projectiles_duel();
  collect_world_view();
  if (send_frame()) duel_send_step();
  if (replay_is_recording()) {
    static std::string frame;
    pack_world_snapshot(me, true, frame);
    write_replay_frame(frame);
  }
}

void timer_run_duel() {
  duel_world_half();
  drain_world_outbox();
  if (!display_can_draw()) return;
  chat_repeat_step();
  draw_frame(FrameKind::duel);
}
