#pragma once
// The duel's network state (one global instance, `netduel`): the handshake
// and the outgoing event queue.
#include <cstdint>
#include <string>

struct NetDuelState {
  std::string duel_invited_address;  // where the last duel request went
  // -- duel requests taken lately (address, transport tick): one address is answered once in a while
  struct DuelAsker {
    std::string address;
    uint64_t tick = 0;
  };
  static constexpr int MAX_DUEL_ASKERS = 64;
  DuelAsker duel_askers[MAX_DUEL_ASKERS];
  // -- the outgoing event queue (1..duel_event_count) that travels in the duel state
  struct TDuelEvent {
    int32_t code = 0, index = 0, a = 0, b = 0;
  };
  static constexpr int MAX_DUEL_EVENTS = 1000;
  TDuelEvent duel_events[MAX_DUEL_EVENTS + 1];
  int duel_event_count = 0;
  bool duel_fire_request = false;  // fire held in the current send period
};

extern NetDuelState netduel;
