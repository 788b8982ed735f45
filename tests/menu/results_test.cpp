// The results screen: its return and "Save replay as".
#include "menu_fixture.h"
#include "modes/replay.h"
#include "modes/state.h"
#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include "menu/state.h"
#include "world/session.h"

class ResultsTest : public MenuTest {
 protected:
  const std::string recording = std::string("REPLAY\0bytes", 12);
  void SetUp() override {
    MenuTest::SetUp();
    session.menu_screen = "gameover";
    session.menu_return = "single";
    write_file(dir + "replays/last.yvr", recording);
  }
  void save_as(const std::string& name) {
    menu.edit_fields[EDIT_REPLAY_NAME] = name;
    click_button(10, 460);
  }
};

TEST_F(ResultsTest, SaveCases) {
  struct Case {
    std::string name;
    bool saved;        // the screen is left
    std::string file;  // the copy that must exist ("" none)
  } cases[] = {
      {"NewRep.yvr", true, "NewRep.yvr"}, {"NewRep.yvr", true, "NewRep.yvr"},  // replaces a file of that name
      {"last.yvr", true, "last.yvr"},                                          // onto itself: the recording stays whole
      {"../escape.yvr", false, ""},       {"sub/x.yvr", false, ""},           {"..", false, ""}, {"", false, ""},
  };
  write_file(dir + "replays/NewRep.yvr", "old");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.menu_screen = "gameover";
    save_as(c.name);
    EXPECT_EQ(session.menu_screen, c.saved ? "single" : "gameover");
    if (!c.file.empty()) {
      EXPECT_EQ(read_file(dir + "replays/" + c.file), recording);
    }
    if (!c.saved) {
      EXPECT_FALSE(menu.menu_notice.empty());
    }
  }
  EXPECT_FALSE(fs::exists(dir + "escape.yvr"));
  EXPECT_EQ(read_file(dir + "replays/last.yvr"), recording);
}

TEST_F(ResultsTest, NoRecordingOrNoFolderShowsWhyAndStays) {
  fs::remove(dir + "replays/last.yvr");
  save_as("a.yvr");
  EXPECT_EQ(session.menu_screen, "gameover");
  EXPECT_NE(menu.menu_notice.find("Replay not saved"), std::string::npos);
  fs::remove_all(dir + "replays");
  save_as("a.yvr");
  EXPECT_EQ(session.menu_screen, "gameover");
  // "Ok" still leaves.
  click_button(590, 450);
  EXPECT_EQ(session.menu_screen, "single");
}

TEST_F(ResultsTest, AnOpenRecordingIsWrittenOutBeforeTheCopy) {
  ReplayHeader h;
  h.map_file = "arena.yvm";
  ASSERT_TRUE(open_replay_for_writing(replay_path("last.yvr"), h));
  game.replay_recording = true;
  write_replay_frame(std::string(300, 'f'));
  save_as("kept.yvr");
  EXPECT_EQ(session.menu_screen, "single");
  close_replay_file();
  game.replay_recording = false;
  EXPECT_EQ(read_file(dir + "replays/kept.yvr"), read_file(dir + "replays/last.yvr"));
}

TEST_F(ResultsTest, EndOfReplayHasNoSaveLine) {
  session.menu_return = "replays";
  draw_recording(true);
  menu.edit_fields[EDIT_REPLAY_NAME] = "x.yvr";
  click_button(10, 460);  // where "Save replay as" would be
  EXPECT_EQ(session.menu_screen, "gameover");
  EXPECT_FALSE(fs::exists(dir + "replays/x.yvr"));
}

// A disk that fills up during the copy: the file of that name stays whole,
// the screen says why and stays, so the player can try another name.
TEST_F(ResultsTest, ACopyThatFailsKeepsTheFileOfThatName) {
  write_file(dir + "replays/NewRep.yvr", "an older replay");
  file_write_ops.write = [](int fd, const void* d, size_t n) -> ssize_t {
    static int calls = 0;
    if (++calls % 2 == 0) return errno = ENOSPC, -1;
    return ::write(fd, d, n < 5 ? n : 5);
  };
  save_as("NewRep.yvr");
  file_write_ops = real_file_write_ops();
  EXPECT_EQ(session.menu_screen, "gameover");
  EXPECT_NE(menu.menu_notice.find("Replay not saved"), std::string::npos);
  EXPECT_EQ(read_file(dir + "replays/NewRep.yvr"), "an older replay");
  EXPECT_EQ(read_file(dir + "replays/last.yvr"), recording);
  EXPECT_EQ(list_files(dir + "replays/", "*"), (std::vector<std::string>{"last.yvr", "NewRep.yvr"}));
}
