// The receive handler behind a real socket: a host on 127.0.0.2 and a bare
// transport on 127.0.0.3 standing in for the joining machine.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>

#include "net/senders.h"
#include "netmatch_fixture.h"

namespace {
uint64_t now_ms() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct LoopbackTest : NetMatchTest {
  TBlackUDP host, joiner;
  std::vector<NetMessage> joiner_got;

  bool open_both(std::string* error) {
    if (!host.open("127.0.0.2", NET_PORT, error) || !joiner.open("127.0.0.3", NET_PORT, error)) return false;
    host.onReceive = BNET_ReceiveData;
    joiner.onReceive = [this](TBlackUDP& u) {
      NetMessage m;
      if (decode_message(u.payload(), size_t(u.payload_length()), m)) joiner_got.push_back(m);
    };
    host.set_active(true);
    joiner.set_active(true);
    net.bnet = &host;
    return true;
  }
  void send_from_joiner(const Bytes& payload, uint32_t flags) {
    ASSERT_TRUE(joiner.send(flags, payload.data(), payload.size(), "127.0.0.2", NET_PORT));
  }
  // Serves both sockets until done() or two seconds have passed.
  template <class Done>
  void serve(Done done) {
    const uint64_t end = now_ms() + 2000;
    while (!done() && now_ms() < end) {
      pollfd fds[2] = {{host.fd(), POLLIN, 0}, {joiner.fd(), POLLIN, 0}};
      poll(fds, 2, 10);
      host.on_readable();
      joiner.on_readable();
      host.poll_timer(now_ms());
      joiner.poll_timer(now_ms());
    }
  }
};

TEST_F(LoopbackTest, AJoinOverRealSocketsGetsASlotTheMapAndTheNames) {
  std::string error;
  if (!open_both(&error)) GTEST_SKIP() << "cannot bind the loopback test addresses: " << error;
  be_host();
  send_from_joiner(cat({0x03}, str("Ivan%03")), BNET_RELIABLE);
  serve([&] { return joiner_got.size() >= 3 && host.queue_length() == 0 && joiner.queue_length() == 0; });
  ASSERT_TRUE(net.slot_active[2]);
  EXPECT_EQ(world.players[2].address, "127.0.0.3");
  EXPECT_EQ(world.players[2].name, "Ivan");
  ASSERT_EQ(joiner_got.size(), 3u);
  EXPECT_EQ(joiner_got[0].sub_code, ge_join);
  EXPECT_EQ(joiner_got[0].text, MAP);
  EXPECT_EQ(joiner_got[2].text, "Ivan");
  EXPECT_EQ(host.queue_length(), 0);

  send_from_joiner(cat({0x02, 0x02}, str(std::string(10, '\0'))), 0);
  serve([&] { return net.client_input_age[2] == 0; });
  EXPECT_EQ(net.client_input_age[2], 0);
  net.bnet = nullptr;
}

}  // namespace
