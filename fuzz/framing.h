#pragma once
// The body of a datagram as a peer frames it: the size word and the payload,
// raw or as a zlib stream.
#include <cstdint>
#include <string>
#include <vector>

#include "net/zinterface.h"

inline void append_body(std::vector<uint8_t>& d, const std::string& payload, bool compressed) {
  uint8_t packed[2048];
  size_t n = 0;
  if (compressed &&
      compress_buffer(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), packed, sizeof packed, &n)) {
    d.push_back(uint8_t(n));
    d.push_back(uint8_t(n >> 8));
    d.insert(d.end(), packed, packed + n);
  } else {
    d.push_back(0x00);
    d.push_back(0xC0);
    d.insert(d.end(), payload.begin(), payload.end());
  }
}
