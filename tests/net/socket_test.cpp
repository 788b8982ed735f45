/*
 * Runs the transport over real UDP sockets on loopback addresses and checks the address helpers
 * and the bare socket's refusals. Two peers live in one thread, and serve() alternates between
 * waiting, reading and running their resend timers until a condition holds. Received payloads and
 * their senders are collected by each peer's callback for the tests to compare.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <chrono>

#include "net/bnet.h"
#include "platform/local_address.h"
#include "platform/udp_socket.h"

namespace {
// The steady clock never jumps with the system time, so the deadline and the resend timers fed
// from it stay monotonic.
uint64_t now_ms() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
// The receive callback captures this, so a peer must stay at the same address once opened. The
// tests hold it through a unique_ptr.
struct Peer {
  TBlackUDP udp;
  std::vector<std::string> got;
  std::vector<std::string> from;
  bool open(const std::string& address, std::string* error) {
    if (!udp.open(address, NET_PORT, error)) return false;
    udp.resend_interval = 10;
    udp.try_limit = 10;
    udp.onReceive = [this](TBlackUDP& u) {
      got.emplace_back(reinterpret_cast<const char*>(u.payload()), size_t(u.payload_length()));
      from.push_back(u.source_host() + ":" + std::to_string(u.source_port()));
    };
    udp.set_active(true);
    return true;
  }
};
// Serves both peers until done() or two seconds have passed.
template <class Done>
void serve(Peer& a, Peer& b, Done done) {
  uint64_t end = now_ms() + 2000;
  while (!done() && now_ms() < end) {
    pollfd fds[2] = {{a.udp.fd(), POLLIN, 0}, {b.udp.fd(), POLLIN, 0}};
    // Waits at most 10 ms, so the timers below run even when no datagram arrives. The result is
    // not looked at: both peers are served each round, and on_readable must cope with nothing
    // waiting.
    poll(fds, 2, 10);
    a.udp.on_readable();
    b.udp.on_readable();
    a.udp.poll_timer(now_ms());
    b.udp.poll_timer(now_ms());
  }
}
}  // namespace

TEST(Sockets, ReliableMessagesBothWaysOverLoopback) {
  auto a = std::make_unique<Peer>(), b = std::make_unique<Peer>();
  std::string error;
  if (!a->open("127.0.0.2", &error) || !b->open("127.0.0.3", &error))
    GTEST_SKIP() << "cannot bind the loopback test addresses: " << error;
  const int kEach = 20;
  for (int i = 0; i < kEach; ++i) {
    std::string ping = "ping" + std::to_string(i), pong = "pong" + std::to_string(i);
    ASSERT_TRUE(
        a->udp.send(BNET_RELIABLE, reinterpret_cast<const uint8_t*>(ping.data()), ping.size(), "127.0.0.3", NET_PORT));
    // Odd messages are sent compressed, so plain and compressed ones mix in one stream; the last,
    // pong19, is a compressed one.
    ASSERT_TRUE(b->udp.send(BNET_RELIABLE | (i % 2 ? BNET_COMPRESSED : 0),
                            reinterpret_cast<const uint8_t*>(pong.data()), pong.size(), "127.0.0.2", NET_PORT));
  }
  serve(*a, *b, [&] {
    // Waiting for the payloads alone could stop before the final acknowledgements arrive and leave
    // entries in the queues.
    return a->got.size() == kEach && b->got.size() == kEach && a->udp.queue_length() == 0 && b->udp.queue_length() == 0;
  });
  ASSERT_EQ(b->got.size(), size_t(kEach));
  ASSERT_EQ(a->got.size(), size_t(kEach));
  EXPECT_EQ(b->got[0], "ping0");
  EXPECT_EQ(a->got[kEach - 1], "pong" + std::to_string(kEach - 1));
  EXPECT_EQ(b->from[0], "127.0.0.2:1114");
  EXPECT_EQ(a->from[0], "127.0.0.3:1114");
  EXPECT_EQ(a->udp.queue_length(), 0);  // every send was acknowledged
  EXPECT_EQ(b->udp.queue_length(), 0);
}

TEST(Sockets, OversizedDatagramIsDroppedAndTheNextOneRead) {
  auto a = std::make_unique<Peer>(), b = std::make_unique<Peer>();
  std::string error;
  if (!a->open("127.0.0.2", &error) || !b->open("127.0.0.3", &error))
    GTEST_SKIP() << "cannot bind the loopback test addresses: " << error;
  UdpSocket raw;
  // Port 0 lets the system choose a free port, because peer a already holds NET_PORT on this
  // address.
  ASSERT_TRUE(raw.open("127.0.0.2", 0, &error)) << error;
  std::vector<uint8_t> big(BNET_RECEIVE_BUFFER + 100, 0x41);
  // The same four header bytes as the small datagram below, so size is what separates the dropped
  // one from the delivered one.
  big[0] = 0x00, big[1] = 0xB7, big[2] = 0x00, big[3] = 0xC0;
  ASSERT_TRUE(raw.send_to("127.0.0.3", NET_PORT, big.data(), big.size()));
  std::vector<uint8_t> small = {0x00, 0xB7, 0x00, 0xC0, 'o', 'k'};
  ASSERT_TRUE(raw.send_to("127.0.0.3", NET_PORT, small.data(), small.size()));
  serve(*a, *b, [&] { return !b->got.empty(); });
  ASSERT_EQ(b->got.size(), 1u);
  EXPECT_EQ(b->got[0], "ok");
}

TEST(LocalAddress, LastNonLoopbackAddress) {
  struct Case {
    std::vector<std::string> list;
    std::string want;
  } cases[] = {
      {{}, "127.0.0.1"},
      {{"127.0.0.1"}, "127.0.0.1"},
      {{"10.0.0.5", "192.168.1.7"}, "192.168.1.7"},
      {{"192.168.1.7", "127.0.1.1"}, "192.168.1.7"},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_local_address(c.list), c.want);
  // The result depends on the machine, so just its form is checked.
  std::string own = local_ipv4_address();
  EXPECT_TRUE(is_dotted_ipv4(own)) << own;
}

TEST(UdpSocketTest, RefusesWhatItCannotUse) {
  UdpSocket s;
  std::string error;
  EXPECT_FALSE(s.open("not an address", 0, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(s.is_open());
  uint8_t b = 0;
  EXPECT_FALSE(s.send_to("127.0.0.1", 1, &b, 1));  // closed
  EXPECT_EQ(s.receive(&b, 1, nullptr, nullptr), -1);
  // The same object opens after the earlier failure, so a refused open must leave it reusable.
  ASSERT_TRUE(s.open("127.0.0.1", 0, &error)) << error;
  EXPECT_FALSE(s.send_to("somewhere", 1, &b, 1));     // names are resolved before, not here
  EXPECT_EQ(s.receive(&b, 1, nullptr, nullptr), -1);  // nothing waits
  EXPECT_EQ(resolve_ipv4("10.1.2.3"), "10.1.2.3");
  EXPECT_EQ(resolve_ipv4(""), "");
}
