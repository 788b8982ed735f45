#include "net/match.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "app/state.h"
#include "level/map_file.h"
#include "level/prepare.h"
#include "level/script.h"
#include "level/state.h"
#include "menu/screens.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "modes/frame_steps.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "net/bnet.h"
#include "net/client_state.h"
#include "net/messages.h"
#include "net/senders.h"
#include "net/snapshot.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/host_lookup.h"
#include "platform/text.h"
#include "platform/udp_socket.h"
#include "render/draw.h"
#include "render/effects.h"
#include "world/debris.h"
#include "render/frame.h"
#include "render/world_events.h"
#include "sound/sound.h"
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

constexpr int VK_CHAT = 84;  // "T"

void chat_step() {
  if (!render.chat_active && input.keys[VK_CHAT]) {
    render.chat_text.clear();
    render.chat_active = true;
    game.chat_last_char = ' ';
  }
  if (input.keys[VK_RETURN] && render.chat_active) {
    render.chat_active = false;
    const std::string line = short_string(world.players[world.local_player].name + ": " + render.chat_text);
    send_game_message(ge_chat, line, 0, 0, 0, 0, 0);
    if (world.local_player == 1) add_message(line);
  }
}

void leave_step() {
  if (!input.keys[VK_ESCAPE] || !netmatch.net_active) return;
  map_surface.fill(0);
  input.keys[VK_ESCAPE] = false;
  send_game_message(ge_leave, "", world.local_player, 0, 0, 0, 0);
  netmatch.net_active = false;
  world.duel_active = false;
  session.menu_active = true;
  if (replay_is_recording()) game_command("save replay stop", "");
  session.game_mode = MODE_MENU;
  menu.menu_screen = "gameover";
  menu.menu_return = "multi";
}

void respawn_on_fire(int me) {
  TPlayer& pl = world.players[me];
  TPlayerInput& in = world.player_inputs[me];
  if (pl.alive || !in[IN_FIRE]) return;
  in[IN_FIRE] = false;
  respawn_player(me, random_int(level.spawn_count) + 1);
  if (me == 1) return;
  // The host brings the player back when "born" arrives.
  pl.alive = false;
  pl.health = 0;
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

// What the rules raised: messages, sounds, the kill reports to the clients.
void drain_rules_outbox() {
  show_world_events();
  play_world_sounds();
  send_kill_reports();
}

void match_steps(int me, bool host) {
  if (++world.frame_count >= FRAME_COUNT_WRAP) world.frame_count = 0;
  read_mouse_player_input(me);
  world.player_inputs[me][IN_RESPAWN] = false;
  respawn_on_fire(me);
  if (host) apply_client_states();
  else send_client_step(me);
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
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
    for (int k = 1; k < NUM_AMMO; ++k) world.players[p].ammo[k] = std::min(world.players[p].ammo[k], max_ammo[k]);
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
  if (replay_is_recording()) {
    static std::string frame;
    pack_world_snapshot(world.local_player, true, frame);
    write_replay_frame(frame);
  }
}

// A client gets no blood from the host's damage code: the snapshot's pain
// and death events make it here.
void client_blood(int me) {
  for (int p = 1; p <= EVENT_LISTENERS; ++p) {
    const bool pain = world.player_event_flags[me][p][EV_PAIN];
    const bool death = world.player_event_flags[me][p][EV_DEATH];
    if (death) spawn_gibs(world.players[p].x, world.players[p].y);
    if (!pain && !death) continue;
    const TPlayer& pl = world.players[p];
    for (int i = 0; i < 40; ++i)
      spawn_blood_particle(pl.facing, pl.x + random_int(10) - 5, pl.y - random_int(9) - 10);
  }
}

// Frames a join waits for the host: its first snapshot, or its word that
// the join is refused (the names of the slots in play without a seat for
// us, given a moment for a late join event or snapshot to overtake them).
constexpr int JOIN_WAIT_LIMIT = 5000 / 22;
constexpr int JOIN_REFUSAL_GRACE = 1000 / 22;
const char* const JOIN_NAME_TAKEN = "Name taken: change it under Game setup";
const char* const JOIN_SERVER_FULL = "Server full";
const char* const JOIN_NO_ANSWER = "No answer";
const char* const JOIN_NO_SUCH_HOST = "Address not found";

bool has_queued_to(const std::string& address) {
  for (int i = 0; i < transport.bnet->queue_length(); ++i)
    if (transport.bnet->slot(i).host == address) return true;
  return false;
}

// Why the host refused us, from the slots it named; null while it is not clear.
const char* join_refusal() {
  if (netmatch.join_slot != 0 || netmatch.join_named_frame < 0) return nullptr;
  if (netmatch.join_wait_frames - netmatch.join_named_frame < JOIN_REFUSAL_GRACE) return nullptr;
  int named = 0;
  for (int k = 1; k <= MAX_ACTIVE_PLAYERS; ++k) {
    if (!(netmatch.join_named_slots & (1u << k))) continue;
    ++named;
    if (world.players[k].name == menu.edit_fields[3]) return JOIN_NAME_TAKEN;
  }
  return named == MAX_ACTIVE_PLAYERS ? JOIN_SERVER_FULL : nullptr;
}

// The host's messages are told by their source address: it is kept dotted.
void ask_host_for_a_slot(const std::string& dotted) {
  world.players[1].address = dotted;
  send_join_request(name_with_skin(menu.edit_fields[3], world.players[1].skin));
}

// Back to the LAN screen with the reason (none when the player called it off).
void end_join(const char* reason) {
  netmatch.join_lookup.reset();  // abandoned: its answer would come to a join that is over
  const std::string host = world.players[1].address;
  // A join request still being resent must not seat us after all.
  if (transport.bnet && !host.empty()) transport.bnet->purge(host);
  // A seat given already is handed back.
  if (netmatch.join_slot != 0) send_game_message(ge_leave, "", netmatch.join_slot, 0, 0, 0, 0);
  world.players[1].address.clear();
  world.local_player = 1;
  session.game_mode = MODE_MENU;
  session.menu_active = true;
  if (reason) menu_notice(reason);
}

}  // namespace

