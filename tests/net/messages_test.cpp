/*
 * Checks the message encoder and decoder, and the byte cursor and reader beneath them, against
 * exact wire bytes. Small builders make messages, and one table pairs each with the bytes it must
 * become. Two tests walk that table, one converting in both directions and one cutting the bytes
 * short. The rest cover the limits: trailing bytes, unknown types, full buffers and overlong
 * strings.
 */
#include <gtest/gtest.h>

#include "net/messages.h"
#include "net/net_handle.h"
#include "net_fixture.h"

namespace {
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Builds the wire form of a string independently of the codec: one length byte, then the
// characters, with no terminator. The length is cast to a byte, so a text must not exceed 255
// characters.
Bytes str(const std::string& s) {
  Bytes b(s.size() + 1);
  b[0] = uint8_t(s.size());
  for (size_t i = 0; i < s.size(); ++i) b[i + 1] = uint8_t(s[i]);
  return b;
}
NetMessage msg(uint8_t type, uint8_t slot, const std::string& text) {
  NetMessage m;
  m.type = type;
  m.slot = slot;
  m.text = text;
  return m;
}
NetMessage event(uint8_t sub, uint8_t slot, const std::string& text) {
  NetMessage m = msg(msg_game_event, slot, text);
  m.sub_code = sub;
  return m;
}
// The coordinates need two bytes each, so a swapped byte order shows: 1234 is 0x04D2 and goes out
// as D2 04, 567 is 0x0237 and goes out as 37 02. Weapon, victim and killer follow as single bytes,
// and the slot is not written.
NetMessage kill() {
  NetMessage m = event(ge_kill, 0, "");
  m.x = 1234;
  m.y = 567;
  m.weapon = 7;
  m.victim = 2;
  m.killer = 3;
  return m;
}
// The four checksum bytes all differ, so their order on the wire, 78 56 34 12, is pinned. Game
// speed and frag limit index come after them.
NetMessage duel_request() {
  NetMessage m = msg(msg_duel_request, 0, "Ivan%03");
  m.map_file = "dm1.yvm";
  m.checksum = 0x12345678;
  m.game_speed = 1;
  m.frag_limit_index = 3;
  return m;
}
// The buffer starts at full capacity and is cut to the length encode_message returns. A refused
// message returns 0, so callers see an empty result.
Bytes encoded(const NetMessage& m, size_t capacity = 260) {
  Bytes b(capacity);
  b.resize(encode_message(m, b.data(), b.size()));
  return b;
}

struct Golden {
  const char* name;
  NetMessage m;
  Bytes wire;
};
const std::vector<Golden>& goldens() {
  // Built on the first call and shared afterwards. The duel state text is given an explicit length
  // of 3 because it holds a zero byte, at which a plain C string would end after its first
  // character.
  static const std::vector<Golden> g = {
      {"client command", msg(msg_client_command, 3, "born"), cat({{0x00, 0x03}, str("born")})},
      {"snapshot", msg(msg_snapshot, 2, "\x01\x02"), {0x01, 0x02, 0x02, 0x01, 0x02}},
      {"client state", msg(msg_client_state, 4, "\xAA\xBB\xCC"), {0x02, 0x04, 0x03, 0xAA, 0xBB, 0xCC}},
      {"join request", msg(msg_join_request, 0, "Ivan%03"), cat({{0x03}, str("Ivan%03")})},
      {"empty chat", event(ge_chat, 0, ""), {0x06, 0x01, 0x00, 0x00}},
      {"chat", event(ge_chat, 2, "hi"), {0x06, 0x01, 0x02, 0x02, 'h', 'i'}},
      {"join event", event(ge_join, 4, "arena1.yvm"), cat({{0x06, 0x03, 0x04}, str("arena1.yvm")})},
      {"leave", event(ge_leave, 5, ""), {0x06, 0x04, 0x05}},
      {"name", event(ge_name, 2, "Bob"), {0x06, 0x05, 0x02, 0x03, 'B', 'o', 'b'}},
      {"kill", kill(), {0x06, 0x0A, 0xD2, 0x04, 0x37, 0x02, 0x07, 0x02, 0x03}},
      {"other sub-code", event(2, 0, ""), {0x06, 0x02}},
      {"server info", msg(msg_server_info, 0, "0|Arena|arena1|Host|3|"), cat({{0x07}, str("0|Arena|arena1|Host|3|")})},
      {"server query", msg(msg_server_query, 0, "find"), {0x08, 0x04, 'f', 'i', 'n', 'd'}},
      {"lobby chat", msg(msg_lobby_chat, 0, "ann:hi"), cat({{40}, str("ann:hi")})},
      {"live query", msg(msg_live_query, 0, "ann"), cat({{45}, str("ann")})},
      {"live answer", msg(msg_live_answer, 0, "bob"), cat({{46}, str("bob")})},
      {"duel request", duel_request(),
       cat({{60}, str("Ivan%03"), str("dm1.yvm"), {0x78, 0x56, 0x34, 0x12, 0x01, 0x03}})},
      {"duel accept", msg(msg_duel_accept, 0, "Bob%12"), cat({{61}, str("Bob%12")})},
      {"duel decline", msg(msg_duel_decline, 0, ""), {62}},
      {"duel state", msg(msg_duel_state, 0, std::string("\x10\x00\x7F", 3)), {66, 0x03, 0x10, 0x00, 0x7F}},
  };
  return g;
}
}  // namespace

