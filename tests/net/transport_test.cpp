/*
 * Drives the UDP transport by hand: a test calls send, receive and the timer in a chosen order,
 * then compares the datagrams collected in `out` and the payloads in `delivered` with exact
 * expectations. No clock runs, so time moves only when a test fires the timer, and schedules can
 * be stated as tick numbers. The early tests fix the wire format and what is refused on either
 * side. The later ones cover the resend queue, the duplicate window, a lossy link between two
 * transports, and the limits on destinations that are not partners.
 */
#include <gtest/gtest.h>

#include <zlib.h>
#include <algorithm>
#include <map>
#include <random>

#include "net/bnet.h"
#include "net/recent_sequences.h"
#include "net/zinterface.h"
#include "net_fixture.h"

namespace {
// compressBound gives the largest size zlib can need, so the output buffer cannot run short. `n`
// goes in as the capacity and comes back as the bytes written, hence the resize afterwards.
Bytes zlib9(const Bytes& in) {
  Bytes out(compressBound(in.size()));
  uLongf n = out.size();
  EXPECT_EQ(compress2(out.data(), &n, in.data(), in.size(), 9), Z_OK);
  out.resize(n);
  return out;
}
// Puts the size word between header and body, low byte first: 0xC000 becomes 00 C0. The word is
// not checked against the body's length, which lets a case announce a length that is wrong. `head`
// is a copy, so the shared header constants stay unchanged.
Bytes with_size_word(Bytes head, uint16_t word, const Bytes& body) {
  head.push_back(uint8_t(word));
  head.push_back(uint8_t(word >> 8));
  head.insert(head.end(), body.begin(), body.end());
  return head;
}
const Bytes kUnreliable = {0x00, 0xB7};
// The kind word, then sequence 9 as four bytes, low byte first. Expected acknowledgements are
// therefore built with ack_of(9).
const Bytes kReliable9 = {0x01, 0xB7, 0x09, 0x00, 0x00, 0x00};
}  // namespace

TEST(Transport, FramesTheThreeFormsByteForByte) {
  RecordingTransport t;
  // A fixed start makes the bytes predictable: 5 must appear as 05 00 00 00 right after the kind
  // word.
  t.udp->next_sequence = 5;
  ASSERT_TRUE(t.send(BNET_RELIABLE, {0x03, 0x41, 0x42}));
  ASSERT_TRUE(t.send(0, {0x03, 0x41, 0x42}));
  // An incoming reliable datagram makes the transport answer at once, so the acknowledgement is
  // the third entry in `out`. It repeats the sequence it received and carries no size word.
  t.receive({0x01, 0xB7, 0x05, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x03, 0x41, 0x42});
  ASSERT_EQ(t.out.size(), 3u);
  EXPECT_EQ(hex(t.out[0].data), hex({0x01, 0xB7, 0x05, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x03, 0x41, 0x42}));
  EXPECT_EQ(hex(t.out[1].data), hex({0x00, 0xB7, 0x00, 0xC0, 0x03, 0x41, 0x42}));
  EXPECT_EQ(hex(t.out[2].data), hex({0x01, 0xC7, 0x05, 0x00, 0x00, 0x00}));
  EXPECT_EQ(t.out[2].host, "10.0.0.9");
  for (const Datagram& d : t.out) EXPECT_EQ(d.port, NET_PORT);
}

TEST(Transport, CompressedFormIsALevel9StreamThatReadsBack) {
  Bytes payload(600, 'A');
  // Every seventh byte is replaced by its index, so the payload is not one uniform run but still
  // compresses well.
  for (size_t i = 0; i < payload.size(); i += 7) payload[i] = uint8_t(i);
  RecordingTransport sender, receiver;
  for (uint32_t flags : {BNET_COMPRESSED, BNET_COMPRESSED | BNET_RELIABLE}) {
    sender.out.clear();
    ASSERT_TRUE(sender.send(flags, payload));
    ASSERT_EQ(sender.out.size(), 1u);
    const Bytes& d = sender.out[0].data;
    // The size word sits behind the two-byte kind word, or behind the kind word and the four-byte
    // sequence in the reliable form.
    size_t header = (flags & BNET_RELIABLE) ? 6 : 2;
    uint16_t word = d[header] | (d[header + 1] << 8);
    // For a compressed payload the size word counts the stream alone, neither the header nor its
    // own two bytes.
    EXPECT_EQ(word + header + 2, d.size());
    EXPECT_EQ(d[header + 2], 0x78);  // zlib header of the highest level
    EXPECT_EQ(d[header + 3], 0xDA);
    receiver.receive(d);
  }
  ASSERT_EQ(receiver.delivered.size(), 2u);
  for (const Bytes& b : receiver.delivered) EXPECT_EQ(b, payload);
}

