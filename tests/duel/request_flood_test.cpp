// Duel requests by the thousand over real sockets on 127.0.0.x: the machine
// in the menu opens one question, the requests that come while it is open
// are refused or dropped, nothing nests, memory stays flat, and a normal
// request afterwards is asked and answered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>

#include "level/map_list.h"
#include "menu/state.h"
#include "modes/state.h"
#include "net/bnet.h"
#include "net/transport_state.h"
#include "netmatch/netmatch_fixture.h"
#include "platform/message_box.h"
#include "platform/udp_socket.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr const char* GAME = "127.0.0.20";

long resident_kb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A machine that sends raw duel requests and reads what comes back.
struct Requester {
  std::string address;
  UdpSocket socket;
  uint32_t sequence = 0;

  bool open(std::string* error) { return socket.open(address, NET_PORT, error); }
  void request(const Bytes& payload) {
    Bytes d = {0x01, 0xB7, uint8_t(sequence), uint8_t(sequence >> 8), 0, 0, 0x00, 0xC0};
    ++sequence;
    d.insert(d.end(), payload.begin(), payload.end());
    socket.send_to(GAME, NET_PORT, d.data(), d.size());
  }
  std::vector<int> got;  // message types of the reliable data datagrams that arrived
  // Reads what waits (its socket buffer holds only so many acknowledgements).
  const std::vector<int>& answers() {
    uint8_t buf[2048];
    std::string host;
    uint16_t port = 0;
    long n;
    while ((n = socket.receive(buf, sizeof buf, &host, &port)) >= 0)
      if (n > 8 && buf[0] == 0x01 && buf[1] == 0xB7) got.push_back(buf[8]);
    return got;
  }
};

struct RequestFloodTest : NetMatchTest {
  std::unique_ptr<TBlackUDP> udp = std::make_unique<TBlackUDP>();
  int boxes = 0, depth = 0, deepest = 0;
  std::function<void()> while_open;
  bool user_says_yes = false;

  void SetUp() override {
    NetMatchTest::SetUp();
    std::string error;
    if (!udp->open(GAME, NET_PORT, &error)) GTEST_SKIP() << "cannot bind " << GAME << ": " << error;
    udp->resend_interval = 10;
    udp->try_limit = 10;
    attach_dispatcher(*udp);
    udp->set_active(true);
    transport.bnet = udp.get();
    session.game_mode = MODE_MENU;
    menu.edit_fields[EDIT_NICK] = "Me";
    set_headless_answer([this](const std::string&, const std::string&) {
      ++boxes;
      deepest = std::max(deepest, ++depth);
      if (while_open) while_open();
      --depth;
      return user_says_yes;
    });
  }
  void TearDown() override {
    set_headless_answer({});
    NetMatchTest::TearDown();
  }
  Bytes request(const std::string& name) const {
    NetMessage m;
    m.type = msg_duel_request;
    m.text = name;
    m.map_file = MAP;
    m.checksum = map_file_checksum(MAP).value();
    m.game_speed = 1;
    m.frag_limit_index = 1;
    uint8_t buf[300];
    return Bytes(buf, buf + encode_message(m, buf, sizeof buf));
  }
  void read_all() { udp->on_readable(); }
};

TEST_F(RequestFloodTest, FiveThousandRequestsFromOneAndFromFiftyAddressesOpenOneQuestion) {
  auto one = std::make_unique<Requester>();
  one->address = "127.0.0.21";
  std::vector<std::unique_ptr<Requester>> fifty;
  std::string error;
  ASSERT_TRUE(one->open(&error)) << error;
  for (int i = 0; i < 50; ++i) {
    fifty.push_back(std::make_unique<Requester>());
    fifty.back()->address = "127.0.0." + std::to_string(30 + i);
    ASSERT_TRUE(fifty.back()->open(&error)) << error;
  }
  const Bytes ask = request("Flood%01");
  long grown_kb = 0;
  while_open = [&] {
    const long before = resident_kb();
    // In bursts the socket buffer holds; the box's loop reads between them.
    for (int burst = 0; burst < 100; ++burst) {
      for (int i = 0; i < 50; ++i) one->request(ask);
      for (auto& r : fifty) r->request(ask);
      read_all();
      one->answers();
    }
    grown_kb = resident_kb() - before;
  };
  one->request(ask);
  read_all();
  while_open = nullptr;

  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(deepest, 1);
  EXPECT_LT(grown_kb, 4096) << "ten thousand requests cost no memory of their own";
  EXPECT_EQ(one->answers(), std::vector<int>{msg_duel_decline}) << "the user's No, the rest dropped";
  for (auto& r : fifty) EXPECT_EQ(r->answers(), std::vector<int>{msg_duel_decline}) << r->address;
  EXPECT_LE(udp->limited_length(), BNET_QUEUE_SLOTS - BNET_RESERVED_SLOTS);
  EXPECT_EQ(session.game_mode, MODE_MENU);

  // A normal request from a machine that was not part of it is asked and accepted.
  auto normal = std::make_unique<Requester>();
  normal->address = "127.0.0.22";
  ASSERT_TRUE(normal->open(&error)) << error;
  user_says_yes = true;
  normal->request(request("Ann%05"));
  read_all();
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(normal->answers(), std::vector<int>{msg_duel_accept});
  EXPECT_EQ(session.game_mode, MODE_DUEL);
  EXPECT_EQ(world.players[2].address, normal->address);
}

}  // namespace