TEST(Messages, GoldenBytesAndReadBack) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(hex(encoded(g.m)), hex(g.wire));
    NetMessage back;
    ASSERT_TRUE(decode_message(g.wire.data(), g.wire.size(), back));
    // Encoding the decoded message again covers the fields that reach the wire without comparing
    // them one by one for each type.
    EXPECT_EQ(hex(encoded(back)), hex(g.wire));
    EXPECT_EQ(back.text, g.m.text);
  }
}

// A packet cut anywhere, down to zero bytes, must be refused before the target is written. The
// type 99 and the text "kept" are markers that a partial decode would replace.
TEST(Messages, EveryStrictPrefixIsRejectedAndLeavesTheTargetAlone) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    for (size_t n = 0; n < g.wire.size(); ++n) {
      NetMessage m = msg(99, 9, "kept");
      EXPECT_FALSE(decode_message(g.wire.data(), n, m)) << n << " bytes";
      EXPECT_EQ(m.type, 99);
      EXPECT_EQ(m.text, "kept");
    }
  }
}

// A leave event is complete after three bytes, so the two 0xEE bytes are surplus and must not make
// the decoder refuse it.
TEST(Messages, TrailingBytesAreIgnored) {
  Bytes wire = {0x06, 0x04, 0x05, 0xEE, 0xEE};
  NetMessage m;
  ASSERT_TRUE(decode_message(wire.data(), wire.size(), m));
  EXPECT_EQ(m.sub_code, ge_leave);
  EXPECT_EQ(m.slot, 5);
}

TEST(Messages, TypesOutsideTheSetAreNeitherReadNorWritten) {
  // These values sit next to types in use, such as 41 after 40 and 67 after 66, plus the largest
  // byte value.
  for (int type : {4, 5, 9, 41, 63, 67, 255}) {
    Bytes wire = {uint8_t(type), 0x00, 0x00};
    NetMessage m;
    EXPECT_FALSE(decode_message(wire.data(), wire.size(), m)) << type;
    EXPECT_TRUE(encoded(msg(uint8_t(type), 0, "x")).empty()) << type;
  }
}

TEST(Messages, TooLongForTheBufferIsRefused) {
  NetMessage fits = duel_request(), too_long = duel_request();
  // type, two length bytes, 4 + 1 + 1: 251 characters of name and map fill 260 bytes.
  fits.text = std::string(240, 'n');
  fits.map_file = std::string(11, 'm');
  too_long.text = std::string(240, 'n');
  // One character more needs 261 bytes. The encoder must then report nothing at all rather than a
  // cut message.
  too_long.map_file = std::string(12, 'm');
  EXPECT_EQ(encoded(fits).size(), 260u);
  EXPECT_TRUE(encoded(too_long).empty());
}

TEST(PacketCodec, WritesStopAtTheEndOfTheBuffer) {
  uint8_t buf[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  // The cursor is told of 3 of the 5 bytes, so the last two act as guards that show a write past
  // the limit.
  NetCursor c{buf, 3};
  net_put_byte(c, 0x11);
  net_put_dword(c, 0x22334455);  // 4 bytes do not fit in 2
  net_put_byte(c, 0x66);         // refused too: the cursor has failed
  EXPECT_TRUE(c.failed);
  // The refused dword left no partial bytes behind, and the last byte was refused although two
  // places were still free.
  EXPECT_EQ(c.pos, 1u);
  EXPECT_EQ(hex(Bytes(buf, buf + 5)), hex({0x11, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(PacketCodec, StringsAreShortStrings) {
  uint8_t buf[300];
  NetCursor c{buf, sizeof buf};
  // The length must fit one byte, so 300 characters are cut to 255, which with the length byte
  // makes 256.
  net_put_string(c, std::string(300, 'z'));
  EXPECT_EQ(c.pos, 256u);
  EXPECT_EQ(buf[0], 255);
  ByteReader r(buf, c.pos);
  std::string s;
  EXPECT_TRUE(net_get_string(r, s));
  EXPECT_EQ(s, std::string(255, 'z'));
  EXPECT_FALSE(net_get_string(r, s));  // nothing left
  // The string still held 255 characters from the first read, so a failed read must clear its
  // target.
  EXPECT_TRUE(s.empty());
}

TEST(PacketCodec, LittleEndianIntegers) {
  uint8_t buf[7];
  NetCursor c{buf, sizeof buf};
  net_put_byte(c, 0xAB);
  net_put_word(c, 0xB701);
  net_put_dword(c, 0x04030201);
  EXPECT_EQ(hex(Bytes(buf, buf + 7)), hex({0xAB, 0x01, 0xB7, 0x01, 0x02, 0x03, 0x04}));
  ByteReader r(buf, sizeof buf);
  EXPECT_EQ(net_get_byte(r), 0xAB);
  EXPECT_EQ(net_get_word(r), 0xB701);
  EXPECT_EQ(net_get_dword(r), 0x04030201u);
  EXPECT_FALSE(r.failed());
  // Reading exactly to the end is not a failure; the eighth byte, beyond the seven, is what sets
  // the flag.
  net_get_byte(r);
  EXPECT_TRUE(r.failed());
}

TEST(Messages, NameWithSkinAndServerText) {
  // The skin is padded to two digits, so 3 becomes 03, and an empty name still gets its suffix.
  struct Case {
    std::string name;
    int skin;
    std::string wire;
  } cases[] = {{"Ivan", 3, "Ivan%03"}, {"Bob", 12, "Bob%12"}, {"", 0, "%00"}};
  for (const Case& c : cases) EXPECT_EQ(name_with_skin(c.name, c.skin), c.wire);
  EXPECT_EQ(server_text("Arena", "arena1", "Host", 3), "0|Arena|arena1|Host|3|");
}
