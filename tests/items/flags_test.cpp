#include <gtest/gtest.h>

#include "world/flags.h"
#include "world/state.h"

namespace {

class Flags : public ::testing::Test {
 protected:
  void SetUp() override {
    world = WorldState{};
    // Bases: red at cell (10, 9), blue at (50, 9), green at (90, 9).
    const int homes[4] = {0, 10, 50, 90};
    for (int k = 1; k <= 3; ++k) {
      world.team_flags[k].present = true;
      world.team_flags[k].home_x = world.team_flags[k].x = homes[k];
      world.team_flags[k].home_y = world.team_flags[k].y = 9;
    }
  }
  // Player p of team t standing at the base of flag k (feet 10 px below it).
  static void at_base(int p, int t, int k) {
    TPlayer& pl = world.players[p];
    pl.team = t;
    pl.alive = true;
    pl.x = 10 * world.team_flags[k].home_x;
    pl.y = 10 * world.team_flags[k].home_y + 10;
  }
};

TEST_F(Flags, TakeCarryAndCapture) {
  at_base(1, 1, 2);  // red at the blue base: takes the blue flag
  update_team_flags();
  EXPECT_EQ(world.team_flags[2].carrier, 1);
  at_base(1, 1, 1);  // home with the red flag there: captures
  update_team_flags();
  EXPECT_EQ(world.team_flags[2].carrier, 0);
  EXPECT_EQ(world.team_scores[1], 10);
  EXPECT_EQ(world.team_scores[2], 0);
}

TEST_F(Flags, NoCaptureWhileTheOwnFlagIsAway) {
  world.team_flags[2].carrier = 1;  // red carries blue
  world.team_flags[1].carrier = 2;  // a blue player carries red
  at_base(1, 1, 1);
  world.players[2].x = 1000;
  update_team_flags();
  EXPECT_EQ(world.team_flags[2].carrier, 1);
  EXPECT_EQ(world.team_scores[1], 0);
}

TEST_F(Flags, TwoFlagsCapturedInOneTick) {
  world.team_flags[2].carrier = 1;
  world.team_flags[3].carrier = 1;
  at_base(1, 1, 1);
  update_team_flags();
  EXPECT_EQ(world.team_scores[1], 20);
  EXPECT_EQ(world.team_flags[2].carrier, 0);
  EXPECT_EQ(world.team_flags[3].carrier, 0);
}

TEST_F(Flags, NothingAtOwnBaseOrWhenAMateCarriesTheFlag) {
  at_base(1, 1, 1);
  update_team_flags();
  EXPECT_EQ(world.team_flags[1].carrier, 0);
  world.team_flags[2].carrier = 3;  // a team mate has the blue flag
  at_base(1, 1, 2);
  update_team_flags();
  EXPECT_EQ(world.team_flags[2].carrier, 3);
  // Only the machine that owns the world runs the step.
  world.local_player = 2;
  world.team_flags[2].carrier = 0;
  update_team_flags();
  EXPECT_EQ(world.team_flags[2].carrier, 0);
}

TEST_F(Flags, DeathReturnsCarriedFlagsAndStandsFollowHome) {
  world.team_flags[2].carrier = 4;
  world.team_flags[3].carrier = 4;
  world.team_flags[3].x = 0;
  drop_flags_of(4);
  EXPECT_EQ(world.team_flags[2].carrier, 0);
  EXPECT_EQ(world.team_flags[3].carrier, 0);
  world.players[4].x = 5000;
  update_team_flags();
  EXPECT_EQ(world.team_flags[3].x, 90);
}

class TakePoints : public ::testing::Test {
 protected:
  void SetUp() override {
    world = WorldState{};
    world.take_point_count = 1;
    world.take_points[1].x = 20;
    world.take_points[1].y = 10;
  }
  static void on_point(int p, int team) {
    TPlayer& pl = world.players[p];
    pl.alive = true;
    pl.team = team;
    pl.x = 200;
    pl.y = 101;
  }
};

TEST_F(TakePoints, HeldPointScoresOnlyWhenUndisturbed) {
  on_point(1, 1);
  for (int t = 0; t < 400; ++t) update_control_points();
  EXPECT_EQ(world.take_points[1].team, 1);
  EXPECT_EQ(world.team_scores[1], 0);  // the holder standing on it keeps resetting the clock
  world.players[1].x = 1000;           // the clock already counted the last tick he stood there
  for (int t = 0; t < 163; ++t) update_control_points();
  EXPECT_EQ(world.team_scores[1], 0);
  update_control_points();
  EXPECT_EQ(world.team_scores[1], 1);
  for (int t = 0; t < 165; ++t) update_control_points();
  EXPECT_EQ(world.team_scores[1], 2);
}

TEST_F(TakePoints, TeamlessPlayerNeutralisesAndTheDeadDoNothing) {
  world.take_points[1].team = 2;
  on_point(3, 0);
  world.players[3].alive = false;
  update_control_points();
  EXPECT_EQ(world.take_points[1].team, 2);
  world.players[3].alive = true;
  update_control_points();
  EXPECT_EQ(world.take_points[1].team, 0);
  world.players[3].x = 1000;
  for (int t = 0; t < 500; ++t) update_control_points();
  EXPECT_EQ(world.team_scores[2], 0);
  EXPECT_EQ(world.team_scores[0], 0);
}

}  // namespace
