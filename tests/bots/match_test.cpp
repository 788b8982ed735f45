// Bots playing whole frames of a single game on the shipped maps with doors
// (gates, a roof hatch, the towers' doors) are never shut in for long:
// wherever they go, falling or through an open door, their graph soon has
// them back on its main part.
#include <vector>

#include "bot_match.h"
#include "modes/single_frame.h"
#include "nav_parts.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr int FRAMES = 4000;          // about 90 s of play
constexpr int MOST_FRAMES_OFF = 140;  // about 3 s

class MapWithDoors : public ::testing::TestWithParam<const char*> {};

TEST_P(MapWithDoors, NoBotIsShutInForLong) {
  BotMatch match(GetParam());
  for (int seed : {11, 12}) {
    SCOPED_TRACE(seed);
    ASSERT_TRUE(match.begin(seed, 7));
    const NavParts parts = nav_parts();
    std::vector<int> main_nodes;
    for (int n = 1; n <= bots.nav_node_count; ++n)
      if (parts.in_main(n)) main_nodes.push_back(n);
    // Beside an open door a bot may stand on a node that a closed door makes
    // a dead end of; from there he still plans his way into the main part.
    const std::vector<char> leads_in = nav_reached(main_nodes, true);

    int off[MAX_ACTIVE_PLAYERS + 1] = {};  // frames in a row standing where no path leads into the main part
    int longest = 0, longest_bot = 0, off_frames = 0;
    for (int f = 0; f < FRAMES; ++f) {
      timer_run();
      ASSERT_EQ(session.game_mode, MODE_SINGLE) << "frame " << f;
      for (int p = 2; p <= MAX_ACTIVE_PLAYERS; ++p) {
        const TPlayer& pl = world.players[p];
        const int n = nav_node_at(pl.x, pl.y);
        if (!pl.alive || (n != 0 && leads_in[n])) off[p] = 0;
        // Only where he stands is a place; a node under a jumping bot is none.
        else if (n != 0 && !pl.airborne)
          ++off[p], ++off_frames;
        if (off[p] > longest) longest = off[p], longest_bot = p;
      }
    }
    EXPECT_LE(longest, MOST_FRAMES_OFF) << "bot " << longest_bot << " was shut in for " << longest << " frames ("
                                        << off_frames << " frames in all)";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, MapWithDoors, ::testing::Values("bigmap.yvm", "m094.yvm"),
                         [](const auto& param_info) {
                           const std::string file = param_info.param;
                           return file.substr(0, file.find('.'));
                         });

}  // namespace
