#pragma once
// The one receive handler: every data datagram the transport delivers comes
// here between frames. Datagrams from a port other than 1114, empty ones and
// ones over the 1028-byte receive buffer are dropped. Snapshots and client
// states are only stored (the match frame applies them with their age);
// joins, commands, chat, leaves, kills, the LAN search and the duel
// handshake take effect at once.
//
// What a peer sends is checked before it touches the match: a message that
// names a slot is taken only from the address recorded for that slot, the
// host's messages (snapshots, game events on a client) only from player 1's
// address, map file names only as bare names, and numbers only when they
// are decimal and in range. Chat lines come only from peers known in the
// current role (the match's slots in play, the duel opponent, the lobby's
// online list), a duel refusal only from where our request went.
#include <cstddef>
#include <cstdint>
#include <string>

class TBlackUDP;
enum class PeerKind : uint8_t;

constexpr size_t RECV_BUFFER_SIZE = 1028;

void BNET_ReceiveData(TBlackUDP& sender);
// Makes the dispatcher the transport's receiver and tells it who the peers are.
void attach_dispatcher(TBlackUDP& udp);
// A partner: a slot in play of the running match, the duel opponent, or the
// machine our duel request went to; listed: on the lobby's online list.
PeerKind net_peer_kind(const std::string& host, int port);
// The handling of one payload from `host`:`port` (tests and the fuzzer call it directly).
void dispatch_payload(const uint8_t* data, size_t size, const std::string& host, int port);

// Splits at "|" into netmatch.pipe_fields 1..20 (1..10 emptied first); returns the
// number of fields stored. "a||b|" gives a, "", b, "".
int split_pipe_fields(const std::string& text);
