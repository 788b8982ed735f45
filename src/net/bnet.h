#pragma once
// TBlackUDP: the game's reliable-datagram layer over one UDP socket. Every
// payload travels in one datagram; a reliable one stays in a resend queue
// until the receiver acknowledges it or it is given up.
//
// Datagram forms (all words little-endian):
//   reliable        01 B7, u32 sequence, u16 size word, payload
//   unreliable      00 B7, u16 size word, payload
//   acknowledgement 01 C7, u32 sequence (6 bytes)
// Size word C000h: the payload follows raw up to the end of the datagram (on
// receipt any word with both top bits set means raw). Otherwise it is the byte
// length of a zlib stream (level 9) that inflates to the payload.
// Example: payload 03 41 42, reliable with sequence 5:
//   01 B7 05 00 00 00 00 C0 03 41 42; its acknowledgement 01 C7 05 00 00 00;
//   unreliable: 00 B7 00 C0 03 41 42.
//
// Sequences run 0..FFFFFFFDh and wrap to 0; each run starts at a random one,
// so a peer that restarts is not taken for a resend of its earlier run. Each
// timer tick (67 ms) ages the waiting reliable datagrams; after
// `resend_interval` ticks without an acknowledgement one is due again and is
// resent in that tick, after `try_limit` time-outs it is given up.
//
// Hardened against what peers send: a datagram that is too short, longer than
// the receive buffer, or whose zlib stream is cut short, damaged or too large
// is dropped; an acknowledgement counts only from the host and port the
// datagram went to; a reliable datagram that arrives again is acknowledged
// again but delivered once. A full queue makes send() return false.
//
// The queue cannot be taken over by a peer that never acknowledges: reliable
// datagrams to anyone but a partner (`peer_kind`) are limited per
// destination (a few queued at once, a rate of new ones) and together leave
// BNET_RESERVED_SLOTS to the partners. A limited destination that let a
// datagram's whole resend schedule pass without one acknowledgement is
// muted for a while: its queue is dropped and later datagrams to it go out
// once, unreliably. A datagram sent with BNET_SUPERSEDE replaces the one
// queued before it with that flag to the same peer (a newer snapshot).
//
// The main loop drives it: on_readable() when fd() is readable, and
// on_resend_timer() every 67 ms while active() (or poll_timer() each pass).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/recent_sequences.h"
#include "platform/udp_socket.h"

constexpr int NET_PORT = 1114;
constexpr int BNET_QUEUE_SLOTS = 1024;
constexpr uint32_t BNET_NO_SEQUENCE = 0xFFFFFFFFu;
constexpr uint32_t BNET_SEQUENCE_WRAP = 0xFFFFFFFEu;  // never used as a sequence
constexpr size_t BNET_SEND_BUFFER = 16394;
constexpr size_t BNET_RECEIVE_BUFFER = 16384;
constexpr size_t BNET_PAYLOAD_BUFFER = 16384;
constexpr int BNET_TIMER_MS = 67;
constexpr int BNET_READS_PER_CALL = 1024;  // a flood cannot hold the main loop
constexpr uint16_t BNET_KIND_RELIABLE = 0xB701;
constexpr uint16_t BNET_KIND_UNRELIABLE = 0xB700;
constexpr uint16_t BNET_KIND_ACK = 0xC701;
constexpr uint16_t BNET_SIZE_RAW = 0xC000;
constexpr uint32_t BNET_RELIABLE = 1;    // flags bit 0
constexpr uint32_t BNET_COMPRESSED = 2;  // flags bit 1
constexpr uint32_t BNET_SUPERSEDE = 4;   // flags bit 2, never on the wire
// Limits on destinations that are not partners.
constexpr int BNET_RESERVED_SLOTS = 256;      // queue room only partners take
constexpr int BNET_LIMITED_QUOTA = 8;         // queued at once per destination (a refused join names 8 slots)
constexpr int BNET_LIMITED_BURST = 16;        // new reliable datagrams at once per destination...
constexpr int BNET_LIMITED_REFILL_TICKS = 4;  // ...and one more every 4 ticks
constexpr uint64_t BNET_MUTE_TICKS = 900;     // a minute unreliable after a schedule unanswered
constexpr int BNET_LIMITED_DESTINATIONS = 256;

// What a peer is to the game, by rank.
enum class PeerKind : uint8_t {
  stranger,  // limited; its duplicate window goes first when room is needed
  listed,    // in the lobby's online list: limited, but its window stays
  partner,   // a match or duel peer: always room in the queue, its window stays
};

// One queued datagram.
struct TSendSlot {
  uint32_t sequence = BNET_NO_SEQUENCE;
  uint32_t flags = 0;
  std::vector<uint8_t> data;       // copy of the payload
  std::string host = "127.0.0.1";  // dotted destination
  int port = 0;
  bool sent = false;         // transmitted, waiting for the acknowledgement
  int ticks = 0;             // ticks since the last transmission (while sent)
  int tries = 0;             // time-outs so far
  bool limited = false;      // to a destination that is not a partner
  uint64_t queued_tick = 0;  // the transport's tick when it was queued
  std::function<void()> on_failed, on_delivered;
};

class TBlackUDP {
 public:
  // Datagrams go out through this instead of the socket when it is set.
  using Transmit = std::function<bool(const std::string& host, int port, const uint8_t* data, size_t size)>;

