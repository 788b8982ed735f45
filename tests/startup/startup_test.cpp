/*
 * Runs the whole start-up, be, inside a throwaway folder and checks the global state it leaves
 * behind. Missing or damaged pictures make be return false with a reason, while a log that cannot
 * be opened or a busy port is only reported and the later steps still run. Tests that need be to
 * succeed write a full picture collection first. State and errors are reset before each run, and
 * the form and the network are closed before the folder is deleted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "app/state.h"
#include "app/state_reset.h"
#include "manifest_pictures.h"
#include "menu/state.h"
#include "net/bnet.h"
#include "net/create_network.h"
#include "net/lobby_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "platform/errors.h"
#include "platform/graph_dat.h"
#include "platform/image_list.h"
#include "platform/text.h"
#include "platform/udp_socket.h"
#include "render/picture_manifest.h"
#include "world/session.h"
#include "world/state.h"

namespace {
// An empty result on failure can never match the test folder, so the check in TearDown fails
// instead of passing unnoticed.
std::string cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "";
}

bool exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

// Gives -1 for a missing file, which keeps it apart from an empty one at 0.
off_t file_size(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? st.st_size : -1;
}

// Start-up runs with the test's own folder as both the program's folder and
// the current directory, so the folder the test program was started in
// stays untouched.
struct StartupTest : ::testing::Test {
  // The folder ends in a slash because file names are appended to it directly.
  std::string dir, start_cwd;
  void SetUp() override {
    reset_game_state();
    reset_errors();
    start_cwd = cwd();
    // A writable array, since mkdtemp replaces the six X characters in place.
    char tmpl[] = "/tmp/startupXXXXXX";
    dir = std::string(mkdtemp(tmpl)) + "/";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    app.exe_dir_override = dir;
    transport.bind_address = "127.0.0.9";  // clear of other tests' sockets
  }
  // The form and the network are closed while the folder still exists, and the current directory
  // moves out of it before it is removed.
  void TearDown() override {
    FormClose();
    close_network();
    ASSERT_EQ(cwd() + "/", dir);  // start-up never moved the current directory
    ASSERT_EQ(chdir(start_cwd.c_str()), 0);
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Built from the manifest, so every picture listed there is in the file. It must run before be,
  // which reads graph.dat.
  void write_pictures() {
    std::string err;
    ASSERT_TRUE(write_graph_dat(dir + "graph.dat", pictures_from_manifest(), &err)) << err;
  }
};
}  // namespace

// With no picture file be fails, yet names, teams, menu fields and settings must all hold their
// defaults, which shows that the failure does not cut the sequence short.
TEST_F(StartupTest, EmptyFolderRunsEveryStepButCannotDraw) {
  std::string fatal;
  EXPECT_FALSE(be(&fatal));
  EXPECT_NE(fatal.find("graph.dat"), std::string::npos);
  // The steps after the failing ones still ran.
  EXPECT_EQ(world.players[1].name, w1251("Тумик"));
  EXPECT_EQ(menu.edit_fields[EDIT_NICK], w1251("Тумик"));
  EXPECT_EQ(menu.edit_fields[EDIT_ADDRESS], "Enter server IP");
  EXPECT_EQ(menu.edit_fields[EDIT_REPLAY_NAME], "NewRep.yvr");
  for (int p = 1; p <= 8; ++p) {
    EXPECT_EQ(world.players[p].skill, 3);
    EXPECT_EQ(world.players[p].team, 0);
    // The session's teams alternate, 1 for odd players and 2 for even ones, while the team in the
    // world state stays 0 for all eight.
    EXPECT_EQ(session.player_team[p], p % 2 == 1 ? 1 : 2);
    EXPECT_EQ(netmatch.client_input_age[p], -1);
  }
  EXPECT_TRUE(session.menu_active);
  EXPECT_TRUE(world.slot_active[1]);
  EXPECT_EQ(session.frag_limit_index, 1);
  EXPECT_EQ(session.game_speed, 1);
  EXPECT_EQ(netmatch.net_profile, 1);
  EXPECT_EQ(netmatch.send_interval, 5);
  EXPECT_EQ(netmatch.snapshot_age, -1);
  EXPECT_EQ(lobby.lobby_status, "All ok...");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(app.launcher_name.rfind(w1251("Тумик"), 0), 0u);
  EXPECT_TRUE(exists(dir + "logfile.log"));
  // The log is created at start-up but holds no bytes yet, even though this run had failures.
  EXPECT_EQ(file_size(dir + "logfile.log"), 0);
  EXPECT_EQ(session.map_file_name, "bigmap.yvm");  // the settings defaults
}

TEST_F(StartupTest, WithPicturesAndADamagedSettingsFile) {
  write_pictures();
  // The length is given because the text has a zero byte in the middle; without it the view would
  // end before "garbage". The temporary stream closes at the end of the statement, so the file is
  // complete before be reads it.
  std::ofstream(dir + "yvsetup.ini") << std::string_view("\x01\xff[[[setup\nname\n=\n\0garbage", 26);
  std::string fatal;
  EXPECT_TRUE(be(&fatal)) << fatal;
  EXPECT_EQ(world.players[1].skin, 1);
  EXPECT_GT(image_list.count(), 0);
  EXPECT_NE(image_list.find(picture_manifest().front().name), nullptr);
}

// The first file is cut off after a few header bytes. The second is well formed but lacks the
// manifest's last picture, and the error has to name that picture, not just the file.
TEST_F(StartupTest, BadPictureCollectionsAreFatalWithAReason) {
  struct Case {
    const char* what;
    std::string expect;
  } cases[] = {{"damaged", "graph.dat"}, {"missing picture", picture_manifest().back().name}};
  for (const Case& c : cases) {
    // Each round runs be afresh, so the state and errors of the round before must go first, and
    // the folder is set again after the reset as in SetUp.
    reset_game_state();
    reset_errors();
    app.exe_dir_override = dir;
    if (std::string(c.what) == "damaged") {
      std::ofstream(dir + "graph.dat") << std::string_view("YVGD\x01\x00\x05\x00truncated", 17);
    } else {
      auto pics = pictures_from_manifest();
      pics.pop_back();
      std::string err;
      ASSERT_TRUE(write_graph_dat(dir + "graph.dat", pics, &err));
    }
    std::string fatal;
    EXPECT_FALSE(be(&fatal)) << c.what;
    EXPECT_TRUE(error_reported(c.expect)) << c.what;
    FormClose();
  }
}

TEST_F(StartupTest, UnwritableLogIsReportedAndStartupGoesOn) {
  write_pictures();
  // A folder of that name makes opening the log for writing fail even for root, which a read-only
  // permission would not.
  ASSERT_EQ(mkdir((dir + "logfile.log").c_str(), 0755), 0);  // a folder in its place
  std::string fatal;
  EXPECT_TRUE(be(&fatal));
  EXPECT_TRUE(error_reported("logfile.log"));
  EXPECT_EQ(world.players[1].name, w1251("Тумик"));
  rmdir((dir + "logfile.log").c_str());
}

TEST_F(StartupTest, ShutdownIsIdempotentAndPanelReturnsToMenu) {
  write_pictures();
  std::string fatal;
  ASSERT_TRUE(be(&fatal));
  ASSERT_NE(app.log_file, nullptr);
  FormClose();
  EXPECT_EQ(app.log_file, nullptr);
  FormClose();  // a failed sound start may already have closed the form

  // Each flag is set to the opposite of what is expected, so the checks below prove that the click
  // changed it.
  session.menu_active = false;
  app.codepanel_visible = true;
  session.local_game_started = true;
  netmatch.net_active = true;
  codepanelClick();
  EXPECT_FALSE(app.codepanel_visible);
  EXPECT_FALSE(session.local_game_started);
  EXPECT_FALSE(netmatch.net_active);
  EXPECT_TRUE(session.menu_active);
}

TEST_F(StartupTest, BusyPortIsReportedAndStartupGoesOn) {
  write_pictures();
  UdpSocket other;
  std::string err;
  // Takes the port on the same address the fixture gives the transport. It has to be open before
  // be runs and stay open during it.
  ASSERT_TRUE(other.open("127.0.0.9", 1114, &err)) << err;  // a second instance
  std::string fatal;
  EXPECT_TRUE(be(&fatal)) << fatal;
  // A null transport is how the rest of the program sees that there is no network; the next test
  // checks the bound case.
  EXPECT_EQ(transport.bnet, nullptr);
  EXPECT_TRUE(error_reported("1114"));
  EXPECT_TRUE(session.menu_active);
  EXPECT_EQ(session.map_file_name, "bigmap.yvm");  // later steps ran
}

TEST_F(StartupTest, TransportIsBoundAndServed) {
  write_pictures();
  std::string fatal;
  ASSERT_TRUE(be(&fatal)) << fatal;
  ASSERT_NE(transport.bnet, nullptr);
  EXPECT_TRUE(transport.bnet->active());
  EXPECT_GE(transport.bnet->fd(), 0);
  EXPECT_FALSE(app.launcher_address.empty());
}
