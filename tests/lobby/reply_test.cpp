// Requests to the lobby web server and the parsing of its replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/lobby_reply.h"

// Checks the text side of talking to the lobby web server, with no network involved. On the way
// out, fields are percent-encoded, joined with bars into a query and put behind a checked host to
// form the URL. On the way back, a reply is read either as a yes/no answer or as a bar-separated
// list of name and address pairs. Most tests run a table of inputs through one function, and the
// last one feeds the list parser oversized and binary data.
TEST(LobbyRequest, FieldsAreEncodedSoTheyCannotChangeTheRequest) {
  struct Case {
    std::string field, encoded;
  } cases[] = {
      {"Ann", "Ann"},
      {"a-b.c_d~9", "a-b.c_d~9"},
      {"pa|ss", "pa%7Css"},          // cannot add a field
      {"x&y=1", "x%26y%3D1"},        // cannot add a parameter
      {"a b#frag", "a%20b%23frag"},  // cannot end the request or the URL
      {"../../etc?", "..%2F..%2Fetc%3F"},
      {"\r\nHost: evil", "%0D%0AHost%3A%20evil"},
      {"%41", "%2541"},
      {std::string("\xC8\xE2\xE0\xED", 4), "%C8%E2%E0%ED"},  // Windows-1251 bytes
      {std::string("a\0b", 3), "a%00b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_encode(c.field), c.encoded) << c.field;
  // The bars between fields stay raw while a bar inside a field becomes %7C, so the number of
  // fields cannot change.
  EXPECT_EQ(lobby_query({"ann", "pa|ss", "10.0.0.7"}), "ann|pa%7Css|10.0.0.7");
  // Empty fields keep their place: two of them still give one separator.
  EXPECT_EQ(lobby_query({"", ""}), "|");
}

// A port, when given, must be all digits and lie in 1 to 65535; a colon with nothing after it is
// refused, as is anything that would add a scheme, user, path, query or fragment.
TEST(LobbyRequest, TheServerSettingIsAHostWithAnOptionalPort) {
  struct Case {
    const char* server;
    bool valid;
  } cases[] = {
      {"lobby.example.org", true},
      {"10.0.0.1", true},
      {"127.0.0.1:8080", true},
      {"my-host:1", true},
      {"host:65535", true},
      {"", false},
      {"host:", false},
      {"host:0", false},
      {"host:65536", false},
      {"host:80x", false},
      {":80", false},
      {"http://host", false},
      {"host/path", false},
      {"user@host", false},
      {"host name", false},
      {"host?x=1", false},
      {"host#x", false},
      {"host:123456", false},
  };
  for (const Case& c : cases) EXPECT_EQ(valid_lobby_server(c.server), c.valid) << c.server;
  EXPECT_EQ(lobby_url("lobby.example.org", "/server/login.php", "a|b|c"),
            "http://lobby.example.org/server/login.php?a|b|c");
  // An empty query leaves out the question mark as well.
  EXPECT_EQ(lobby_url("127.0.0.1:8080", "/server/players.php", ""), "http://127.0.0.1:8080/server/players.php");
  // A server setting that fails the check yields an empty URL, never a partly built one.
  EXPECT_EQ(lobby_url("evil/x?", "/server/players.php", ""), "");
  EXPECT_EQ(lobby_url("", "/server/players.php", ""), "");
}

// Blanks and line ends around the reply are ignored, but what remains must be exactly one
// character, 1 or 0.
TEST(LobbyReply, YesNoOrAnythingElse) {
  struct Case {
    const char* reply;
    LobbyAnswer answer;
  } cases[] = {
      {"1", LobbyAnswer::yes},     {"0", LobbyAnswer::no},
      {"1\n", LobbyAnswer::yes},   {" 0\r\n", LobbyAnswer::no},
      {"", LobbyAnswer::other},    {"10", LobbyAnswer::other},
      {"01", LobbyAnswer::other},  {"yes", LobbyAnswer::other},
      {"1 0", LobbyAnswer::other}, {"<html>1</html>", LobbyAnswer::other},
  };
  for (const Case& c : cases) EXPECT_EQ(lobby_answer(c.reply), c.answer) << c.reply;
}

// A bar ends a field rather than starting one, so "||||" is four empty fields, hence two players,
// and a final bar adds none. A name without an address is kept with an empty one.
TEST(LobbyReply, PlayerListPairs) {
  using P = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    std::string reply;
    P players;
  } cases[] = {
      {"two players", "Ann|10.0.0.7|Bob|10.0.0.8|", {{"Ann", "10.0.0.7"}, {"Bob", "10.0.0.8"}}},
      {"no last bar", "Ann|10.0.0.7|Bob|10.0.0.8", {{"Ann", "10.0.0.7"}, {"Bob", "10.0.0.8"}}},
      {"line end after the list", "Ann|10.0.0.7|\r\n", {{"Ann", "10.0.0.7"}}},
      {"only a line end", "\n", {}},
      {"blank around an address", "Ann| 10.0.0.7\n|", {{"Ann", "10.0.0.7"}}},
      {"cut after a name", "Ann|10.0.0.7|Bob", {{"Ann", "10.0.0.7"}, {"Bob", ""}}},
      {"cut after a name's bar", "Ann|", {{"Ann", ""}}},
      {"empty", "", {}},
      {"bars only", "||||", {{"", ""}, {"", ""}}},
      {"empty name kept for the caller", "|10.0.0.7|", {{"", "10.0.0.7"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    P got;
    // Copied into pairs so that the whole list can be compared at once.
    for (const LobbyPlayer& p : split_player_list(c.reply, 1000)) got.emplace_back(p.name, p.address);
    EXPECT_EQ(got, c.players);
  }
}

TEST(LobbyReply, HostilePlayerListsStayBounded) {
  // Over-long fields are cut to short strings.
  std::string long_name(70000, 'n'), long_address(300, '9');
  // The excess of a long name is dropped up to its bar, so the address is still read as the second
  // field.
  auto p = split_player_list(long_name + "|" + long_address + "|", 1000);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].name.size(), 255u);
  EXPECT_EQ(p[0].address.size(), 255u);
  // No more entries than asked for, however many the reply holds.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "p|1.2.3.4|";
  EXPECT_EQ(split_player_list(many, 1000).size(), 1000u);
  // Bytes of every value pass through unchanged.
  std::string bytes;
  for (int c = 1; c < 256; ++c)
    if (c != '|') bytes += static_cast<char>(c);
  // Kept under the 255 limit so that shortening cannot affect the comparison.
  bytes = bytes.substr(0, 200);
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  auto b = split_player_list(std::string("\0x", 2) + "|" + "1.2.3.4|" + bytes + "|", 10);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].name, std::string("\0x", 2));
  EXPECT_EQ(b[1].name, bytes);
}