  TBlackUDP();  // inactive, empty queue, a random first sequence, interval 30, limit 16
  TBlackUDP(const TBlackUDP&) = delete;
  TBlackUDP& operator=(const TBlackUDP&) = delete;

  // Binds the socket; bind_address empty: every local address.
  bool open(const std::string& bind_address, int port, std::string* error);
  int fd() const { return socket_.fd(); }
  void set_transmit(Transmit t) { transmit_ = std::move(t); }
  void set_active(bool on);
  bool active() const { return active_; }  // the resend timer runs exactly while active

  int resend_interval = 30;                   // ticks a reliable datagram waits for its acknowledgement
  int try_limit = 16;                         // time-outs before it is given up
  uint32_t next_sequence = 0;                 // random at construction
  std::function<void(TBlackUDP&)> onReceive;  // once per delivered data datagram
  // Who a host and port is; unset, everyone is a partner (nothing is limited).
  std::function<PeerKind(const std::string& host, int port)> peer_kind;

  // Sends a payload (flags BNET_RELIABLE, BNET_COMPRESSED, BNET_SUPERSEDE) to a
  // dotted address. False when nothing went out or was queued: inactive, queue
  // full, over a limited destination's quota or rate, payload too large, host
  // not dotted (a host name is refused, never looked up here: the lookup would
  // hold the frame; platform/host_lookup.h resolves one beforehand). A reliable
  // datagram is sent at once and then retransmitted by the timer; to a muted
  // destination it goes out once, unreliably, and neither notification is called.
  bool send(uint32_t flags, const uint8_t* buffer, size_t length, const std::string& host, int port,
            std::function<void()> on_delivered = {}, std::function<void()> on_failed = {});
  // During onReceive: copies the payload (false and nothing copied when it
  // exceeds capacity) and gives its source.
  bool get_data(uint8_t* buffer, size_t capacity, std::string& host, int& port) const;
  const uint8_t* payload() const { return payload_; }
  int payload_length() const { return payload_length_; }
  const std::string& source_host() const { return source_host_; }
  int source_port() const { return source_port_; }
  static std::string get_local_ip();

  // Releases, as failed, every queued datagram to that dotted host (a dropped peer).
  void purge(const std::string& host);

  // -- main-loop entry points
  void on_readable();      // reads every waiting datagram (up to BNET_READS_PER_CALL)
  void on_resend_timer();  // one 67 ms tick
  // Runs one tick when BNET_TIMER_MS have passed since the last; missed ticks
  // are not caught up (a window timer does not either). The first call starts the clock.
  void poll_timer(uint64_t now_ms);
  uint64_t tick_count() const { return tick_count_; }

  // One datagram as read from the socket.
  void receive_datagram(const uint8_t* data, size_t size, const std::string& host, int port);

  int queue_length() const { return count_; }
  int limited_length() const { return limited_count_; }  // queued to destinations that are not partners
  // Queue position i (0..1023); positions from queue_length() on are empty.
  const TSendSlot& slot(int i) const { return pool_[order_[static_cast<size_t>(i)]]; }

 private:
  enum Outcome { DELIVERED, FAILED };
  size_t frame(uint32_t flags, const uint8_t* payload, size_t length, uint32_t sequence);
  bool transmit(const std::string& host, int port, const uint8_t* data, size_t size);
  bool send_slot(int index);
  void send_ack(uint32_t sequence, const std::string& host, int port);
  void ack_received(uint32_t sequence, const std::string& host, int port);
  void release_slot(int index, Outcome outcome);
  void process_queue();
  void age_slots();

  // One limited destination: its send rate and whether it answers.
  struct Limit {
    bool used = false;
    std::string host;
    int port = 0;
    int tokens = 0;
    uint64_t refilled = 0, last_used = 0;
    bool acked = false;
    uint64_t last_ack = 0;
    uint64_t muted_until = 0;
  };
  Limit* find_limit(const std::string& host, int port);
  Limit& limit_for(const std::string& host, int port);
  bool take_token(Limit& l);
  bool muted(const Limit& l) const { return l.muted_until > tick_count_; }
  int queued_to(const std::string& host, int port) const;
  void mute_unanswered(const TSendSlot& s);

  TSendSlot& at(int i) { return pool_[order_[static_cast<size_t>(i)]]; }

  // The queue is packed: positions 0..count_-1 in the order queued. order_ is
  // a permutation of the pool, so closing a gap moves two-byte indexes, not
  // slot records; the positions from count_ on name the free records.
  std::array<TSendSlot, BNET_QUEUE_SLOTS> pool_;
  std::array<uint16_t, BNET_QUEUE_SLOTS> order_;
  int count_ = 0;
  int limited_count_ = 0;
  bool muted_lately_ = false;  // a destination was muted in this tick: drop its queue
  std::array<Limit, BNET_LIMITED_DESTINATIONS> limits_;
  uint8_t send_buffer_[BNET_SEND_BUFFER] = {};
  uint8_t receive_buffer_[BNET_RECEIVE_BUFFER] = {};
  uint8_t payload_[BNET_PAYLOAD_BUFFER] = {};
  int payload_length_ = 0;
  std::string source_host_;
  int source_port_ = 0;
  bool active_ = false;
  uint64_t tick_count_ = 0;
  bool clock_started_ = false;
  uint64_t last_tick_ms_ = 0;
  RecentSequences recent_;
  UdpSocket socket_;
  Transmit transmit_;
};

// The local address as dotted text (start-up, lobby, match start).
std::string get_local_ip();
