// The duel handshake: a request asks the user only in the menu and is
// refused for a missing or different map; an acceptance counts only from
// where the request went.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "level/map_list.h"
#include "menu/state.h"
#include "modes/state.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "netmatch/netmatch_fixture.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr const char* PEER = "10.0.0.7";

// Answers the message box in place of a user: the callback counts the questions, keeps the last
// caption and text, and returns user_says_yes. Requests are encoded as real datagrams and
// delivered through receive.
struct DuelHandshakeTest : NetMatchTest {
  std::string asked_caption, asked_text;
  int boxes = 0;
  bool user_says_yes = true;

  void SetUp() override {
    NetMatchTest::SetUp();
    session.game_mode = MODE_MENU;
    menu.edit_fields[EDIT_NICK] = "Me";
    set_headless_answer([this](const std::string& c, const std::string& text) {
      ++boxes;
      asked_caption = c;
      asked_text = text;
      return user_says_yes;
    });
  }
  // The callback holds a pointer to this fixture, so it has to be removed before the fixture goes
  // away.
  void TearDown() override {
    set_headless_answer({});
    NetMatchTest::TearDown();
  }
  uint32_t checksum() const { return map_file_checksum(MAP).value(); }
  // Takes speed and index as int and narrows them to the single bytes the message carries; tests
  // pass odd values here on purpose.
  Bytes request(const std::string& name, const std::string& map, uint32_t sum, int speed, int index) {
    NetMessage m;
    m.type = msg_duel_request;
    m.text = name;
    m.map_file = map;
    m.checksum = sum;
    m.game_speed = static_cast<uint8_t>(speed);
    m.frag_limit_index = static_cast<uint8_t>(index);
    uint8_t buf[300];
    const size_t n = encode_message(m, buf, sizeof buf);
    EXPECT_GT(n, 0u);
    return Bytes(buf, buf + n);
  }
  // The one answer sent back to the peer: 61 or 62.
  int answer() const {
    // Exactly one message to the peer is expected, so a test that sends several requests must
    // clear t.out in between.
    const auto to_peer = t.messages_to(PEER);
    EXPECT_EQ(to_peer.size(), 1u);
    return to_peer.empty() ? 0 : to_peer.back().type;
  }
};

TEST_F(DuelHandshakeTest, AcceptedRequestStartsTheDuelInSlotOne) {
  // The text carries a name and a skin: "Ann%05" becomes the name "Ann" with skin 5. The question
  // to the user shows it unsplit. Speed 0 is the slow one, and frag-limit index 2 stands for 20.
  receive(request("Ann%05", MAP, checksum(), 0, 2), PEER);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(asked_caption, w1251("Запрос на дуэль"));
  EXPECT_EQ(asked_text,
            w1251("От игрока Ann%05(10.0.0.7) карта - ") + MAP + w1251("  Скорость игры - Медленная  Fraglimit - 20"));
  ASSERT_EQ(answer(), msg_duel_accept);
  // The acceptance names the local player in the same form, nick and two-digit skin.
  EXPECT_EQ(t.messages_to(PEER)[0].text, "Me%00");
  EXPECT_EQ(session.game_mode, MODE_DUEL);
  // The side that accepts plays in slot 1 and the one that asked in slot 2, so the two machines
  // agree without sending slot numbers.
  EXPECT_EQ(world.local_player, 1);
  EXPECT_EQ(world.players[1].name, "Me");
  EXPECT_EQ(world.players[2].name, "Ann");
  EXPECT_EQ(world.players[2].skin, 5);
  EXPECT_EQ(world.players[2].address, PEER);
  EXPECT_TRUE(world.duel_active);
  EXPECT_FALSE(netmatch.net_active);
  EXPECT_EQ(session.frag_limit_index, 2);
  // Slow speed: 30 ms frames, a state every 2 frames; both players in play.
  EXPECT_EQ(app.frame_interval, 30);
  EXPECT_EQ(netmatch.send_interval, 2);
  EXPECT_TRUE(world.players[1].alive);
  EXPECT_TRUE(world.players[2].alive);
  EXPECT_TRUE(game.replay_recording);
  EXPECT_EQ(world.outbox.duel_event_count, 0);
}

