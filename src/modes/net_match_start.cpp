// The network match's starts: hosting, joining and the join's wait.
#include "bots/state.h"
#include "modes/net_match.h"

#include <exception>
#include <memory>
#include <optional>

#include "level/state.h"
#include "modes/commands.h"
#include "modes/hooks.h"
#include "modes/prepare.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "net/bnet.h"
#include "net/hooks.h"
#include "net/match.h"
#include "net/messages.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "net/transport_state.h"
#include "platform/host_lookup.h"
#include "platform/input.h"
#include "platform/udp_socket.h"
#include "render/messages.h"
#include "render/state.h"
#include "world/lifecycle.h"
#include "world/map_entry.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr int JOIN_WAIT_LIMIT = 5000 / 22;
constexpr int JOIN_REFUSAL_GRACE = 1000 / 22;
const char* const JOIN_NAME_TAKEN = "Name taken: change it under Game setup";
const char* const JOIN_SERVER_FULL = "Server full";
const char* const JOIN_NO_ANSWER = "No answer";
const char* const JOIN_NO_SUCH_HOST = "Address not found";

// Why the host refused us, from the slots it named; null while it is not clear.
const char* join_refusal() {
  if (netmatch.join_slot != 0 || netmatch.join_named_frame < 0) return nullptr;
  if (netmatch.join_wait_frames - netmatch.join_named_frame < JOIN_REFUSAL_GRACE) return nullptr;
  int named = 0;
  for (int k = 1; k <= MAX_ACTIVE_PLAYERS; ++k) {
    if (!(netmatch.join_named_slots & (1u << k))) continue;
    ++named;
    if (world.players[k].name == *net_hooks.own_nick) return JOIN_NAME_TAKEN;
  }
  return named == MAX_ACTIVE_PLAYERS ? JOIN_SERVER_FULL : nullptr;
}

// The host's messages are told by their source address: it is kept dotted.
void ask_host_for_a_slot(const std::string& dotted) {
  world.players[1].address = dotted;
  send_join_request(name_with_skin(*net_hooks.own_nick, world.players[1].skin));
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
  if (reason) net_hooks.notice(reason);
}

}  // namespace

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
  if (const char* reason = join_refusal())
    end_join(reason);
  else if (netmatch.join_wait_frames > JOIN_WAIT_LIMIT)
    end_join(JOIN_NO_ANSWER);
}

void cancel_join() {
  if (join_waiting()) end_join(nullptr);
}

void start_network_match(const MapData& map) {
  clear_messages();
  session.menu_active = false;
  mode_hooks.clear_edit_focus();
  world.sheep_mode = false;
  try {
    netmatch.send_interval = static_cast<uint8_t>(netmatch.net_profile);
    mode_hooks.show_local_address(get_local_ip());
  } catch (const std::exception&) {
    input.keys[VK_ESCAPE] = true;
    return;
  }
  start_round(map, session.map_file_name, true);
  level.map_respawn_flag = true;
}

void create_server() {
  // A map that cannot be opened starts nothing: the screen stays and says why.
  MapData map;
  if (!check_start_map(session.map_file_name, maps_from_sheep_folder(), map)) return;
  world.players[1].name = *net_hooks.own_nick;
  // A new match has no clients, and this machine no host: a machine that was
  // our host in an earlier match must not get slot 1 back by its address.
  world.players[1].address.clear();
  for (int k = 2; k <= MAX_ACTIVE_PLAYERS; ++k) {
    world.slot_active[k] = false;
    netmatch.client_input_age[k] = -1;
  }
  bots.num_bots = 0;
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
  if (!check_start_map(session.map_file_name, maps_from_sheep_folder(), map)) {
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
  bots.num_bots = 0;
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
  mode_hooks.clear_notice();  // the last join's reason
  netmatch.join_lookup.reset();
  world.players[1].address.clear();
  world.local_player = 2;
  // A host name is looked up off the frame; the wait (Esc, its time limit) covers the lookup.
  const std::string typed = mode_hooks.join_host();
  if (is_dotted_ipv4(typed))
    ask_host_for_a_slot(typed);
  else
    netmatch.join_lookup = std::make_shared<BackgroundTask<std::string>>(resolve_in_background(typed));
}