#pragma once
// The network side of the match on the local network: the join the host
// answers and the client waits on, and the send period. The match's frame
// and its starts are the modes' (modes/net_match.h).
#include <string>

// A join waits (game mode 1, no snapshot yet) on the LAN screen.
bool join_waiting();
// The dispatcher's word that the host sent a join event (our seat) or a name
// event for a slot, while a join waits.
void join_event_heard(int sub_code, int slot);
// Host: tells a machine whose join was refused the names in play, from which
// it can see why (its name among them, or every slot taken).
void answer_refused_join(const std::string& address);

// Whether this frame sends: frame_count a multiple of send_interval.
bool net_send_frame();

// Frames a link may stay silent; one more and it is dropped.
constexpr int NET_SILENCE_LIMIT = 100;
