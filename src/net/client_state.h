#pragma once
// The two small packed states that travel against the snapshot's direction.
//
// Client state (message 2, client to host), 79 bits in 10 bytes:
//   slot bits 5; x, y rounded uint 11; vx, vy real; aim int 11;
//   facing+1 bits 2; state bits 3; anim bits 7; inputs 1..8 bools;
//   weapon choice bits 4 (the highest held select input 10+k, 0 none; so a
//   held select for weapon 0 does not travel); airborne bool.
// Duel state (message 66, both ways):
//   x, y uint 11; vx, vy real; aim int 11; facing+1 bits 2; state bits 3;
//   anim bits 7; weapon bits 4; armour class bits 2 (0 for no armour, else
//   (armour-1) div 50 but at least 1); inputs 1..3 bools; event count bits 5;
//   per event its code bits 5 and the fields of duel_event_wire(code).
// Only the 5 low bits of an event index and the low bit of a one-bit field travel.
#include <string>

// Packs local_player, first folding the latches into his inputs (next weapon,
// respawn request; no fire while dead). The respawn latch is cleared.
std::string pack_client_state();
// Host: applies a state stored under slot k that arrived `lag` frames ago; a
// state naming another slot, or one cut short, changes nothing (false). With
// lag > 0 the next-weapon input is dropped and the player moved lag steps.
bool unpack_client_state(const std::string& state, int lag, int k);

// Packs local_player and up to 31 queued duel events; changes nothing.
// `events_packed` (optional) tells how many of the queue went in, so the
// caller can keep the rest for the next state.
std::string pack_duel_state(int* events_packed = nullptr);
// Applies the opponent's (3 - local_player) duel state and its events; a
// state cut short changes nothing (false).
bool unpack_duel_state(const std::string& state);

// Fields of a duel event on the wire after its code.
enum class DuelWire { index, one_bit_a, four_bit_a, index_and_bits, none, not_applied };
DuelWire duel_event_wire(int code);
