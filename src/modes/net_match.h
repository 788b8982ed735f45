#pragma once
// The networked match on the local network: one host (slot 1) runs the
// world; clients (slots 2..8) send their input state and show what the host
// sends. Game mode 1.
#include "level/map_file.h"

// The reset every networked game runs, ending with the checked map
// (map_file_name) in the level. When the local address cannot be found the
// reset stops there and Esc is raised, so the new game's first frame leaves it.
void start_network_match(const MapData& map);
// "Create server": this machine hosts the match on map_file_name, at once;
// nothing changes, and the reason is shown, when that map cannot be opened.
void create_server();
// A joining client's start, at the host's first snapshot, in the slot the
// host gave: false when the host's map cannot be opened here; the host is
// then told this machine left, and this machine is back in the menu.
bool start_joined_match(int slot);
// Asks the host in text field 1 for a slot, with the nick of text field 3;
// the match starts with the host's first snapshot. A host name there is
// looked up on the background worker while the join waits; one that does
// not resolve ends the wait with its reason.
void join_server();

// Each frame of a join's wait: Esc calls it off; a refusal the host made
// plain, or a few seconds without the first snapshot, end it with the
// reason as a notice.
void join_wait_step();
void cancel_join();

// One frame of the match, host or client by local_player.
void timer_run_mult();
// The world half alone (tests): everything up to the drawing.
void net_match_world_half();
