// Datagram framing and parsing, raw and compressed, and a reliable round trip
// through two loopback sockets. "datagrams/s" is the rate per second; the
// memcpy of the same payload is the floor to read the framing against.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/bnet.h"

namespace {
// A payload shaped like a world snapshot: mostly small numbers, some noise.
std::vector<uint8_t> payload(size_t n) {
  std::vector<uint8_t> p(n);
  // The fixed start value gives the same bytes in every run, and the unsigned product simply
  // wraps. Every fourth byte is the top byte of r; the others repeat 1, 2, 3, 5, 6, 7, which
  // leaves the compressor something to shorten.
  uint32_t r = 12345;
  for (size_t i = 0; i < n; ++i) {
    r = r * 1103515245 + 12345;
    p[i] = (i % 4 == 0) ? uint8_t(r >> 24) : uint8_t(i & 7);
  }
  return p;
}

// No socket is opened: the transmit function reports success and, when last is given, keeps a copy
// of the latest datagram there. The pointer is held by the returned object, so the vector must
// outlive its sends.
std::unique_ptr<TBlackUDP> transport(std::vector<uint8_t>* last = nullptr) {
  auto u = std::make_unique<TBlackUDP>();
  u->set_transmit([last](const std::string&, int, const uint8_t* d, size_t n) {
    if (last) last->assign(d, d + n);
    benchmark::DoNotOptimize(d);
    return true;
  });
  u->set_active(true);
  return u;
}

// kIsRate divides the count by the elapsed time, so per_iteration must be the number of datagrams
// one pass handles.
void rate(benchmark::State& state, double per_iteration = 1) {
  state.counters["datagrams/s"] =
      benchmark::Counter(double(state.iterations()) * per_iteration, benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> p = payload(size_t(state.range(0))), out(p.size());
  for (auto _ : state) {
    std::memcpy(out.data(), p.data(), p.size());
    benchmark::DoNotOptimize(out.data());
  }
  rate(state);
}

void BM_Frame(benchmark::State& state, uint32_t flags) {
  auto u = transport();
  std::vector<uint8_t> p = payload(size_t(state.range(0)));
  for (auto _ : state) u->send(flags, p.data(), p.size(), "10.0.0.2", NET_PORT);
  rate(state);
}

// A real sender frames the datagram once, before the loop, so only the receiving side is timed.
void BM_Parse(benchmark::State& state, uint32_t flags) {
  std::vector<uint8_t> datagram;
  auto sender = transport(&datagram);
  std::vector<uint8_t> p = payload(size_t(state.range(0)));
  sender->send(flags, p.data(), p.size(), "10.0.0.2", NET_PORT);
  auto receiver = transport();
  int64_t bytes = 0;
  receiver->onReceive = [&](TBlackUDP& u) { bytes += u.payload_length(); };
  uint32_t sequence = 0;
  for (auto _ : state) {
    if (flags & BNET_RELIABLE) {  // each one new, or it would be taken for a resend
      ++sequence;
      // The sequence number lies in bytes 2 to 5, lowest byte first: 258 is written as 2, 1, 0, 0.
      for (int i = 0; i < 4; ++i) datagram[2 + size_t(i)] = uint8_t(sequence >> (8 * i));
    }
    receiver->receive_datagram(datagram.data(), datagram.size(), "10.0.0.1", NET_PORT);
  }
  // Each pass must deliver the whole payload, so 1000 passes of 100 bytes must give 100,000; a
  // dropped datagram would otherwise count as a fast parse.
  if (bytes != int64_t(state.iterations()) * state.range(0)) state.SkipWithError("payload not delivered");
  rate(state);
}

// A reliable ping answered by a reliable pong, acknowledgements included:
// four datagrams per round trip.
void BM_LoopbackRoundTrip(benchmark::State& state) {
  // Both ends use the same port, so each needs a loopback address of its own.
  auto a = std::make_unique<TBlackUDP>(), b = std::make_unique<TBlackUDP>();
  std::string error;
  if (!a->open("127.0.0.2", NET_PORT, &error) || !b->open("127.0.0.3", NET_PORT, &error)) {
    state.SkipWithError(("cannot bind the loopback addresses: " + error).c_str());
    return;
  }
  std::vector<uint8_t> p = payload(size_t(state.range(0)));
  int pongs = 0;
  b->onReceive = [&](TBlackUDP& u) {
    b->send(BNET_RELIABLE, u.payload(), size_t(u.payload_length()), u.source_host(), NET_PORT);
  };
  a->onReceive = [&](TBlackUDP&) { ++pongs; };
  a->set_active(true);
  b->set_active(true);
  for (auto _ : state) {
    int want = pongs + 1;
    a->send(BNET_RELIABLE, p.data(), p.size(), "127.0.0.3", NET_PORT);
    // Waiting for empty queues as well as the pong keeps one pass's acknowledgements from running
    // into the next. With waits of at most 5 ms, 1000 spins end a lost round trip after about 5 s.
    for (int spins = 0; (pongs < want || a->queue_length() || b->queue_length()) && spins < 1000; ++spins) {
      pollfd fds[2] = {{a->fd(), POLLIN, 0}, {b->fd(), POLLIN, 0}};
      poll(fds, 2, 5);
      // b is read first, so its pong may already be there when a is read in the same spin.
      b->on_readable();
      a->on_readable();
    }
    if (pongs < want) {
      state.SkipWithError("a round trip did not come back");
      break;
    }
  }
  rate(state, 4);
}
}  // namespace

BENCHMARK(BM_Memcpy)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BM_Frame, raw, 0u)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BM_Frame, compressed, BNET_COMPRESSED)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BM_Parse, raw, 0u)->Arg(100)->Arg(1000);
// This variant alone takes the sequence branch in BM_Parse, so its time includes writing those
// four bytes.
BENCHMARK_CAPTURE(BM_Parse, raw_reliable, BNET_RELIABLE)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BM_Parse, compressed, BNET_COMPRESSED)->Arg(100)->Arg(1000);
BENCHMARK(BM_LoopbackRoundTrip)->Arg(100)->Arg(1000);
