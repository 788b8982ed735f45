#pragma once
// The lobby against a web server of the test's own (127.0.0.1) and a
// transport that records the datagrams it would send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/state_reset.h"
#include "http_server.h"
#include "lobby_wait.h"
#include "menu/state.h"
#include "net/dispatcher.h"
#include "net/lobby.h"
#include "net/lobby_state.h"
#include "net/messages.h"
#include "net/net_fixture.h"
#include "net/transport_state.h"
#include "platform/errors.h"
#include "platform/host_lookup.h"
#include "platform/http_client.h"

class LobbyTest : public ::testing::Test {
 protected:
  RecordingTransport link;
  TestHttpServer server;

  void SetUp() override {
    ASSERT_TRUE(server.running());
    reset_game_state();
    reset_errors();
    http_use_backend(nullptr);
    lookup_use_backend(nullptr);
    transport.bnet = link.udp.get();
    lobby.lobby_server = server.address();
  }
  void TearDown() override {
    transport.bnet = nullptr;
    http_use_backend(nullptr);
    lookup_use_backend(nullptr);
  }

  // One action, and its reply (and whatever that led to) applied.
  void request(LobbyAction action, const std::string& s1 = "", const std::string& s2 = "") {
    lobby_request(action, s1, s2);
    ASSERT_TRUE(run_until_answered());
  }

  // The decoded messages sent so far, with the address each went to.
  struct Sent {
    std::string host;
    NetMessage m;
  };
  std::vector<Sent> sent() const {
    std::vector<Sent> out;
    for (const Datagram& d : link.out) {
      Bytes p = payload_of(d.data);
      Sent s{d.host, {}};
      if (decode_message(p.data(), p.size(), s.m)) out.push_back(s);
    }
    return out;
  }
  // The addresses that got a message of this type, in order.
  std::vector<std::string> sent_to(uint8_t type) const {
    std::vector<std::string> out;
    for (const Sent& s : sent())
      if (s.m.type == type) out.push_back(s.host);
    return out;
  }
  // A message with a nick, as the dispatcher gets it from an address.
  static void receive(uint8_t type, const std::string& nick, const std::string& from) {
    NetMessage m;
    m.type = type;
    m.text = nick;
    uint8_t buf[300];
    size_t n = encode_message(m, buf, sizeof buf);
    dispatch_payload(buf, n, from, NET_PORT);
  }
  void add_live(const std::string& name, const std::string& address, int age = 0) {
    lobby_request(LobbyAction::presence_seen, name, address);
    lobby.live_ages[lobby.live_count] = age;
  }
  std::vector<std::string> live_names() const {
    return std::vector<std::string>(lobby.live_names + 1, lobby.live_names + 1 + lobby.live_count);
  }
};
