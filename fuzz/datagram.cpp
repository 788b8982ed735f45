// Datagram receipt interleaved with sends, acknowledgements, timer ticks and
// purges, driven by the input as a script. After every step the resend queue
// must be packed, ordered, within its 1024 slots, and every accepted reliable
// send accounted for exactly once: still queued, delivered or failed. When
// the input asks for it, 10.0.0.1 is the one partner and every other
// destination is held to its quota and to the room left to partners.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framing.h"
#include "net/bnet.h"
#include "platform/byte_reader.h"

namespace {
const char* const kHosts[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "192.168.7.255"};
const int kPorts[] = {NET_PORT, NET_PORT, 4000};

void check(bool ok) {
  if (!ok) std::abort();
}

struct Run {
  std::unique_ptr<TBlackUDP> udp = std::make_unique<TBlackUDP>();
  long accepted = 0, delivered = 0, failed = 0;
  bool went_unreliable = false;  // the last datagram out was framed unreliable

  // whole: also every empty position behind the queue (else the first few).
  void check_queue(bool whole = false) const {
    const int n = udp->queue_length();
    check(n >= 0 && n <= BNET_QUEUE_SLOTS);
    const int end = whole ? BNET_QUEUE_SLOTS : std::min(BNET_QUEUE_SLOTS, n + 4);
    uint64_t span = 0;  // forward steps that add up to less than a turn keep sequences distinct
    int limited = 0;
    for (int i = 0; i < end; ++i) {
      const TSendSlot& s = udp->slot(i);
      if (i >= n) {
        check(s.sequence == BNET_NO_SEQUENCE && s.data.empty() && s.host == "127.0.0.1" && !s.sent);
        continue;
      }
      check(s.flags & BNET_RELIABLE);
      check(s.sequence < BNET_SEQUENCE_WRAP);
      check(s.sent ? s.ticks < udp->resend_interval : s.ticks == 0);
      check(s.tries < udp->try_limit);
      check(!s.host.empty());
      check(s.limited == (udp->peer_kind && s.host != kHosts[0]));
      limited += s.limited;
      if (s.limited) {
        int to_same = 0;
        for (int j = 0; j < n; ++j) to_same += udp->slot(j).host == s.host && udp->slot(j).port == s.port;
        check(to_same <= BNET_LIMITED_QUOTA);
      }
      if (i > 0) {  // queue order is sending order: sequences run forward
        uint32_t prev = udp->slot(i - 1).sequence;
        uint32_t step = s.sequence > prev ? s.sequence - prev : s.sequence + (BNET_SEQUENCE_WRAP - prev);
        check(step > 0);
        span += step;
      }
    }
    check(span < BNET_SEQUENCE_WRAP);
    check(limited == udp->limited_length() && limited <= BNET_QUEUE_SLOTS - BNET_RESERVED_SLOTS);
    check(accepted == delivered + failed + n);
  }

  bool send(uint32_t flags, const std::vector<uint8_t>& p, const std::string& host, int port) {
    went_unreliable = false;
    bool ok = udp->send(
        flags, p.data(), p.size(), host, port, [this] { ++delivered; }, [this] { ++failed; });
    // To a muted destination a reliable send goes out once, unreliably, and is not queued.
    if (ok && (flags & BNET_RELIABLE) && !went_unreliable) ++accepted;
    return ok;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  Run run;
  TBlackUDP& udp = *run.udp;
  udp.resend_interval = 1 + in.u8() % 4;
  udp.try_limit = 1 + in.u8() % 4;
  const uint8_t setup = in.u8();
  udp.next_sequence = (setup & 1) ? 0xFFFFFFF0u : 0;
  if (setup & 2)
    udp.peer_kind = [](const std::string& host, int) {
      return host == kHosts[0] ? PeerKind::partner : PeerKind::stranger;
    };
  udp.set_transmit([&run](const std::string&, int, const uint8_t* d, size_t n) {
    check(n <= BNET_SEND_BUFFER);
    run.went_unreliable = n >= 2 && d[0] == 0x00 && d[1] == 0xB7;
    return true;
  });
  udp.onReceive = [](TBlackUDP& u) {
    check(u.payload_length() >= 0 && size_t(u.payload_length()) <= BNET_PAYLOAD_BUFFER);
    uint8_t copy[BNET_PAYLOAD_BUFFER];
    std::string host;
    int port = 0;
    check(u.get_data(copy, sizeof copy, host, port));
  };
  udp.set_active(true);
  run.check_queue();

  while (!in.at_end()) {
    const uint8_t op = in.u8();
    const std::string host = kHosts[in.u8() % 4];
    const int port = kPorts[in.u8() % 3];
    switch (op % 7) {
      case 0: {  // any bytes as a datagram
        size_t n = in.u8() * 4u + in.u8() % 4;
        std::string d = in.bytes(std::min(n, in.remaining()));
        udp.receive_datagram(reinterpret_cast<const uint8_t*>(d.data()), d.size(), host, port);
        break;
      }
      case 1: {  // a well-formed reliable datagram, raw or compressed
        uint32_t seq = in.u8() % 8;
        std::string body = in.bytes(std::min<size_t>(in.u8(), in.remaining()));
        std::vector<uint8_t> d = {0x01, 0xB7, uint8_t(seq), 0, 0, 0};
        append_body(d, body, (op & 8) != 0);
        udp.receive_datagram(d.data(), d.size(), host, port);
        break;
      }
      case 2: {  // a send of either kind
        std::string p = in.bytes(std::min<size_t>(in.u8(), in.remaining()));
        run.send(op >> 6, std::vector<uint8_t>(p.begin(), p.end()), host, port);
        break;
      }
      case 3: {  // an acknowledgement of a queued slot, from its peer or another
        if (udp.queue_length() == 0) break;
        const TSendSlot& s = udp.slot(in.u8() % udp.queue_length());
        uint32_t seq = s.sequence;
        std::string from = (op & 8) ? s.host : host;
        int from_port = (op & 16) ? s.port : port;
        uint8_t ack[6] = {0x01, 0xC7, uint8_t(seq), uint8_t(seq >> 8), uint8_t(seq >> 16), uint8_t(seq >> 24)};
        udp.receive_datagram(ack, sizeof ack, from, from_port);
        break;
      }
      case 4: {  // timer ticks
        for (int i = in.u8() % 32; i > 0; --i) udp.on_resend_timer();
        break;
      }
      case 5: udp.purge(host); break;
      case 6: {  // a burst of reliable sends towards the queue limit
        std::vector<uint8_t> p = {op};
        for (int i = in.u8() * 8; i > 0; --i) run.send(BNET_RELIABLE, p, host, port);
        check(udp.queue_length() <= BNET_QUEUE_SLOTS);
        break;
      }
    }
    run.check_queue();
  }
  run.check_queue(true);
  return 0;
}
