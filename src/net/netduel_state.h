#pragma once
// The duel's network state (one global instance, `netduel`): the handshake.
// The outgoing event queue is the world's (world/outbox.h).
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
};

extern NetDuelState netduel;
