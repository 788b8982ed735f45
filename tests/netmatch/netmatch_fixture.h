#pragma once
// Fresh game state with a game folder of its own (maps/ with a shipped map,
// replays/), a transport that records instead of sending, and byte helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/state.h"
#include "app/state_reset.h"
#include "level/state.h"
#include "modes/replay.h"
#include "net/bnet.h"
#include "net/dispatcher.h"
#include "net/messages.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "platform/files.h"
#include "world/session.h"
#include "world/state.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline std::string hex(const std::string& b) {
  std::string s;
  char t[4];
  for (unsigned char v : b) {
    std::snprintf(t, sizeof t, "%02X ", v);
    s += t;
  }
  if (!s.empty()) s.pop_back();
  return s;
}
inline std::string hex(const Bytes& b) { return hex(std::string(b.begin(), b.end())); }

// A short string on the wire: length byte, then the characters.
inline Bytes str(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.insert(b.begin(), static_cast<uint8_t>(s.size()));
  return b;
}
inline Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Sent {
  std::string host;
  Bytes payload;
  bool reliable = false;
};

// A transport that never touches a socket: every datagram goes to `out`.
struct FakeTransport {
  std::unique_ptr<TBlackUDP> udp = std::make_unique<TBlackUDP>();
  std::vector<Sent> out;
  FakeTransport() {
    udp->set_transmit([this](const std::string& host, int, const uint8_t* d, size_t n) {
      if (n >= 4 && d[1] == 0xB7) {  // data, not an acknowledgement
        const size_t header = d[0] == 0x01 ? 8 : 4;
        out.push_back({host, Bytes(d + header, d + n), d[0] == 0x01});
      }
      return true;
    });
    udp->set_active(true);
  }
  std::vector<NetMessage> messages_to(const std::string& host) const {
    std::vector<NetMessage> r;
    for (const Sent& s : out)
      if (s.host == host) {
        NetMessage m;
        EXPECT_TRUE(decode_message(s.payload.data(), s.payload.size(), m));
        r.push_back(m);
      }
    return r;
  }
};

struct NetMatchTest : ::testing::Test {
  static constexpr const char* MAP = "arena.yvm";
  std::string dir;
  FakeTransport t;

  void SetUp() override {
    dir = (fs::temp_directory_path() / ("netmatch_test_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(dir);
    make_folder(dir);
    reset();
  }
  void TearDown() override {
    close_replay_file();
    transport.bnet = nullptr;
    fs::remove_all(dir);
  }
  static void make_folder(const std::string& d) {
    fs::create_directories(d + "maps");
    fs::create_directories(d + "replays");
    fs::copy_file(std::string(GAME_DIR) + "/maps/" + MAP, d + "maps/" + MAP, fs::copy_options::overwrite_existing);
  }
  void reset() {
    reset_game_state();
    paths.exe_dir = dir;
    level.data_folder = dir;
    transport.bnet = t.udp.get();
    netmatch.net_profile = 1;
    netmatch.send_interval = 5;
    netmatch.snapshot_age = -1;
    for (int k = 1; k <= 8; ++k) netmatch.client_input_age[k] = -1;
    world.slot_active[1] = true;
    session.map_file_name = MAP;
  }
  // A host in a running match (no map needed for the dispatcher's part).
  void be_host(const std::string& name = "Host") {
    world.local_player = 1;
    session.game_mode = MODE_NET_MATCH;
    netmatch.net_started = netmatch.net_active = true;
    world.players[1].name = name;
  }
  void receive(const Bytes& payload, const std::string& from, int port = NET_PORT) {
    dispatch_payload(payload.data(), payload.size(), from, port);
  }
};