TEST(Transport, ReceiptOfEachForm) {
  Bytes hello = bytes_of("hello");
  // 20000 zeros shrink to a very short stream. The case built from it arrives well within the
  // receive buffer and can be refused only for what it inflates to.
  Bytes big(20000, 0);
  Bytes stream = zlib9(hello);
  // The size word of this case is set to the shortened length, so the framing is consistent and
  // only inflating shows that the end is gone. A zlib stream closes with a four-byte checksum, of
  // which three bytes are cut here.
  Bytes cut_stream(stream.begin(), stream.end() - 3);
  // Kind word and size word take 4 bytes, so a body of BNET_RECEIVE_BUFFER - 4 fills the receive
  // buffer exactly. The next one is a single byte longer and must be dropped.
  Bytes max_raw = with_size_word(kUnreliable, 0xC000, Bytes(BNET_RECEIVE_BUFFER - 4, 7));
  Bytes too_long = with_size_word(kUnreliable, 0xC000, Bytes(BNET_RECEIVE_BUFFER - 3, 7));
  // Delivery and acknowledgement are expected separately because they can differ: a reliable
  // datagram with a whole header is acked even if its stream cannot be inflated, while one shorter
  // than its header gets neither.
  struct Case {
    const char* name;
    Bytes datagram;
    bool delivered;
    Bytes payload;
    bool acked;
  } cases[] = {
      {"one byte", {0x01}, false, {}, false},
      {"exactly two bytes", {0x01, 0xB7}, false, {}, false},
      {"reliable shorter than its header", {0x01, 0xB7, 9, 0, 0, 0, 0}, false, {}, false},
      {"unreliable of three bytes", {0x00, 0xB7, 0x00}, false, {}, false},
      {"acknowledgement of five bytes", {0x01, 0xC7, 9, 0, 0}, false, {}, false},
      {"empty reliable is acked and delivered", with_size_word(kReliable9, 0xC000, {}), true, {}, true},
      {"raw unreliable", with_size_word(kUnreliable, 0xC000, hello), true, hello, false},
      {"size word FFFFh is raw", with_size_word(kUnreliable, 0xFFFF, hello), true, hello, false},
      {"size word C123h is raw", with_size_word(kUnreliable, 0xC123, hello), true, hello, false},
      {"any other kind word is data", with_size_word({0x12, 0x34}, 0xC000, hello), true, hello, false},
      {"compressed reliable", with_size_word(kReliable9, uint16_t(stream.size()), stream), true, hello, true},
      {"bytes after the stream are ignored",
       with_size_word(kUnreliable, uint16_t(stream.size()),
                      [&] {
                        // The extra byte goes into a copy, while the size word still holds the
                        // length of the original stream. The receiver must stop where the word
                        // says.
                        Bytes s = stream;
                        s.push_back(1);
                        return s;
                      }()),
       true, hello, false},
      {"stream length larger than the rest",
       with_size_word(kUnreliable, uint16_t(stream.size() + 1), stream),
       false,
       {},
       false},
      {"0123h asks for 291 bytes", with_size_word(kUnreliable, 0x0123, Bytes(100, 0)), false, {}, false},
      {"stream cut short", with_size_word(kUnreliable, uint16_t(cut_stream.size()), cut_stream), false, {}, false},
      {"damaged stream", with_size_word(kUnreliable, 5, {1, 2, 3, 4, 5}), false, {}, false},
      {"stream inflating past the buffer",
       with_size_word(kUnreliable, uint16_t(zlib9(big).size()), zlib9(big)),
       false,
       {},
       false},
      {"damaged reliable is still acked", with_size_word(kReliable9, 5, {1, 2, 3, 4, 5}), false, {}, true},
      {"largest datagram", max_raw, true, Bytes(BNET_RECEIVE_BUFFER - 4, 7), false},
      {"longer than the receive buffer", too_long, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new transport for each case. The reliable cases share sequence 9 and a sender, so with a
    // common transport the duplicate window would hold back every one after the first delivered.
    RecordingTransport t;
    t.receive(c.datagram);
    ASSERT_EQ(t.delivered.size(), c.delivered ? 1u : 0u);
    if (c.delivered) {
      EXPECT_EQ(hex(t.delivered[0]), hex(c.payload));
    }
    ASSERT_EQ(t.out.size(), c.acked ? 1u : 0u);
    if (c.acked) {
      EXPECT_EQ(hex(t.out[0].data), hex(ack_of(9)));
    }
  }
}

TEST(Transport, GetDataRefusesASmallerBuffer) {
  RecordingTransport t;
  // Starts as true so that the final check also fails if the callback never runs.
  bool copied = true;
  t.udp->onReceive = [&](TBlackUDP& u) {
    uint8_t small[2];
    std::string host;
    int port = 0;
    // Two bytes cannot hold the five of "hello", so the call returns false. The sender's address
    // is filled in all the same, and the payload length still tells how large a buffer is needed.
    copied = u.get_data(small, sizeof small, host, port);
    EXPECT_EQ(host, "10.0.0.9");
    EXPECT_EQ(u.payload_length(), 5);
  };
  t.receive(with_size_word(kUnreliable, 0xC000, bytes_of("hello")));
  EXPECT_FALSE(copied);
}

TEST(Transport, ResendScheduleOnTheTickClock) {
  // The first send goes out at once, at tick 0, and counts as a try. The slot is freed one full
  // interval after the last try, at interval times limit: 10 x 10 = 100 and 30 x 16 = 480.
  struct Case {
    int interval, limit;
    std::vector<uint64_t> sends;
    uint64_t freed_at;
  } cases[] = {
      {10, 10, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 100},
      {30, 16, {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390, 420, 450}, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    RecordingTransport t;
    t.udp->resend_interval = c.interval;
    t.udp->try_limit = c.limit;
    int failed = 0, delivered = 0;
    Bytes p = {1, 2, 3};
    ASSERT_TRUE(t.udp->send(
        BNET_RELIABLE, p.data(), p.size(), "10.0.0.9", NET_PORT, [&] { ++delivered; }, [&] { ++failed; }));
    uint64_t freed = 0;
    // 600 ticks lie beyond the longer schedule of 480, so a slot that is never freed ends the loop
    // with `freed` still 0 and fails the comparison below.
    for (int i = 0; i < 600 && !freed; ++i) {
      t.udp->on_resend_timer();
      if (t.udp->queue_length() == 0) freed = t.udp->tick_count();
    }
    std::vector<uint64_t> ticks;
    for (const Datagram& d : t.out) {
      ticks.push_back(d.tick);
      EXPECT_EQ(d.data, t.out[0].data);  // the same datagram, same sequence
    }
    EXPECT_EQ(ticks, c.sends);
    EXPECT_EQ(freed, c.freed_at);
    // A datagram that runs out of tries reports failure exactly once, not once per try, and never
    // reports delivery as well.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(delivered, 0);
  }
}

// Three datagrams are queued at tick 0 and a fourth at tick 5. Each keeps its own rhythm of 10
// ticks, so the fourth is due at 15 and 25, between the rounds of the others.
TEST(Transport, EveryDueDatagramGoesOutInItsTickOnItsOwnSchedule) {
  RecordingTransport t;
  t.udp->resend_interval = 10;
  t.udp->try_limit = 10;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(t.send(BNET_RELIABLE, {uint8_t(i)}));
  for (int i = 0; i < 5; ++i) t.udp->on_resend_timer();
  ASSERT_TRUE(t.send(BNET_RELIABLE, {3}));
  // Drops the four first sends, so that only resends are compared.
  t.out.clear();
  for (int i = 0; i < 20; ++i) t.udp->on_resend_timer();
  // A queue of many under loss would otherwise wait a tick per datagram.
  std::vector<std::pair<uint64_t, uint32_t>> got,
      want = {{10, 0}, {10, 1}, {10, 2}, {15, 3}, {20, 0}, {20, 1}, {20, 2}, {25, 3}};
  for (const Datagram& d : t.out) got.push_back({d.tick, sequence_of(d.data)});
  EXPECT_EQ(got, want);
}

TEST(Transport, EmptyQueueTimerDoesNothing) {
  RecordingTransport t;
  for (int i = 0; i < 50; ++i) t.udp->on_resend_timer();
  EXPECT_TRUE(t.out.empty());
}

TEST(Transport, AcknowledgementReleasesOnlyItsSlotAndOnlyFromItsPeer) {
  RecordingTransport t;
  // Payload and sequence are the same number here, 0 to 3, so a slot can be recognised by either
  // one.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(t.send(BNET_RELIABLE, {uint8_t(i)}, "10.0.0.9", NET_PORT));
  t.receive(ack_of(2), "10.0.0.8", NET_PORT);   // another machine
  t.receive(ack_of(2), "10.0.0.9", 5000);       // another port
  t.receive(ack_of(77), "10.0.0.9", NET_PORT);  // no slot holds it
  // An acknowledgement counts only when host, port and sequence all match a queued datagram. The
  // three above each miss in one of these and release nothing.
  ASSERT_EQ(t.udp->queue_length(), 4);
  t.receive(ack_of(1), "10.0.0.9", NET_PORT);
  ASSERT_EQ(t.udp->queue_length(), 3);
  std::vector<uint32_t> order;
  // Releasing a slot from the middle closes the gap and keeps the order of the rest. After 1 is
  // acknowledged the queue reads 0, 2, 3.
  for (int i = 0; i < t.udp->queue_length(); ++i) order.push_back(t.udp->slot(i).sequence);
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(t.udp->slot(1).data, Bytes{2});
  EXPECT_EQ(t.udp->slot(3).sequence, BNET_NO_SEQUENCE);  // emptied behind the queue
  // The vacated slot goes back to its default host as well, so nothing of the datagram that last
  // stood there remains in these fields.
  EXPECT_EQ(t.udp->slot(3).host, "127.0.0.1");
}

TEST(Transport, FullQueueRefusesReliableSendsButNotUnreliable) {
  RecordingTransport t;
  // Nothing is acknowledged and the timer does not run, so each send takes one slot until the
  // queue is full.
  for (int i = 0; i < BNET_QUEUE_SLOTS; ++i) ASSERT_TRUE(t.send(BNET_RELIABLE, {1}));
  size_t sent = t.out.size();
  EXPECT_FALSE(t.send(BNET_RELIABLE, {2}));
  EXPECT_EQ(t.out.size(), sent);  // nothing went out
  EXPECT_EQ(t.udp->queue_length(), BNET_QUEUE_SLOTS);
  EXPECT_TRUE(t.send(0, {3}));
  // Frees one slot in the middle. The next reliable send then fits, and takes the last place
  // instead of the gap.
  t.receive(ack_of(500));
  EXPECT_TRUE(t.send(BNET_RELIABLE, {4}));
  // The queued datagrams used sequences 0 to BNET_QUEUE_SLOTS - 1, and this one has the very next
  // number. Neither the refused send nor the unreliable one used up a sequence.
  EXPECT_EQ(t.udp->slot(BNET_QUEUE_SLOTS - 1).sequence, uint32_t(BNET_QUEUE_SLOTS));
}

TEST(Transport, RefusedSends) {
  RecordingTransport t;
  // Nothing longer than a receiver takes: the datagram within the receive
  // buffer, a compressed payload within the payload buffer.
  Bytes fits(BNET_RECEIVE_BUFFER - 8), too_big(BNET_RECEIVE_BUFFER - 7);
  EXPECT_TRUE(t.send(BNET_RELIABLE, fits));
  EXPECT_FALSE(t.send(BNET_RELIABLE, too_big));
  EXPECT_TRUE(t.send(0, Bytes(BNET_RECEIVE_BUFFER - 4)));
  EXPECT_FALSE(t.send(0, Bytes(BNET_RECEIVE_BUFFER - 3)));
  // Zeros compress to a small datagram, so the limit met here is the unpacked length. A sender
  // must hold to it because the receiver has to inflate the payload into a buffer of that size.
  EXPECT_TRUE(t.send(BNET_COMPRESSED, Bytes(BNET_PAYLOAD_BUFFER)));
  EXPECT_FALSE(t.send(BNET_COMPRESSED, Bytes(BNET_PAYLOAD_BUFFER + 1)));
  EXPECT_FALSE(t.send(0, {1}, ""));  // no address
  // 70000 does not fit in the 16 bits of a UDP port.
  EXPECT_FALSE(t.send(0, {1}, "10.0.0.9", 70000));
  // Only the accepted reliable send is queued; the refused one left no slot behind.
  EXPECT_EQ(t.udp->queue_length(), 1);
  RecordingTransport receiver;  // and what went out is taken whole
  ASSERT_EQ(t.out.size(), 3u);
  for (const Datagram& d : t.out) receiver.receive(d.data);
  ASSERT_EQ(receiver.delivered.size(), 3u);
  EXPECT_EQ(receiver.delivered[2], Bytes(BNET_PAYLOAD_BUFFER));
  t.udp->set_active(false);
  size_t before = t.out.size();
  EXPECT_FALSE(t.send(BNET_RELIABLE, {1}));
  // While inactive, the transport neither acknowledges nor delivers. A sender would therefore go
  // on trying instead of believing that this had arrived.
  t.receive(with_size_word(kReliable9, 0xC000, {1}));
  t.udp->on_resend_timer();
  EXPECT_EQ(t.out.size(), before);
  EXPECT_TRUE(t.delivered.empty());
}

// Each of these the system resolves without the network, so a transport that
// looked names up would send to 127.0.0.1 or 10.0.0.1.
TEST(Transport, AHostNameIsRefusedNeverLookedUp) {
  RecordingTransport t;
  // The one datagram that may go out. It stays queued as bait for the purges below, since two of
  // the four names stand for this address.
  ASSERT_TRUE(t.send(BNET_RELIABLE, {1}, "127.0.0.1"));
  for (const char* name : {"localhost", "10.1", "0x7f.1", " 127.0.0.1"}) {
    SCOPED_TRACE(name);
    for (uint32_t flags : {0u, BNET_RELIABLE, BNET_RELIABLE | BNET_SUPERSEDE}) {
      EXPECT_FALSE(t.send(flags, {2}, name)) << flags;
    }
    t.udp->purge(name);
  }
  EXPECT_EQ(t.out.size(), 1u) << "nothing went out to a name";
  ASSERT_EQ(t.udp->queue_length(), 1) << "nor did a purge by name drop the address's datagram";
  EXPECT_EQ(t.udp->slot(0).host, "127.0.0.1");
}

TEST(Transport, SequenceSkipsTheTwoReservedValues) {
  RecordingTransport t;
  // The last usable number before the wrap. The next would be 0xFFFFFFFE and then 0xFFFFFFFF, both
  // reserved, so the sequence goes on at 0.
  t.udp->next_sequence = 0xFFFFFFFDu;
  ASSERT_TRUE(t.send(BNET_RELIABLE, {1}));
  ASSERT_TRUE(t.send(BNET_RELIABLE, {2}));
  EXPECT_EQ(sequence_of(t.out[0].data), 0xFFFFFFFDu);
  EXPECT_EQ(sequence_of(t.out[1].data), 0u);
  EXPECT_EQ(t.udp->next_sequence, 1u);
}

TEST(Transport, PurgeDropsTheQueueOfOnePeer) {
  RecordingTransport t;
  int failed = 0;
  for (const char* host : {"10.0.0.2", "10.0.0.3", "10.0.0.2", "10.0.0.4"}) {
    Bytes p = {1};
    // The delivery callback is left empty, which a send accepts. Only failures are counted, one
    // for each datagram that the purge drops.
    t.udp->send(BNET_RELIABLE, p.data(), p.size(), host, NET_PORT, {}, [&] { ++failed; });
  }
  t.udp->purge("10.0.0.2");
  EXPECT_EQ(failed, 2);
  ASSERT_EQ(t.udp->queue_length(), 2);
  EXPECT_EQ(t.udp->slot(0).host, "10.0.0.3");
  EXPECT_EQ(t.udp->slot(1).host, "10.0.0.4");
}

// The second copy is acknowledged because the first acknowledgement may have been lost; without
// another, the sender would repeat the datagram until its tries ran out. Three receipts give three
// acknowledgements, but only two deliveries.
TEST(Transport, ResendOfAReceivedDatagramIsAckedAgainButDeliveredOnce) {
  RecordingTransport t;
  Bytes d = with_size_word(kReliable9, 0xC000, {0x42});
  t.receive(d);
  t.receive(d);
  t.receive(d, "10.0.0.8");  // the same sequence from another machine is its own
  EXPECT_EQ(t.out.size(), 3u);
  EXPECT_EQ(t.delivered.size(), 2u);
  EXPECT_EQ(t.delivered_from, (std::vector<std::string>{"10.0.0.9:1114", "10.0.0.8:1114"}));
}

TEST(RecentSequencesTest, WindowCases) {
  // W is how many sequence numbers back a sender's datagrams can be recognised. With 9000 as the
  // newest, the oldest one still known is 9000 - (W - 1).
  const uint32_t W = RecentSequences::WINDOW;
  // `fresh` is the expected answer of first_time: true means deliver, false means already seen.
  // Each call also changes the record, so the order of the steps matters.
  struct Step {
    uint32_t seq;
    uint64_t tick;
    bool fresh;
  };
  // In the wrap case, 0 counts as 3 ahead of 0xFFFFFFFD, not far behind it, so both stay known. In
  // the restart case, 0 lies a whole window or more behind 9000 and begins a new record. In the
  // silence case, a gap of exactly FORGET_TICKS still remembers, and the gap of one more, from the
  // second step to the third, forgets.
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"repeat", {{7, 0, true}, {7, 0, false}, {8, 0, true}, {7, 0, false}}},
      {"reordered", {{3, 0, true}, {1, 0, true}, {2, 0, true}, {1, 0, false}, {3, 0, false}}},
      {"wrap", {{0xFFFFFFFDu, 0, true}, {0, 0, true}, {0xFFFFFFFDu, 0, false}, {0, 0, false}, {1, 0, true}}},
      {"edge of the window",
       {{9000, 0, true},
        {9000 - (W - 1), 0, true},
        {9000 - (W - 1), 0, false},
        {9001, 0, true},
        {9000 - (W - 1), 0, true}}},  // now a whole window behind: a fresh start
      {"restarted peer", {{9000, 0, true}, {0, 0, true}, {1, 0, true}, {0, 0, false}}},
      {"jump far ahead forgets", {{1, 0, true}, {1 + W, 0, true}, {1, 0, true}}},
      {"long silence forgets",
       {{4, 0, true}, {4, RecentSequences::FORGET_TICKS, false}, {4, 2 * RecentSequences::FORGET_TICKS + 1, true}}},
      {"reserved values are not tracked", {{0xFFFFFFFFu, 0, true}, {0xFFFFFFFFu, 0, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = std::make_unique<RecentSequences>();
    for (const Step& s : c.steps) EXPECT_EQ(r->first_time("10.0.0.9", 1114, s.seq, s.tick), s.fresh) << s.seq;
  }
}

TEST(RecentSequencesTest, ANewSenderTakesTheLowestRankedLongestSilentPlace) {
  auto r = std::make_unique<RecentSequences>();
  r->rank = [](const std::string& host, int) { return host == "10.0.9.9" ? 2 : 0; };
  EXPECT_TRUE(r->first_time("10.0.9.9", 1114, 1, 0));  // ranked: heard first, silent longest
  for (int i = 1; i < RecentSequences::SENDERS; ++i)
    EXPECT_TRUE(r->first_time("10.0.1." + std::to_string(i), 1114, 1, uint64_t(i / 5)));
  EXPECT_TRUE(r->first_time("10.0.2.1", 1114, 1, 60));  // in the place of 10.0.1.1
  EXPECT_FALSE(r->first_time("10.0.9.9", 1114, 1, 60));
  // Still known, so only one place was given up. Being heard here also renews its time to tick 60,
  // which makes it no candidate for the next eviction.
  EXPECT_FALSE(r->first_time("10.0.1.2", 1114, 1, 60));
  // Its record went with its place, so the same sequence counts as new again.
  EXPECT_TRUE(r->first_time("10.0.1.1", 1114, 1, 60));
  // Whoever is silent past the forgetting time leaves room first.
  EXPECT_TRUE(r->first_time("10.0.2.2", 1114, 1, 51 + RecentSequences::FORGET_TICKS + 1));
  // Last heard at tick 60, so at this moment it has been silent for exactly FORGET_TICKS, which is
  // not yet past the limit.
  EXPECT_FALSE(r->first_time("10.0.2.1", 1114, 1, 60 + RecentSequences::FORGET_TICKS));
}

TEST(Transport, PollTimerTicksEvery67msWithoutCatchingUp) {
  RecordingTransport t;
  // The first call only sets the starting time. 1066 is 66 ms later and gives no tick, 1067 gives
  // one. At 5000 more than 3900 ms have gone by, yet one tick follows, not 58, so a stalled
  // program does not burn through its resend tries at once.
  std::vector<std::pair<uint64_t, uint64_t>> steps = {{1000, 0}, {1066, 0}, {1067, 1}, {1100, 1}, {5000, 2}, {5067, 3}};
  for (auto [now, ticks] : steps) {
    t.udp->poll_timer(now);
    EXPECT_EQ(t.udp->tick_count(), ticks) << now;
  }
}

// Two transports over an in-process link that loses, duplicates and reorders.
TEST(Transport, ExactlyOnceOverALossyLink) {
  for (unsigned seed : {1u, 7u, 42u, 1234u}) {
    SCOPED_TRACE(seed);
    // A fixed seed for each run, so a failure can be repeated with the seed named in the trace.
    std::mt19937 rng(seed);
    struct InFlight {
      uint64_t due;
      int to;
      std::string from;
      Bytes data;
    };
    std::vector<InFlight> link;
    uint64_t now = 0;
    std::unique_ptr<TBlackUDP> ends[2] = {std::make_unique<TBlackUDP>(), std::make_unique<TBlackUDP>()};
    const std::string names[2] = {"10.0.0.1", "10.0.0.2"};
    std::map<uint32_t, int> got[2];
    int delivered_acks[2] = {0, 0}, failed[2] = {0, 0};
    for (int e = 0; e < 2; ++e) {
      ends[e]->resend_interval = 10;
      ends[e]->try_limit = 10;
      ends[e]->set_active(true);
      ends[e]->set_transmit([&, e](const std::string& host, int, const uint8_t* d, size_t n) {
        int to = host == names[0] ? 0 : 1;
        std::uniform_int_distribution<int> pct(0, 99), delay(0, 3);
        // Reports success although the datagram is gone: as with real UDP, the sender learns of a
        // loss only from the missing acknowledgement.
        if (pct(rng) < 25) return true;  // lost
        int copies = pct(rng) < 15 ? 2 : 1;
        // Each copy draws its own delay of 0 to 3 ticks, so a duplicate may overtake its twin and
        // a later send may overtake an earlier one. Acknowledgements go through this link too and
        // suffer the same.
        for (int c = 0; c < copies; ++c) link.push_back({now + uint64_t(delay(rng)), to, names[e], Bytes(d, d + n)});
        return true;
      });
      ends[e]->onReceive = [&, e](TBlackUDP& u) {
        ASSERT_EQ(u.payload_length(), 4);
        const uint8_t* p = u.payload();
        // Puts the message number together from its four bytes, low byte first, and counts
        // arrivals per number. The top byte is widened to unsigned before the shift so that it
        // cannot reach the sign bit of an int.
        ++got[e][p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)];
      };
    }
    const uint32_t kMessages = 300;
    for (now = 0; now < 5000; ++now) {
      // During the first 100 ticks each end sends three messages a tick, numbered 0 to 299: tick
      // 99 sends 297, 298 and 299.
      for (int e = 0; e < 2 && now < kMessages / 3; ++e)
        for (uint32_t k = 0; k < 3; ++k) {
          uint32_t id = uint32_t(now) * 3 + k;
          uint8_t p[4] = {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
          ASSERT_TRUE(ends[e]->send(
              BNET_RELIABLE, p, 4, names[1 - e], NET_PORT, [&, e] { ++delivered_acks[e]; }, [&, e] { ++failed[e]; }));
        }
      std::vector<InFlight> due;
      // Moves everything still travelling to the front, so `split` marks the start of what is due
      // now.
      std::stable_partition(link.begin(), link.end(), [&](const InFlight& f) { return f.due > now; });
      auto split = std::find_if(link.begin(), link.end(), [&](const InFlight& f) { return f.due <= now; });
      due.assign(split, link.end());
      // The due datagrams must leave the link before they are handed over. Receiving one sends an
      // acknowledgement, which appends to `link` and could invalidate iterators into it, so the
      // loop below walks the separate copy.
      link.erase(split, link.end());
      std::shuffle(due.begin(), due.end(), rng);
      for (const InFlight& f : due) ends[f.to]->receive_datagram(f.data.data(), f.data.size(), f.from, NET_PORT);
      for (auto& end : ends) end->on_resend_timer();
      // Ends early once nothing is travelling and both queues are empty. The tick limit of the
      // loop only stops a run that never settles.
      if (now > kMessages && link.empty() && ends[0]->queue_length() == 0 && ends[1]->queue_length() == 0) break;
    }
    for (int e = 0; e < 2; ++e) {
      EXPECT_EQ(got[e].size(), kMessages);
      for (auto [id, n] : got[e]) EXPECT_EQ(n, 1) << "message " << id << " delivered " << n << " times";
      // A message may have arrived while every acknowledgement of it was lost, and then its sender
      // reports failure. So failures need not be zero, but each message must end in exactly one of
      // the two callbacks.
      EXPECT_EQ(delivered_acks[e] + failed[e], int(kMessages));
      EXPECT_EQ(ends[e]->queue_length(), 0);
    }
  }
}

TEST(Transport, ANewerSupersedingDatagramTakesThePlaceOfTheQueuedOneToThatPeer) {
  RecordingTransport t;
  int failed = 0;
  auto send = [&](uint32_t flags, uint8_t id, const char* host) {
    Bytes p = {id};
    return t.udp->send(flags, p.data(), p.size(), host, NET_PORT, {}, [&] { ++failed; });
  };
  // Superseding goes together with reliable. An older queued datagram is replaced only if it was
  // sent with this flag too and to the same host.
  const uint32_t snapshot = BNET_RELIABLE | BNET_SUPERSEDE;
  ASSERT_TRUE(send(snapshot, 1, "10.0.0.2"));
  ASSERT_TRUE(send(BNET_RELIABLE, 2, "10.0.0.2"));  // an event stays
  ASSERT_TRUE(send(snapshot, 3, "10.0.0.3"));       // another peer's stays
  ASSERT_TRUE(send(snapshot, 4, "10.0.0.2"));
  std::vector<uint8_t> queued;
  for (int i = 0; i < t.udp->queue_length(); ++i) queued.push_back(t.udp->slot(i).data[0]);
  // Datagram 1 is gone and 4 stands at the tail, not in the old place. The dropped one reports
  // failure, which accounts for the single count below.
  EXPECT_EQ(queued, (std::vector<uint8_t>{2, 3, 4}));
  EXPECT_EQ(failed, 1);
  // The flag is the sender's own: the wire carries the plain reliable form.
  EXPECT_EQ(hex(t.out.back().data), hex({0x01, 0xB7, 0x03, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x04}));
  // A full queue still takes a newer snapshot in place of the old one.
  while (t.udp->queue_length() < BNET_QUEUE_SLOTS) ASSERT_TRUE(send(BNET_RELIABLE, 9, "10.0.0.4"));
  // A plain reliable send has nothing to replace and is refused, while the snapshot after it first
  // frees the slot of number 4.
  EXPECT_FALSE(send(BNET_RELIABLE, 9, "10.0.0.2"));
  EXPECT_TRUE(send(snapshot, 5, "10.0.0.2"));
  EXPECT_EQ(t.udp->slot(BNET_QUEUE_SLOTS - 1).data, Bytes{5});
}

namespace {
// A transport that knows one partner; every other address is limited.
struct LimitedTransport : RecordingTransport {
  static constexpr const char* PARTNER = "10.0.0.1";
  int failed = 0;
  // Ten tries at intervals of ten ticks: an unanswered datagram is given up after 100 ticks, a
  // figure the muting test relies on.
  LimitedTransport() {
    udp->resend_interval = 10;
    udp->try_limit = 10;
    udp->peer_kind = [](const std::string& host, int) {
      return host == PARTNER ? PeerKind::partner : PeerKind::stranger;
    };
  }
  // `id` is the whole payload, so a test can tell datagrams apart by their last byte. The result
  // is that of the transport: false if refused.
  bool send_to(const std::string& host, uint8_t id = 1) {
    Bytes p = {id};
    return udp->send(BNET_RELIABLE, p.data(), p.size(), host, NET_PORT, {}, [this] { ++failed; });
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) udp->on_resend_timer();
  }
  void ack_all_to(const std::string& host) {
    // Runs from the back because each acknowledgement removes a slot and moves the later ones
    // forward. Going up, the neighbour of a released slot would be skipped.
    for (int i = t_queue() - 1; i >= 0; --i)
      if (udp->slot(i).host == host) receive(ack_of(udp->slot(i).sequence), host);
  }
  int t_queue() const { return udp->queue_length(); }
  int queued_to(const std::string& host) const {
    int n = 0;
    for (int i = 0; i < udp->queue_length(); ++i) n += udp->slot(i).host == host;
    return n;
  }
};
}  // namespace

TEST(Transport, ALimitedDestinationGetsAFewQueuedAtOnceAtARate) {
  LimitedTransport t;
  const std::string s = "10.0.5.5";
  for (int i = 0; i < BNET_LIMITED_QUOTA; ++i) EXPECT_TRUE(t.send_to(s));
  const size_t went_out = t.out.size();
  // Refused for the number of unanswered datagrams, not for the rate, yet it still costs a token.
  // That is the 1 subtracted further down.
  EXPECT_FALSE(t.send_to(s)) << "over its quota";
  EXPECT_EQ(t.out.size(), went_out);
  t.ack_all_to(s);
  EXPECT_EQ(t.udp->limited_length(), 0);
  // The quota spent one token each, the refused send one more.
  int more = 0;
  // Acknowledging each send at once keeps the quota free, so only the tokens can end this loop. It
  // counts how many were left.
  while (t.send_to(s)) {
    ++more;
    t.ack_all_to(s);
  }
  EXPECT_EQ(more, BNET_LIMITED_BURST - BNET_LIMITED_QUOTA - 1);
  // An empty store gains one token per BNET_LIMITED_REFILL_TICKS. One tick short of that a send is
  // still refused.
  t.ticks(BNET_LIMITED_REFILL_TICKS - 1);
  EXPECT_FALSE(t.send_to(s));
  t.ticks(1);
  EXPECT_TRUE(t.send_to(s));
  t.ack_all_to(s);
  t.ticks(100 * BNET_LIMITED_REFILL_TICKS);  // tokens do not pile up past the burst
  more = 0;
  while (t.send_to(s)) {
    ++more;
    t.ack_all_to(s);
  }
  EXPECT_EQ(more, BNET_LIMITED_BURST);
  // Each destination has its own; a partner has no limit.
  EXPECT_TRUE(t.send_to("10.0.5.6"));
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(t.send_to(LimitedTransport::PARTNER));
}

TEST(Transport, LimitedDestinationsTogetherLeaveRoomForThePartners) {
  LimitedTransport t;
  int limited = 0;
  // Far more hosts than needed, each within its own quota, so what stops them is the common limit
  // on all limited destinations. Dividing by 200 keeps both parts of the address in range.
  for (int h = 0; h < 300; ++h)
    for (int i = 0; i < BNET_LIMITED_QUOTA; ++i)
      limited += t.send_to("10.1." + std::to_string(h / 200) + "." + std::to_string(h % 200));
  EXPECT_EQ(limited, BNET_QUEUE_SLOTS - BNET_RESERVED_SLOTS);
  EXPECT_EQ(t.udp->limited_length(), limited);
  int partner = 0;
  while (t.send_to(LimitedTransport::PARTNER)) ++partner;
  // The partner can still fill exactly the slots held back, which shows that strangers cannot
  // crowd it out.
  EXPECT_EQ(partner, BNET_RESERVED_SLOTS);
  EXPECT_EQ(t.udp->queue_length(), BNET_QUEUE_SLOTS);
}

TEST(Transport, ADestinationThatNeverAnswersIsMutedAndThenGetsDatagramsOnceUnreliably) {
  LimitedTransport t;
  const std::string silent = "10.0.5.5", lossy = "10.0.5.6";
  ASSERT_TRUE(t.send_to(silent, 1));
  ASSERT_TRUE(t.send_to(lossy, 1));
  ASSERT_TRUE(t.send_to(LimitedTransport::PARTNER, 1));
  // Half of the 100-tick schedule. The second datagrams are queued here and would still have 50
  // ticks to run when the first ones expire.
  t.ticks(50);
  ASSERT_TRUE(t.send_to(silent, 2));
  ASSERT_TRUE(t.send_to(lossy, 2));
  // New datagrams join at the end, so the last slot is the second one to `lossy`. This single
  // answer shows that the host is there and spares it the muting.
  t.receive(ack_of(t.udp->slot(t.udp->queue_length() - 1).sequence), lossy);  // its second came through
  t.ticks(50);  // the first three used their whole schedule
  EXPECT_EQ(t.queued_to(silent), 0) << "its second went with the first";
  EXPECT_EQ(t.queued_to(lossy), 0);
  EXPECT_EQ(t.queued_to(LimitedTransport::PARTNER), 0);
  // The three first datagrams ran out of tries, and the second to `silent` was dropped with its
  // first. The answered one to `lossy` is not among them.
  EXPECT_EQ(t.failed, 4);

  t.out.clear();
  // The send reports success although nothing is queued, so a caller cannot tell from the result
  // that the destination is muted. A silent partner, by contrast, is still sent to reliably.
  EXPECT_TRUE(t.send_to(silent, 3));
  EXPECT_TRUE(t.send_to(lossy, 3));
  EXPECT_TRUE(t.send_to(LimitedTransport::PARTNER, 3));
  ASSERT_EQ(t.out.size(), 3u);
  EXPECT_EQ(hex(t.out[0].data), hex({0x00, 0xB7, 0x00, 0xC0, 0x03})) << "once, unreliably";
  EXPECT_EQ(t.out[1].data[0], 0x01);
  EXPECT_EQ(t.out[2].data[0], 0x01);
  EXPECT_EQ(t.queued_to(silent), 0);
  EXPECT_EQ(t.queued_to(lossy), 1);
  EXPECT_EQ(t.queued_to(LimitedTransport::PARTNER), 1);
  t.ticks(int(BNET_MUTE_TICKS));  // after a while it is tried again
  EXPECT_TRUE(t.send_to(silent, 4));
  EXPECT_EQ(t.queued_to(silent), 1);
}

TEST(Transport, APeersDuplicateWindowSurvivesAFloodOfNewSenders) {
  // Two ways to press a peer out of the sender table. The ports of a single host must not take up
  // all places even when nobody is classified, and against many hosts the peer is kept because it
  // is known as a partner.
  struct Case {
    const char* name;
    bool classified;
    std::function<std::string(int)> flood_host;
    std::function<int(int)> flood_port;
  } cases[] = {
      {"new ports of one host", false, [](int) { return std::string("10.0.7.7"); }, [](int i) { return 20000 + i; }},
      {"new hosts", true, [](int i) { return "10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250); },
       [](int) { return NET_PORT; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingTransport t;
    if (c.classified)
      t.udp->peer_kind = [](const std::string& host, int) {
        return host == "10.0.0.9" ? PeerKind::partner : PeerKind::stranger;
      };
    const Bytes peers = with_size_word(kReliable9, 0xC000, {0x42});
    t.receive(peers);
    for (int i = 0; i < 10000; ++i) {
      // Sequence i in two bytes, so each flood datagram is a valid new one and asks for a place in
      // the table.
      Bytes d = with_size_word({0x01, 0xB7, uint8_t(i), uint8_t(i >> 8), 0, 0}, 0xC000, {0x43});
      t.receive(d, c.flood_host(i), c.flood_port(i));
      if (i % 100 == 0) t.udp->on_resend_timer();  // the flood lasts a while, the peer stays in touch
      // Ten more datagrams from the peer, with sequences 10 to 19. They keep it from falling
      // silent and move its window only a little past 9, the number tested at the end.
      if (i % 1000 == 0) t.receive(with_size_word({0x01, 0xB7, uint8_t(10 + i / 1000), 0, 0, 0}, 0xC000, {0x44}));
    }
    t.delivered.clear();
    t.receive(peers);  // a resend of the first: still known
    EXPECT_TRUE(t.delivered.empty());
  }
}

TEST(Transport, ARestartedPeerIsHeardAtOnce) {
  RecordingTransport receiver;
  auto run = [&](TBlackUDP& peer, int messages) {
    peer.set_transmit([&](const std::string&, int, const uint8_t* d, size_t n) {
      // Every run appears under the same address, so the receiver has only the sequences to tell a
      // restarted peer from a resend. Its acknowledgements are not passed back, since this test
      // looks only at deliveries.
      receiver.receive(Bytes(d, d + n), "10.0.0.3");
      return true;
    });
    peer.set_active(true);
    for (int i = 0; i < messages; ++i) {
      uint8_t p = uint8_t(i);
      ASSERT_TRUE(peer.send(BNET_RELIABLE, &p, 1, "10.0.0.9", NET_PORT));
    }
  };
  auto first = std::make_unique<TBlackUDP>();
  run(*first, 50);
  // Each of the 50 sends took one number, so stepping back by 50 gives the number the first run
  // began with.
  const uint32_t first_start = first->next_sequence - 50;
  first.reset();  // it crashed; a new run starts within the resend schedule
  auto second = std::make_unique<TBlackUDP>();
  // A second run starting at the same number would have its three messages taken for repeats of
  // the first run and dropped. Different starts let all 50 + 3 arrive.
  EXPECT_NE(second->next_sequence, first_start);
  run(*second, 3);
  EXPECT_EQ(receiver.delivered.size(), 53u);
}
