#pragma once
// Network state (one global instance, `net`). Blocks by concern.
#include <cstdint>
#include <string>

class TBlackUDP;

struct NetState {
  // -- network match (start-up defaults; the match start and frames use these)
  bool net_started = false;  // the dispatcher runs the match frame only while set
  bool net_active = false;   // network sending enabled
  bool slot_active[9] = {};  // 1..8: slots taking part
  int net_profile = 0;
  uint8_t send_interval = 0;
  int snapshot_age = 0;
  int client_input_age[9] = {};  // 1..8: frames since the client's state arrived; -1 none
  std::string lobby_status;
  // -- which machine runs which world rules (read by movement, the map script, level preparation)
  bool simulate_all = false;  // a network match or a duel: each machine moves its own player
  bool duel_active = false;
  // -- the client's one-shot input, folded into its next input packet
  bool latch_next_weapon = false;
  // -- transport and message senders
  TBlackUDP* bnet = nullptr;       // the one transport, made at start-up
  std::string bind_address;        // local address the socket binds; empty: all of them
  uint8_t send_buffer[260] = {};   // the message under construction
  std::string duel_invited_address;  // where the last duel request went
  std::string net_nick;            // own lobby nick
};

extern NetState net;
