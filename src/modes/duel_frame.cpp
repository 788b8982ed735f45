/*
 * Runs one frame of a two-player match as seen from slot me, the other player being 3 - me. Input
 * becomes actions and a latched fire request, players and projectiles are stepped, and on a send
 * frame duel_send_step fires, packs the state and carries out the events it packed. The outbox is
 * drained even when nothing can be drawn, so results do not pile up.
 */
#include "modes/duel_frame.h"

#include <algorithm>

#include "modes/controls.h"
#include "modes/frame_steps.h"
#include "modes/script.h"
#include "modes/state.h"
#include "net/client_state.h"
#include "net/duel_events.h"
#include "net/match.h"
#include "net/netduel_state.h"
#include "net/senders.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/input.h"
#include "render/frame.h"
#include "world/actions.h"
#include "world/duel_fire.h"
#include "world/duel_rules.h"
#include "world/events.h"
#include "world/items.h"
#include "world/physics.h"
#include "world/projectiles.h"
#include "world/state.h"
#include "world/weapons.h"

void duel_send_step() {
  const int me = world.local_player, o = 3 - me;
  TPlayer& pl = world.players[me];
  if (world.outbox.duel_fire_request) {
    const int w = std::clamp(pl.weapon, 0, NUM_WEAPONS - 1);
    if (pl.ammo[weapon_ammo_type[w]] < weapon_ammo_cost[w]) {
      mark_player_event(me, EV_NO_AMMO);
    } else if (pl.cooldown == 0) {
      fire_weapon_logged(me);
      // The shot sounds of this frame are already done, so the flag waits for shot_sound in the
      // next one.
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
  // Both players count, the one that has left too.
  if (frag_limit_reached(2, false)) input.keys[VK_ESCAPE] = true;
  // A state carries 31 events: the rest wait for the next one.
  const int rest = std::max(world.outbox.duel_event_count - packed, 0);
  // The queue counts from 1: with 40 events and 31 packed, entries 32 to 40 move to 1 to 9.
  std::copy(world.outbox.duel_events + packed + 1, world.outbox.duel_events + packed + 1 + rest,
            world.outbox.duel_events + 1);
  world.outbox.duel_event_count = rest;
  // Dropped even if the cool-down held the shot back; holding fire raises it again.
  world.outbox.duel_fire_request = false;
}

void duel_world_half() {
  const int me = world.local_player;
  if (me != 1 && me != 2) return;
  const int o = 3 - me;
  view_local_player(false);
  scoreboard_step(me);
  run_map_script();
  quit_key_step();
  chat_step(false, 0);
  // The send step raises Esc for the frag limit later in the frame, so that end is acted on here
  // one frame on. The steps below still run after it.
  if (input.keys[VK_ESCAPE]) end_match({.leaver = me, .leave_play = true});
  if (++world.frame_count >= FRAME_COUNT_WRAP) world.frame_count = 0;
  read_mouse_player_input(me);
  if (world.player_inputs[me][IN_NEXT_WEAPON]) player_action(me, ACT_NEXT_WEAPON);
  inputs_to_actions(me);
  inputs_to_actions(o);
  if (world.player_inputs[me][IN_FIRE]) {
    if (!world.players[me].alive) {
      // Queued once however long fire is held, or waiting for a send would fill the queue with
      // respawns.
      if (!duel_event_queued(DUEL_RESPAWN)) queue_duel_event(DUEL_RESPAWN, 0, 0, 0);
    } else {
      world.outbox.duel_fire_request = true;
    }
  }
  check_player_death_duel(me);
  if (world.players[me].alive) move_player(me);
  if (world.players[o].alive) move_player(o);
  for (int p : {me, o})
    if (world.players[p].alive) shot_sound(p);
  for (int p : {me, o}) count_down_cooldown(p);
  update_items_duel();
  update_doors_duel();
  update_projectiles_duel();
  collect_world_view();
  if (net_send_frame()) duel_send_step();
  record_replay_frame(me);
}

void timer_run_duel() {
  duel_world_half();
  drain_world_outbox();
  if (!display_can_draw()) return;
  chat_repeat_step();
  draw_frame(FrameKind::duel);
}
