#pragma once
// Per-sender memory of the reliable sequence numbers delivered lately, so a
// resend whose acknowledgement was lost is acknowledged again but delivered
// only once.
//
// Each sender (address and port) keeps the highest sequence seen and a window
// of the WINDOW sequences below it. Sequences run 0..FFFFFFFDh and then wrap,
// so distances are taken modulo FFFFFFFEh. A sequence far behind the window,
// or a sender silent for more than FORGET_TICKS timer ticks, starts the
// window afresh: that is how a peer that restarted is heard (its run starts
// at another sequence). The window is wide because a sender's sequences are
// shared by all its peers: a host sending snapshots to seven clients uses
// some 300 a second, and a resend may come seconds after its first copy.
//
// The table holds SENDERS senders. When a new one needs a place it takes a
// free or forgotten one, else that of the lowest-ranked, longest-silent
// sender; one host holds at most PORTS_PER_HOST places, so a flood from new
// source ports of one host only replaces that host's own. `rank` tells what
// a sender is worth keeping (higher stays longer); it is asked whenever the
// sender is heard.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

class RecentSequences {
 public:
  static constexpr int SENDERS = 256;
  static constexpr int PORTS_PER_HOST = 4;
  static constexpr uint32_t WINDOW = 4096;
  static constexpr uint64_t FORGET_TICKS = 100;  // 6.7 s: a datagram's whole resend life
  static constexpr uint32_t MODULUS = 0xFFFFFFFEu;

  std::function<int(const std::string& host, int port)> rank;  // unset: all alike

  // True the first time (host, port, sequence) is offered; it is then
  // remembered. now_tick: the transport's timer tick count.
  bool first_time(const std::string& host, int port, uint32_t sequence, uint64_t now_tick);

 private:
  struct Sender {
    bool used = false;
    std::string host;
    int port = 0;
    int rank = 0;
    uint32_t top = 0;          // highest sequence seen
    uint64_t heard = 0;        // tick of the last datagram
    std::bitset<WINDOW> seen;  // bit d: sequence top - d was delivered
  };
  Sender& sender_for(const std::string& host, int port, uint64_t now_tick);
  std::array<Sender, SENDERS> senders_;
};
