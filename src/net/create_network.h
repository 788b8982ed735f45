#pragma once
// The one transport: made at start-up, bound to port 1114 and served by the
// main loop (socket readable, the 67 ms resend timer).
#include <cstdint>

class TBlackUDP;

// Creates and binds the transport, owned by the transport state, into
// transport.bnet; throws std::runtime_error when the port cannot be bound
// (the game then runs without network).
void create_network();
// Releases the transport and its port (program end, tests).
void close_network();
// The receive handler: one delivered datagram's payload.
void BNET_ReceiveData(TBlackUDP& sender);