bool join_waiting() { return session.game_mode == MODE_NET_MATCH && !netmatch.net_started; }

void join_wait_step() {
  if (!join_waiting()) return;
  if (input.keys[VK_ESCAPE]) {
    input.keys[VK_ESCAPE] = false;
    end_join(nullptr);
    return;
  }
  ++netmatch.join_wait_frames;
  if (std::optional<std::string> dotted = netmatch.join_lookup ? netmatch.join_lookup->poll() : std::nullopt) {
    netmatch.join_lookup.reset();
    if (dotted->empty()) {
      end_join(JOIN_NO_SUCH_HOST);
      return;
    }
    ask_host_for_a_slot(*dotted);
  }
  if (const char* reason = join_refusal()) end_join(reason);
  else if (netmatch.join_wait_frames > JOIN_WAIT_LIMIT) end_join(JOIN_NO_ANSWER);
}

void cancel_join() {
  if (join_waiting()) end_join(nullptr);
}

void join_event_heard(int sub_code, int slot) {
  if (!join_waiting() || slot < 1 || slot > MAX_ACTIVE_PLAYERS) return;
  if (sub_code == ge_join) netmatch.join_slot = slot;
  if (sub_code != ge_name) return;
  netmatch.join_named_slots |= 1u << slot;
  if (netmatch.join_named_frame < 0) netmatch.join_named_frame = netmatch.join_wait_frames;
}

void answer_refused_join(const std::string& address) {
  // Once per unanswered refusal: a machine repeating its join cannot make
  // the host queue more for it.
  if (!transport.bnet || address.empty() || has_queued_to(address)) return;
  for (int k = 1; k <= MAX_ACTIVE_PLAYERS; ++k)
    if (world.slot_active[k]) send_name_event_to(address, k, world.players[k].name);
}

// A send interval of 0 would never come round: it counts as every frame.
bool net_send_frame() {
  const int interval = std::max<int>(netmatch.send_interval, 1);
  return world.frame_count % interval == 0;
}

void net_chat_repeat_step() {
  if (menu.chat_repeat_timer > 0) --menu.chat_repeat_timer;
  if (menu.chat_repeat_timer == 0) {
    game.chat_last_char = '`';
    menu.chat_repeat_timer = -1;
  }
}

