/*
 * Sets a duel up in two parts: start_duel installs the level and the mode, and init_duel_state
 * clears the event queue, starts the recording and spawns both players. The recording needs the
 * level first, as its header takes the loaded map's name and checksum.
 */
#include "modes/duel_start.h"

#include "bots/state.h"
#include "modes/commands.h"
#include "modes/net_match.h"
#include "modes/prepare.h"
#include "modes/state.h"
#include "net/duel_events.h"
#include "net/match.h"
#include "net/netmatch_state.h"
#include "world/session.h"
#include "world/state.h"

void start_duel(const MapData& map) {
  bots.num_bots = 0;
  session.numofbots = 0;
  start_network_match(map);
  netmatch.net_active = false;  // the match frame's senders are not used
  world.duel_active = true;
  prepare_level();
  session.menu_active = false;
  session.game_mode = MODE_DUEL;
}

void init_duel_state() {
  world.outbox.duel_event_count = 0;
  world.outbox.duel_fire_request = false;
  world.duel_active = true;
  // Other speeds keep the interval already set.
  if (session.game_speed == 0) netmatch.send_interval = 2;
  if (session.game_speed == 1) netmatch.send_interval = 3;
  world.slot_active[1] = true;
  world.slot_active[2] = true;
  game_command("save replay go", "");
  const int me = world.local_player;
  apply_duel_event(me, DUEL_RESPAWN, 0, 0, 0);
  apply_duel_event(3 - me, DUEL_RESPAWN, 0, 0, 0);
}
