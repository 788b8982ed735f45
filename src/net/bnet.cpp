#include "net/bnet.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>

#include "net/zinterface.h"
#include "platform/byte_reader.h"
#include "platform/local_address.h"
#include "platform/text.h"

namespace {
void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

TBlackUDP::TBlackUDP() {
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint16_t>(i);
  // A restarted peer's new sequences then land far from those its earlier
  // run used, so the receiver's duplicate window does not swallow them.
  std::random_device seed;
  next_sequence = static_cast<uint32_t>((uint64_t{seed()} << 16 ^ seed()) % BNET_SEQUENCE_WRAP);
  recent_.rank = [this](const std::string& host, int port) {
    return static_cast<int>(peer_kind ? peer_kind(host, port) : PeerKind::partner);
  };
}

bool TBlackUDP::open(const std::string& bind_address, int port, std::string* error) {
  if (port < 0 || port > 65535) {
    if (error) *error = "bad port " + std::to_string(port);
    return false;
  }
  return socket_.open(bind_address, static_cast<uint16_t>(port), error);
}

void TBlackUDP::set_active(bool on) {
  active_ = on;
  clock_started_ = false;
}

std::string TBlackUDP::get_local_ip() { return local_ipv4_address(); }

// Builds the datagram in the send buffer; its size, or 0 when it cannot be
// framed. Nothing is framed that a receiver would have to drop: a datagram
// longer than the receive buffer, a stream inflating past the payload buffer.
size_t TBlackUDP::frame(uint32_t flags, const uint8_t* payload, size_t length, uint32_t sequence) {
  if (length > BNET_PAYLOAD_BUFFER) return 0;
  size_t header = 2;
  if (flags & BNET_RELIABLE) {
    put16(send_buffer_, BNET_KIND_RELIABLE);
    put32(send_buffer_ + 2, sequence);
    header = 6;
  } else {
    put16(send_buffer_, BNET_KIND_UNRELIABLE);
  }
  uint8_t* body = send_buffer_ + header + 2;
  size_t room = BNET_RECEIVE_BUFFER - header - 2;
  if (flags & BNET_COMPRESSED) {
    size_t packed = 0;
    // The size word must stay below C000h to be read back as a stream length.
    if (!compress_buffer(payload, length, body, room, &packed) || packed >= BNET_SIZE_RAW) return 0;
    put16(send_buffer_ + header, static_cast<uint16_t>(packed));
    return header + 2 + packed;
  }
  if (length > room) return 0;
  put16(send_buffer_ + header, BNET_SIZE_RAW);
  if (length) std::memcpy(body, payload, length);
  return header + 2 + length;
}

bool TBlackUDP::transmit(const std::string& host, int port, const uint8_t* data, size_t size) {
  if (transmit_) return transmit_(host, port, data, size);
  return socket_.send_to(host, static_cast<uint16_t>(port), data, size);
}

bool TBlackUDP::send(uint32_t flags, const uint8_t* buffer, size_t length, const std::string& host, int port,
                     std::function<void()> on_delivered, std::function<void()> on_failed) {
  if (!active_ || port < 0 || port > 65535) return false;
  if (length && !buffer) return false;
  // Dotted only: a host name is looked up off the frame before it gets here,
  // and acknowledgements are matched against the address they come from.
  if (!is_dotted_ipv4(host)) return false;
  if (!(flags & BNET_RELIABLE)) {
    size_t size = frame(flags, buffer, length, BNET_NO_SEQUENCE);
    return size && transmit(host, port, send_buffer_, size);
  }
  const bool limited = peer_kind && peer_kind(host, port) != PeerKind::partner;
  if (limited) {
    Limit& l = limit_for(host, port);
    if (!take_token(l)) return false;
    if (muted(l)) {  // it never answered: once, unreliably
      size_t size = frame(flags & ~BNET_RELIABLE, buffer, length, BNET_NO_SEQUENCE);
      return size && transmit(host, port, send_buffer_, size);
    }
    if (limited_count_ >= BNET_QUEUE_SLOTS - BNET_RESERVED_SLOTS || queued_to(host, port) >= BNET_LIMITED_QUOTA)
      return false;
  }
  if (flags & BNET_SUPERSEDE) {
    for (int i = 0; i < count_; ++i) {
      const TSendSlot& old = slot(i);
      if ((old.flags & BNET_SUPERSEDE) && old.port == port && old.host == host) {
        release_slot(i, FAILED);  // worth nothing once a newer one is queued
        break;
      }
    }
  }
  // A full queue is the caller's to handle, not an error thrown mid-frame.
  if (count_ >= BNET_QUEUE_SLOTS) return false;
  if (next_sequence >= BNET_SEQUENCE_WRAP) next_sequence = 0;
  size_t size = frame(flags, buffer, length, next_sequence);
  if (!size) return false;
  TSendSlot& s = at(count_++);
  s.sequence = next_sequence;
  next_sequence = next_sequence + 1 >= BNET_SEQUENCE_WRAP ? 0 : next_sequence + 1;
  s.flags = flags;
  s.data.assign(buffer, buffer + length);
  s.host = host;
  s.port = port;
  s.ticks = 0;
  s.tries = 0;
  s.limited = limited;
  s.queued_tick = tick_count_;
  limited_count_ += limited;
  s.on_delivered = std::move(on_delivered);
  s.on_failed = std::move(on_failed);
  s.sent = true;  // the first transmission is now; the timer only retransmits
  transmit(host, port, send_buffer_, size);
  return true;
}

TBlackUDP::Limit* TBlackUDP::find_limit(const std::string& host, int port) {
  for (Limit& l : limits_)
    if (l.used && l.port == port && l.host == host) return &l;
  return nullptr;
}

// The destination's record; a new one takes a free place or that of the
// longest unused.
TBlackUDP::Limit& TBlackUDP::limit_for(const std::string& host, int port) {
  Limit* l = find_limit(host, port);
  if (!l) {
    l = &limits_[0];
    for (Limit& c : limits_) {
      if (!c.used) {
        l = &c;
        break;
      }
      if (c.last_used < l->last_used) l = &c;
    }
    *l = Limit{};
    l->used = true;
    l->host = host;
    l->port = port;
    l->tokens = BNET_LIMITED_BURST;
    l->refilled = tick_count_;
  }
  l->last_used = tick_count_;
  return *l;
}

bool TBlackUDP::take_token(Limit& l) {
  const uint64_t gained = (tick_count_ - l.refilled) / BNET_LIMITED_REFILL_TICKS;
  if (gained) {
    l.tokens = static_cast<int>(std::min<uint64_t>(BNET_LIMITED_BURST, l.tokens + gained));
    l.refilled += gained * BNET_LIMITED_REFILL_TICKS;
  }
  if (l.tokens == 0) return false;
  --l.tokens;
  return true;
}

int TBlackUDP::queued_to(const std::string& host, int port) const {
  int n = 0;
  for (int i = 0; i < count_; ++i) n += slot(i).port == port && slot(i).host == host;
  return n;
}

// A limited datagram was given up: if its destination acknowledged nothing
// since it was queued, the destination is muted.
void TBlackUDP::mute_unanswered(const TSendSlot& s) {
  Limit& l = limit_for(s.host, s.port);
  if (l.acked && l.last_ack >= s.queued_tick) return;
  l.muted_until = tick_count_ + BNET_MUTE_TICKS;
  muted_lately_ = true;
}

bool TBlackUDP::send_slot(int index) {
  TSendSlot& s = at(index);
  size_t size = frame(s.flags, s.data.data(), s.data.size(), s.sequence);
  return size && transmit(s.host, s.port, send_buffer_, size);
}

void TBlackUDP::send_ack(uint32_t sequence, const std::string& host, int port) {
  uint8_t ack[6];
  put16(ack, BNET_KIND_ACK);
  put32(ack + 2, sequence);
  transmit(host, port, ack, sizeof ack);
}

void TBlackUDP::ack_received(uint32_t sequence, const std::string& host, int port) {
  for (int i = 0; i < count_; ++i) {
    const TSendSlot& s = slot(i);
    // Only the peer the datagram went to can acknowledge it.
    if (s.sequence == sequence && s.port == port && s.host == host) {
      if (s.limited) {
        Limit& l = limit_for(host, port);
        l.acked = true;
        l.last_ack = tick_count_;
      }
      release_slot(i, DELIVERED);
      return;
    }
  }
}

void TBlackUDP::release_slot(int index, Outcome outcome) {
  uint16_t freed = order_[static_cast<size_t>(index)];
  TSendSlot& s = pool_[freed];
  std::function<void()> notify = outcome == DELIVERED ? std::move(s.on_delivered) : std::move(s.on_failed);
  limited_count_ -= s.limited;
  // Emptied in place: the record keeps its buffers for the next datagram.
  s.limited = false;
  s.queued_tick = 0;
  s.sequence = BNET_NO_SEQUENCE;
  s.flags = 0;
  s.data.clear();
  s.host = "127.0.0.1";
  s.port = 0;
  s.sent = false;
  s.ticks = s.tries = 0;
  s.on_failed = nullptr;
  s.on_delivered = nullptr;
  // The slots behind move up one place, in order; the freed record goes last.
  for (int i = index; i + 1 < count_; ++i) order_[static_cast<size_t>(i)] = order_[static_cast<size_t>(i) + 1];
  order_[static_cast<size_t>(--count_)] = freed;
  // Called once the queue is whole again, so a notification may send.
  if (notify) notify();
}

void TBlackUDP::purge(const std::string& host) {
  for (int i = 0; i < count_;) {
    if (slot(i).host == host)
      release_slot(i, FAILED);
    else
      ++i;
  }
}

void TBlackUDP::age_slots() {
  for (int i = 0; i < count_;) {
    TSendSlot& s = at(i);
    if ((s.flags & BNET_RELIABLE) && s.sent && ++s.ticks >= resend_interval) {
      s.sent = false;
      s.ticks = 0;
      if (++s.tries >= try_limit) {
        if (s.limited) mute_unanswered(s);
        release_slot(i, FAILED);  // the next slot moved into i: look at it too
        continue;
      }
    }
    ++i;
  }
  if (!muted_lately_) return;
  muted_lately_ = false;
  for (int i = 0; i < count_;) {
    const TSendSlot& s = slot(i);
    const Limit* l = s.limited ? find_limit(s.host, s.port) : nullptr;
    if (l && muted(*l))
      release_slot(i, FAILED);
    else
      ++i;
  }
}

// Every datagram that is due goes out in this tick, each on its own schedule.
void TBlackUDP::process_queue() {
  age_slots();
  for (int i = 0; i < count_;) {
    TSendSlot& s = at(i);
    if (s.sent) {
      ++i;
      continue;
    }
    send_slot(i);
    if (s.flags & BNET_RELIABLE) {
      s.sent = true;
      s.ticks = 0;
      ++i;
    } else {
      release_slot(i, DELIVERED);
    }
  }
}

void TBlackUDP::on_resend_timer() {
  if (!active_) return;
  ++tick_count_;
  process_queue();
}

void TBlackUDP::poll_timer(uint64_t now_ms) {
  if (!active_) return;
  if (!clock_started_) {
    clock_started_ = true;
    last_tick_ms_ = now_ms;
    return;
  }
  if (now_ms - last_tick_ms_ < static_cast<uint64_t>(BNET_TIMER_MS)) return;
  last_tick_ms_ = now_ms;
  on_resend_timer();
}

void TBlackUDP::on_readable() {
  for (int n = 0; n < BNET_READS_PER_CALL; ++n) {
    std::string host;
    uint16_t port = 0;
    long size = socket_.receive(receive_buffer_, sizeof receive_buffer_, &host, &port);
    if (size < 0) return;
    // Longer than the buffer: its tail is already lost, so it is dropped.
    if (static_cast<size_t>(size) > sizeof receive_buffer_) continue;
    receive_datagram(receive_buffer_, static_cast<size_t>(size), host, port);
  }
}

void TBlackUDP::receive_datagram(const uint8_t* data, size_t size, const std::string& host, int port) {
  if (!active_ || size > BNET_RECEIVE_BUFFER || size <= 2) return;
  ByteReader r(data, size);
  uint16_t kind = r.u16le();
  size_t header = kind == BNET_KIND_RELIABLE ? 8 : kind == BNET_KIND_ACK ? 6 : 4;
  if (size < header) return;
  source_host_ = short_string(host);
  source_port_ = port;
  if (kind == BNET_KIND_ACK) {
    ack_received(r.u32le(), source_host_, port);
    return;
  }
  if (kind == BNET_KIND_RELIABLE) {
    uint32_t sequence = r.u32le();
    send_ack(sequence, source_host_, port);
    if (!recent_.first_time(source_host_, port, sequence, tick_count_)) return;
  }
  uint16_t size_word = r.u16le();
  size_t rest = r.remaining();
  size_t length = 0;
  if ((size_word & BNET_SIZE_RAW) == BNET_SIZE_RAW) {
    length = rest;  // at most the receive buffer, which the payload buffer matches
    if (length) std::memcpy(payload_, r.here(), length);
  } else if (size_word > rest || !decompress_buffer(r.here(), size_word, payload_, sizeof payload_, &length)) {
    return;  // stream cut short, damaged, or inflating past the buffer
  }
  payload_length_ = static_cast<int>(length);
  if (onReceive) onReceive(*this);
}

bool TBlackUDP::get_data(uint8_t* buffer, size_t capacity, std::string& host, int& port) const {
  host = source_host_;
  port = source_port_;
  if (static_cast<size_t>(payload_length_) > capacity) return false;
  if (payload_length_) std::memcpy(buffer, payload_, static_cast<size_t>(payload_length_));
  return true;
}

std::string get_local_ip() { return TBlackUDP::get_local_ip(); }