void start_network_match(const MapData& map) {
  clear_messages();
  session.menu_active = false;
  menu.edit_focus = 0;
  world.sheep_mode = false;
  try {
    netmatch.send_interval = static_cast<uint8_t>(netmatch.net_profile);
    app.launcher_address = get_local_ip();
  } catch (const std::exception&) {
    input.keys[VK_ESCAPE] = true;
    return;
  }
  world.view_player = 1;
  render.current_view = 0;
  reset_round();
  clear_effect_pools();
  world.simulate_all = true;
  game.match_running = true;
  open_map_data(map, session.map_file_name);
  level.map_respawn_flag = true;
}

void create_server() {
  // A map that cannot be opened starts nothing: the screen stays and says why.
  MapData map;
  if (!check_start_map(session.map_file_name, map)) return;
  world.players[1].name = menu.edit_fields[3];
  // A new match has no clients, and this machine no host: a machine that was
  // our host in an earlier match must not get slot 1 back by its address.
  world.players[1].address.clear();
  for (int k = 2; k <= MAX_ACTIVE_PLAYERS; ++k) {
    world.slot_active[k] = false;
    netmatch.client_input_age[k] = -1;
  }
  game.num_bots = 0;
  world.local_player = 1;
  session.game_mode = MODE_NET_MATCH;
  netmatch.net_started = true;
  start_network_match(map);
  netmatch.net_active = true;
  prepare_level();
  session.menu_active = false;
  // Recorded once the level stands, so the header names the map in play.
  game_command("save replay go", "");
}

bool start_joined_match(int slot) {
  MapData map;
  if (!check_start_map(session.map_file_name, map)) {
    // The host's map cannot be played here: the host gets the seat back and
    // this machine is on its screen again, as before the join.
    netmatch.join_slot = slot;
    end_join(nullptr);
    return false;
  }
  start_network_match(map);
  prepare_level();
  netmatch.net_active = true;
  world.players[2].alive = false;
  // Recorded from the match's own map and slot: the replay's header names both.
  world.local_player = slot;
  if (!replay_is_recording()) game_command("save replay go", "");
  return true;
}

void join_server() {
  game.num_bots = 0;
  session.game_mode = MODE_NET_MATCH;
  session.menu_active = false;
  netmatch.net_started = false;
  // A snapshot of an earlier match must not be applied while this join waits.
  netmatch.snapshot_age = -1;
  netmatch.received_snapshot.clear();
  // The host names every slot in play: none of an earlier match stays listed.
  for (int k = 2; k <= MAX_ACTIVE_PLAYERS; ++k) world.slot_active[k] = false;
  netmatch.join_wait_frames = 0;
  netmatch.join_named_frame = -1;
  netmatch.join_slot = 0;
  netmatch.join_named_slots = 0;
  menu.menu_notice.clear();  // the last join's reason
  netmatch.join_lookup.reset();
  world.players[1].address.clear();
  world.local_player = 2;
  // A host name is looked up off the frame; the wait (Esc, its time limit) covers the lookup.
  const std::string& typed = menu.edit_fields[1];
  if (is_dotted_ipv4(typed)) ask_host_for_a_slot(typed);
  else netmatch.join_lookup = std::make_shared<BackgroundTask<std::string>>(resolve_in_background(typed));
}

void net_match_world_half() {
  const int me = world.local_player;
  if (me < 1 || me > MAX_ACTIVE_PLAYERS) return;
  const bool host = me == 1;
  world.view_player = me;
  world.effect_lists[me].count = 0;
  render.show_scoreboard = input.keys[VK_OEM_3] || !world.players[me].alive;
  run_map_script();
  quit_key_step();
  chat_step();
  leave_step();
  if (game.match_running) match_steps(me, host);
  // The deaths are reported before the snapshots go out.
  drain_rules_outbox();
  rule_steps(host);
  snapshot_steps(host);
  drain_rules_outbox();
}

void timer_run_mult() {
  net_match_world_half();
  if (!display_can_draw()) return;
  const int me = world.local_player;
  if (me < 1 || me > MAX_ACTIVE_PLAYERS) return;
  if (me != 1) client_blood(me);
  net_chat_repeat_step();
  draw_frame(FrameKind::net_match);
}
