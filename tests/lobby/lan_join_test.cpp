// The LAN screen while a join waits for its host, driven as a player drives
// it: only Cancel (or Esc) is offered, and a join left to itself ends with
// its reason on the screen.
#include <algorithm>
#include <chrono>
#include <thread>

#include "app/dispatcher.h"
#include "menu/menu_fixture.h"
#include "menu/screens.h"
#include "menu/state.h"
#include "modes/net_match.h"
#include "net/held_resolver.h"
#include "net/match.h"
#include "net/messages.h"
#include "net/net_fixture.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "platform/input.h"
#include "world/session.h"
#include "world/state.h"

namespace {
// Drives the LAN screen through clicks, keys and timer frames, with a recording transport in place
// of the network. SetUp lists one server, and join_alpha clicks its row, which leaves a join
// waiting with one unacknowledged datagram in the queue. Each test then ends that wait another
// way, by Cancel, Esc, running out of time or Cancel during a name lookup, and checks the screen,
// the notice and what was sent.
class LanJoinScreenTest : public MenuTest {
 protected:
  RecordingTransport link;

  void SetUp() override {
    MenuTest::SetUp();
    transport.bnet = link.udp.get();
    session.menu_screen = "multi";
    netmatch.lan_server_count = 1;
    netmatch.lan_servers[1] = {"alpha", "a.yvm", "Alpha", "", "10.0.0.21", 1};
  }
  void TearDown() override {
    lookup_use_backend(nullptr);
    transport.bnet = nullptr;
    MenuTest::TearDown();
  }
  void join_alpha() {
    click_button(30, 188 + 20);
    ASSERT_TRUE(join_waiting());
    ASSERT_EQ(link.udp->queue_length(), 1) << "the join request, waiting for its acknowledgement";
  }
  // Counts the recorded datagrams whose payload decodes to a message of this type; those that do
  // not decode are skipped.
  size_t sent(uint8_t type) const {
    return static_cast<size_t>(std::count_if(link.out.begin(), link.out.end(), [&](const Datagram& d) {
      NetMessage m;
      Bytes p = payload_of(d.data);
      return decode_message(p.data(), p.size(), m) && m.type == type;
    }));
  }
};
}  // namespace

TEST_F(LanJoinScreenTest, AWaitingJoinOffersOnlyCancel) {
  join_alpha();
  // Forgets the first join request, so the counts of 0 below speak only for the three clicks.
  link.out.clear();
  click_button(500, 240);      // where "Refresh" is
  click_button(500, 200);      // where "Create server" is
  click_button(30, 188 + 20);  // where the server was listed
  EXPECT_TRUE(join_waiting());
  EXPECT_EQ(sent(msg_server_query), 0u);
  EXPECT_EQ(sent(msg_join_request), 0u);
  EXPECT_EQ(world.local_player, 2);

  click_button(550, 450);  // "Cancel"
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(session.menu_screen, "multi") << "back on the LAN screen, not the main one";
  EXPECT_EQ(link.udp->queue_length(), 0) << "the join request is not resent";
  EXPECT_EQ(menu.menu_notice, "");
}

TEST_F(LanJoinScreenTest, EscInTheFrameTimerCallsItOff) {
  join_alpha();
  // The key is held across a whole frame and released after it, so a frame sees it pressed.
  TimerTimer();
  FormKeyDown(VK_ESCAPE, 0);
  TimerTimer();
  FormKeyUp(VK_ESCAPE);
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(session.menu_screen, "multi");
  EXPECT_EQ(link.udp->queue_length(), 0);
}

TEST_F(LanJoinScreenTest, AJoinLeftToItselfEndsWithItsReasonShownUntilTheNextJoin) {
  join_alpha();
  for (int i = 0; i < 300 && join_waiting(); ++i) TimerTimer();
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(menu.menu_notice, "No answer");
  const auto shown = region(10, 462, 200, 482);
  const std::string notice = menu.menu_notice;
  // The same area is compared with and without the text; a difference proves that the notice is
  // drawn and not merely stored. It is put back afterwards, so that the next join has something to
  // clear.
  menu.menu_notice.clear();
  EXPECT_NE(region(10, 462, 200, 482), shown) << "the reason is drawn on the screen";
  menu_notice(notice);
  join_alpha();
  EXPECT_EQ(menu.menu_notice, "") << "a new join does not show the last one's reason";
}

TEST_F(LanJoinScreenTest, CancelWhileAHostNameIsLookedUpEndsTheJoinAndItsAnswerSendsNothing) {
  HeldResolver resolver("hostbox", "10.0.0.21");
  lookup_use_backend(resolver.backend());
  menu.edit_fields[EDIT_ADDRESS] = "hostbox";  // typed, as the launcher panel's join takes it
  join_server();
  for (int i = 0; i < 10; ++i) TimerTimer();
  ASSERT_TRUE(join_waiting());
  EXPECT_TRUE(link.out.empty()) << "nothing goes out before the name resolves";
  const auto waiting = region(15, 185, 300, 205);
  // Emptying the field for one frame must change the picture, which shows that the waiting text
  // contains it.
  menu.edit_fields[EDIT_ADDRESS].clear();
  TimerTimer();
  EXPECT_NE(region(15, 185, 300, 205), waiting) << "the wait names the server as typed";
  menu.edit_fields[EDIT_ADDRESS] = "hostbox";

  click_button(550, 450);  // "Cancel"
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(session.menu_screen, "multi");
  EXPECT_EQ(menu.menu_notice, "");
  // The name resolves only now, after the cancel. The 20 frames with short sleeps give the answer
  // time to arrive and be dropped.
  resolver.release();
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    TimerTimer();
  }
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_TRUE(link.out.empty()) << "the late answer is thrown away";
  EXPECT_EQ(link.udp->queue_length(), 0);
}
