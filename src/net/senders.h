#pragma once
// The message senders: each builds one message of the set in transport.send_buffer
// and hands it to the transport (transport.bnet), port 1114. A player whose address
// text is empty has no peer and gets nothing. The one-recipient senders return
// true when the datagram went out (or was queued for resending); false tells
// the caller it was not sent (no transport, no address, full queue, message
// too long for the buffer).
#include <string>

// 0 with local_player, to the host (player 1).
bool send_client_command(const std::string& command);
// 1 with slot, to that slot's player while net_active; it takes the place of
// that slot's snapshot still waiting in the resend queue. Afterwards the effect
// lists and sound-event flags of listeners 2..8 are emptied: the host packs
// every client's snapshot before the first send of a frame.
bool send_snapshot_to_client(const std::string& snapshot, int slot);
// 2 with local_player, unreliable, to the host; then latch_next_weapon is cleared.
bool send_client_state(const std::string& state);
// 3, to the host.
bool send_join_request(const std::string& text);
// 6: on the host (local_player 1) to every active slot 2..8 with an address,
// elsewhere to the host. a: the slot (sub-codes 1, 3, 4, 5) or the kill's x;
// b: y, c: weapon, d: victim, e: killer. Several recipients: no single result.
void send_game_message(int sub_code, const std::string& text, int a, int b, int c, int d, int e);
// The deaths the world raised (world.outbox), sent as kill game events when
// this machine hosts a network match; then the kill records are emptied.
void send_kill_reports();
// 6 with sub-code 5 (slot and its name) to one address: how a host tells a
// machine whose join it refused who is playing.
bool send_name_event_to(const std::string& address, int slot, const std::string& name);
// type with the text, to that address; unreliable for "find", else reliable.
bool send_text_packet(const std::string& address, const std::string& text, int type);
// 45 and 46 with net_nick.
bool send_live_query(const std::string& address);
bool send_live_answer(const std::string& address);
// 60 with own name (text field 3) and player 1's skin, the chosen map file,
// its checksum (0 when it cannot be read), game speed and frag-limit index;
// the address is remembered in duel_invited_address once the request is sent.
bool send_duel_request(const std::string& address);
// answer 1: 61 with own name and player 1's skin; answer 2: 62 alone.
bool send_duel_answer(const std::string& address, int answer);
// 66, to that slot's player.
bool send_duel_state(int slot, const std::string& state);
