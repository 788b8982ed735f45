#pragma once
// A transport whose datagrams are recorded instead of sent, and byte helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "net/bnet.h"

using Bytes = std::vector<uint8_t>;

inline Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline std::string hex(const Bytes& b) {
  std::string s;
  char t[4];
  for (uint8_t v : b) {
    std::snprintf(t, sizeof t, "%02X ", v);
    s += t;
  }
  return s;
}

struct Datagram {
  std::string host;
  int port = 0;
  Bytes data;
  uint64_t tick = 0;  // the transport's tick count when it went out
};

// An active transport that records what it transmits; its sequences start at 0.
struct RecordingTransport {
  std::unique_ptr<TBlackUDP> udp = std::make_unique<TBlackUDP>();
  std::vector<Datagram> out;
  std::vector<Bytes> delivered;
  std::vector<std::string> delivered_from;

  RecordingTransport() {
    TBlackUDP* u = udp.get();
    udp->set_transmit([this, u](const std::string& host, int port, const uint8_t* d, size_t n) {
      out.push_back({host, port, Bytes(d, d + n), u->tick_count()});
      return true;
    });
    udp->onReceive = [this](TBlackUDP& t) {
      Bytes b(static_cast<size_t>(t.payload_length()));
      std::string host;
      int port = 0;
      EXPECT_TRUE(t.get_data(b.data(), b.size(), host, port));
      delivered.push_back(b);
      delivered_from.push_back(host + ":" + std::to_string(port));
    };
    udp->set_active(true);
    udp->next_sequence = 0;
  }
  void receive(const Bytes& d, const std::string& host = "10.0.0.9", int port = NET_PORT) {
    udp->receive_datagram(d.data(), d.size(), host, port);
  }
  bool send(uint32_t flags, const Bytes& payload, const std::string& host = "10.0.0.9", int port = NET_PORT) {
    return udp->send(flags, payload.data(), payload.size(), host, port);
  }
};

// The acknowledgement of a sequence, as a peer sends it.
inline Bytes ack_of(uint32_t seq) {
  return {0x01, 0xC7, uint8_t(seq), uint8_t(seq >> 8), uint8_t(seq >> 16), uint8_t(seq >> 24)};
}
// The sequence of a recorded reliable datagram.
inline uint32_t sequence_of(const Bytes& d) { return d[2] | (d[3] << 8) | (d[4] << 16) | (uint32_t(d[5]) << 24); }
// The payload of a recorded raw datagram (reliable or not).
inline Bytes payload_of(const Bytes& d) {
  size_t header = (d[0] == 0x01 && d[1] == 0xB7) ? 8 : 4;
  return Bytes(d.begin() + static_cast<long>(header), d.end());
}