TEST_F(DuelHandshakeTest, NormalSpeedRunsShorterFramesAndSendsEveryThird) {
  receive(request("Ann", MAP, checksum(), 1, 1), PEER);
  EXPECT_NE(asked_text.find(w1251("Нормальная  Fraglimit - 10")), std::string::npos);
  ASSERT_EQ(answer(), msg_duel_accept);
  EXPECT_EQ(app.frame_interval, 22);
  EXPECT_EQ(netmatch.send_interval, 3);
  EXPECT_EQ(world.players[2].name, "Ann");  // no suffix: the whole text
}

TEST_F(DuelHandshakeTest, RefusedRequestsAnswer62AndStartNothing) {
  // sum_offset is added to the map's real checksum, so 1 makes it differ; index is the frag-limit
  // index.
  struct Case {
    const char* what;
    std::function<void(DuelHandshakeTest&)> setup;
    std::string name, map;
    int sum_offset, index;
    int boxes;                // whether the user was asked
    std::string notice = "";  // why, to a user who said yes
  };
  // Malformed requests, and requests during a game, are refused without a question. Map faults
  // come to light only after the user's yes, so those two rows expect one box and a notice that
  // gives the reason.
  const Case cases[] = {
      {"the user says no", [](DuelHandshakeTest& f) { f.user_says_yes = false; }, "Ann", MAP, 0, 1, 1},
      {"a game runs", [](DuelHandshakeTest&) { session.game_mode = MODE_SINGLE; }, "Ann", MAP, 0, 1, 0},
      {"a duel runs", [](DuelHandshakeTest&) { session.game_mode = MODE_DUEL; }, "Ann", MAP, 0, 1, 0},
      {"another checksum", [](DuelHandshakeTest&) {}, "Ann", MAP, 1, 1, 1,
       std::string("Cant play: map ") + MAP + " differs"},
      {"map missing here", [](DuelHandshakeTest&) {}, "Ann", "nowhere.yvm", 0, 1, 1, "Cant play: no map nowhere.yvm"},
      {"frag-limit index 0", [](DuelHandshakeTest&) {}, "Ann", MAP, 0, 0, 0},
      {"frag-limit index 7", [](DuelHandshakeTest&) {}, "Ann", MAP, 0, 7, 0},
      {"skin suffix not digits", [](DuelHandshakeTest&) {}, "Ann%x5", MAP, 0, 1, 0},
      {"map name only a folder", [](DuelHandshakeTest&) {}, "Ann", "maps/", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one address. Without a reset, each request after the first would be dropped
    // as a repeat and leave no answer to check.
    reset();
    session.game_mode = MODE_MENU;
    t.out.clear();
    boxes = 0;
    user_says_yes = true;
    // Runs after the defaults so that a row can replace them.
    c.setup(*this);
    // Read after setup, since some rows put a game or a duel in progress. A refusal must leave
    // that mode as it was.
    const int mode = session.game_mode;
    receive(request(c.name, c.map, checksum() + c.sum_offset, 1, c.index), PEER);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(answer(), msg_duel_decline);
    EXPECT_EQ(session.game_mode, mode);
    EXPECT_FALSE(world.duel_active);
    EXPECT_EQ(menu.menu_notice, c.notice);
  }
}

TEST_F(DuelHandshakeTest, ARefusedMapStaysChosenAndAFolderPartIsDropped) {
  receive(request("Ann", MAP, checksum() + 1, 1, 1), PEER);
  EXPECT_EQ(answer(), msg_duel_decline);
  // The chosen map stays set even though the duel was refused.
  EXPECT_EQ(session.map_file_name, MAP);

  reset();
  session.game_mode = MODE_MENU;
  t.out.clear();
  receive(request("Ann", std::string("../../") + MAP, checksum(), 1, 1), PEER);
  // The file name must follow the dash directly and be followed by two spaces, so any leftover of
  // "../../" would break the match.
  EXPECT_NE(asked_text.find(w1251(") карта - ") + MAP + "  "), std::string::npos);
  EXPECT_EQ(answer(), msg_duel_accept);
  EXPECT_EQ(session.map_file_name, MAP);
}

TEST_F(DuelHandshakeTest, AcceptanceCountsOnlyFromTheInvitedAddress) {
  menu.edit_fields[EDIT_NICK] = "Req";
  // Slot 2 is where the requester will play, so its skin is set there before asking.
  world.players[2].skin = 7;
  ASSERT_TRUE(send_duel_request(PEER));
  // Sending a request stores its target, and an acceptance is compared with this address.
  EXPECT_EQ(netduel.duel_invited_address, PEER);
  // Put together by hand: the type byte, then the string with the accepting player's name and
  // skin.
  const Bytes accept = cat({msg_duel_accept}, str("Bob%03"));

  receive(accept, "10.0.0.8");
  EXPECT_EQ(session.game_mode, MODE_MENU) << "from another machine: ignored";

  receive(accept, PEER);
  EXPECT_EQ(session.game_mode, MODE_DUEL);
  // The mirror image of the accepting side: the requester is local in slot 2 and the peer is in
  // slot 1.
  EXPECT_EQ(world.local_player, 2);
  EXPECT_EQ(world.players[1].name, "Bob");
  EXPECT_EQ(world.players[1].skin, 3);
  EXPECT_EQ(world.players[1].address, PEER);
  EXPECT_EQ(world.players[2].name, "Req");
  EXPECT_EQ(world.players[2].skin, 7) << "the requester keeps its skin";

  // A second acceptance does not restart the running duel.
  world.players[2].frags = 4;
  receive(accept, PEER);
  EXPECT_EQ(world.players[2].frags, 4);
}

TEST_F(DuelHandshakeTest, RefusalOnlySetsTheStatusLine) {
  ASSERT_TRUE(send_duel_request(PEER));
  // A refusal is the type byte alone, with no text.
  receive({msg_duel_decline}, PEER);
  EXPECT_EQ(lobby.lobby_status, "Cant play with you");
  EXPECT_EQ(session.game_mode, MODE_MENU);
}

// While the question is open the loop still delivers datagrams: requests
// arriving then are refused at once and ask nothing; a request again from
// one address within a few seconds is dropped without an answer.
TEST_F(DuelHandshakeTest, OneQuestionAtATimeAndOneAnswerPerAddressInAWhile) {
  const std::string OTHER = "10.0.0.8";
  // depth counts the questions open at one moment. A second question from inside the callback
  // would push deepest to 2.
  int depth = 0, deepest = 0;
  set_headless_answer([&](const std::string&, const std::string&) {
    ++boxes;
    deepest = std::max(deepest, ++depth);
    EXPECT_TRUE(message_box_open());
    // Ten requests from each address arrive while the question is open. Those from PEER repeat the
    // request being asked about and are dropped; OTHER gets one refusal, and its nine repeats are
    // dropped.
    for (int i = 0; i < 20; ++i) receive(request("Bob", MAP, checksum(), 1, 1), i % 2 ? OTHER : PEER);
    --depth;
    return false;
  });
  receive(request("Ann", MAP, checksum(), 1, 1), PEER);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(deepest, 1);
  EXPECT_FALSE(message_box_open());
  EXPECT_EQ(answer(), msg_duel_decline) << "the user's No; the repeats inside were dropped";
  ASSERT_EQ(t.messages_to(OTHER).size(), 1u) << "refused while the box was open, then dropped";
  EXPECT_EQ(t.messages_to(OTHER)[0].type, msg_duel_decline);

  // Counts the box, then answers yes, so from here on a request that gets through would start the
  // duel.
  set_headless_answer([&](const std::string&, const std::string&) { return ++boxes, true; });
  t.out.clear();
  receive(request("Ann", MAP, checksum(), 1, 1), PEER);
  // The user would accept now, but the address is still in its waiting time: no question and no
  // answer.
  EXPECT_TRUE(t.out.empty());
  // The wait runs down with the resend timer, not with the clock: 45 calls make up the 3 s, about
  // 67 ms each.
  for (int i = 0; i < 45; ++i) t.udp->on_resend_timer();  // 3 s later it is heard again
  // answer() wants a single message to the peer, so anything sent during those calls is cleared
  // first.
  t.out.clear();
  receive(request("Ann", MAP, checksum(), 1, 1), PEER);
  // One question from the first request and one from this last; the dropped request in between
  // added none.
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(answer(), msg_duel_accept);
  EXPECT_EQ(session.game_mode, MODE_DUEL);
}

}  // namespace
