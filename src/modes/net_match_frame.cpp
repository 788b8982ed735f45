// The network match's frame: the host runs the world for everybody, a
// client its own input and what the host sends.
#include "modes/net_match.h"

#include "modes/controls.h"
#include "modes/frame_steps.h"
#include "modes/script.h"
#include "modes/state.h"
#include "net/bnet.h"
#include "net/client_state.h"
#include "net/match.h"
#include "net/messages.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "net/snapshot.h"
#include "net/transport_state.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/text.h"
#include "render/frame.h"
#include "render/messages.h"
#include "world/actions.h"
#include "world/deaths.h"
#include "world/doors.h"
#include "world/flags.h"
#include "world/items.h"
#include "world/physics.h"
#include "world/projectiles.h"
#include "world/state.h"

namespace {

void respawn_on_fire(int me) {
  if (world.players[me].alive || !world.player_inputs[me][IN_FIRE]) return;
  place_at_random_spawn(me);
  if (me == 1) return;
  // The host brings the player back when "born" arrives.
  hold_out_of_play(me);
  netmatch.born_pending = true;
}

void client_time_out(int k) {
  netmatch.client_input_age[k] = -1;
  // Snapshots still waiting for the vanished machine's acknowledgement go too.
  if (transport.bnet && !world.players[k].address.empty()) transport.bnet->purge(world.players[k].address);
  world.players[k].address.clear();
  add_message(short_string(w1251("Игрок ") + world.players[k].name + w1251(" вылетел по таймауту")));
  world.slot_active[k] = false;
  world.players[k].health = 0;
  // The others drop the player as for a leave; the slot is out already, so
  // the vanished machine is not among the recipients.
  send_game_message(ge_leave, "", k, 0, 0, 0, 0);
}

// Host: every client's last state, moved on by its age.
void apply_client_states() {
  for (int k = 2; k <= MAX_ACTIVE_PLAYERS; ++k) {
    int& age = netmatch.client_input_age[k];
    if (age < 0) continue;
    unpack_client_state(netmatch.client_packed_state[k], age, k);
    if (++age > NET_SILENCE_LIMIT) client_time_out(k);
  }
}

void send_client_step(int me) {
  if (net_send_frame()) {
    send_client_state(pack_client_state());
    if (netmatch.born_pending) {
      send_client_command("born");
      netmatch.born_pending = false;
    }
  }
  if (world.player_inputs[me][IN_FIRE]) send_client_command("f");
}

void match_steps(int me, bool host) {
  if (++world.frame_count >= FRAME_COUNT_WRAP) world.frame_count = 0;
  read_mouse_player_input(me);
  world.player_inputs[me][IN_RESPAWN] = false;
  respawn_on_fire(me);
  if (host)
    apply_client_states();
  else
    send_client_step(me);
  inputs_to_actions(me);
  if (host) {
    fire_inputs_and_respawn();
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) check_player_death(p);
    move_player(1);
  } else if (world.players[me].alive) {
    move_player(me);
  }
}

void rule_steps(bool host) {
  cap_ammo(MAX_ACTIVE_PLAYERS);
  update_team_flags();
  if (host) update_items();
  update_doors_and_buttons();
  shot_sounds_and_cooldowns();
}

void snapshot_steps(bool host) {
  if (host) {
    update_projectiles();
    collect_world_view();
    for (int k = 2; k <= MAX_ACTIVE_PLAYERS; ++k)
      if (world.slot_active[k]) pack_world_snapshot(k, false, netmatch.client_snapshots[k]);
    if (net_send_frame())
      for (int k = 2; k <= MAX_ACTIVE_PLAYERS; ++k)
        if (world.slot_active[k]) send_snapshot_to_client(netmatch.client_snapshots[k], k);
  } else if (netmatch.snapshot_age >= 0) {
    unpack_world_snapshot(netmatch.received_snapshot, netmatch.snapshot_age, game.replay_playing);
    if (++netmatch.snapshot_age > NET_SILENCE_LIMIT) input.keys[VK_ESCAPE] = true;  // the host is gone
  }
  record_replay_frame(world.local_player);
}

}  // namespace

void net_match_world_half() {
  const int me = world.local_player;
  if (me < 1 || me > MAX_ACTIVE_PLAYERS) return;
  const bool host = me == 1;
  view_local_player(true);
  scoreboard_step(me);
  run_map_script();
  quit_key_step();
  chat_step(true, 0);
  if (input.keys[VK_ESCAPE] && netmatch.net_active)
    end_match({.leaver = world.local_player, .leave_play = true, .back = "multi"});
  if (game.match_running) match_steps(me, host);
  // The deaths are reported before the snapshots go out.
  drain_world_outbox();
  rule_steps(host);
  snapshot_steps(host);
  drain_world_outbox();
}

void timer_run_mult() {
  net_match_world_half();
  if (!display_can_draw()) return;
  const int me = world.local_player;
  if (me < 1 || me > MAX_ACTIVE_PLAYERS) return;
  // A client gets no blood from the host's damage code: the snapshot's pain
  // and death events make it here.
  if (me != 1) event_blood(me, true);
  chat_repeat_step();
  draw_frame(FrameKind::net_match);
}
