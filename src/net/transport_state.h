#pragma once
// The transport's state (one global instance, `transport`): the one
// datagram transport and the message under construction.
#include <cstdint>
#include <memory>
#include <string>

class TBlackUDP;

// The transport made at start-up with its main-loop registrations (socket
// readable, the 67 ms resend timer). Dropping it unregisters them and frees
// the port; the program drops it (close_network) before it ends, while the
// main loop still stands.
struct TransportHandle {
  std::unique_ptr<TBlackUDP> udp;
  int watch = 0, timer = 0;

  TransportHandle();
  TransportHandle(TransportHandle&& other) noexcept;
  TransportHandle& operator=(TransportHandle&& other) noexcept;
  ~TransportHandle();
};

struct TransportState {
  TBlackUDP* bnet = nullptr;      // the transport in use: `made`'s, or one a test lends
  TransportHandle made;           // the one made at start-up (create_network)
  std::string bind_address;       // local address the socket binds; empty: all of them
  uint8_t send_buffer[260] = {};  // the message under construction
};

extern TransportState transport;
