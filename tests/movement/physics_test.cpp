// Golden trajectories of the physics step on small maps laid out in code.
#include <cmath>
#include <vector>

#include "fixture.h"
#include "world/actions.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/session.h"
#include "world/state.h"

namespace {

// The player record after frame `n` of a run.
struct Frame {
  int n;
  double x, y, vx, vy;
  int state, anim;
  bool airborne;
};

void expect_frame(const TPlayer& pl, const Frame& f) {
  SCOPED_TRACE(testing::Message() << "frame " << f.n);
  EXPECT_DOUBLE_EQ(pl.x, f.x);
  EXPECT_DOUBLE_EQ(pl.y, f.y);
  EXPECT_DOUBLE_EQ(pl.vx, f.vx);
  EXPECT_DOUBLE_EQ(pl.vy, f.vy);
  EXPECT_EQ(pl.state, f.state);
  EXPECT_EQ(pl.anim, f.anim);
  EXPECT_EQ(pl.airborne, f.airborne);
}

// Runs move_player for player 1 until the last listed frame, checking each
// listed frame on the way.
void run_frames(const std::vector<Frame>& frames) {
  int n = 0;
  for (const Frame& f : frames) {
    while (n < f.n) {
      move_player(1);
      ++n;
    }
    expect_frame(world.players[1], f);
  }
}

class PhysicsTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    row(10, 0, 40, CELL_WALL);  // the ground: feet stand at y = 101
  }
};

TEST_F(PhysicsTest, JumpFromStandingTakesOffRisesAndLandsWhereItStarted) {
  place(1, 50, 101);
  player_action(1, ACT_JUMP);
  run_frames({
      {1, 50, 101, 0, 0, 1, 2, false},     // first take-off frame: still on the floor
      {2, 50, 101, 0, -5.5, 3, 1, false},  // second: the stored speed applies
      {3, 50, 95.5, 0, -5.25, 3, 1, true},
      {24, 50, 37.75, 0, 0, 3, 1, true},  // the top
      {25, 50, 37.75, 0, 0.25, 3, 1, true},
      {46, 50, 95.5, 0, 5.5, 3, 1, true},
      {47, 50, 101, 0, 0, 0, 1, false},  // landed
  });
}

TEST_F(PhysicsTest, JumpFromRunningCarriesTheSideSpeedAndSnapsOnLanding) {
  TPlayer& pl = place(1, 50, 101);
  TPlayerInput& in = world.player_inputs[1];
  in[IN_RIGHT] = true;
  const double walked[] = {53.125, 56.25, 59.375, 62.5};
  for (int i = 0; i < 4; ++i) {
    inputs_to_actions(1);
    move_player(1);
    EXPECT_DOUBLE_EQ(pl.x, walked[i]);
    EXPECT_EQ(pl.state, ST_WALKING);
    EXPECT_EQ(pl.anim, i + 1);
  }
  in[IN_JUMP] = true;  // right with jump: jump right
  inputs_to_actions(1);
  in[IN_RIGHT] = in[IN_JUMP] = false;
  run_frames({
      {1, 62.5, 101, 0, 0, 1, 2, false},
      {2, 62.5, 101, 2.2, -5.0, 3, 1, false},
      {3, 64.7, 96.0, 2.2, -4.75, 3, 1, true},
      {20, 102.09999999999981, 49.25, 2.2, -0.5, 3, 1, true},
      {42, 150.49999999999957, 96.0, 2.2, 5.0, 3, 1, true},
      {43, 153.125, 101, 0, 0, 0, 1, false},  // x on the walking grid, side speed gone
  });
}

// The bots' held move: jump right from standing, then steer right every
// frame of the flight up to the steering limit.
TEST_F(PhysicsTest, HeldBotMoveJumpsThenSteers) {
  place(1, 50, 101);
  const std::vector<Frame> frames = {
      {1, 50, 101, 0, 0, 1, 2, false},
      {2, 50, 101, 2.2, -5.0, 3, 1, false},
      {3, 52.2, 96, 2.2, -4.75, 3, 1, true},  // not steered: the floor still held him
      {4, 54.5, 91.25, 2.3000000000000003, -4.5, 3, 1, true},
      {10, 70.40000000000002, 68, 2.900000000000001, -3.0, 3, 1, true},
      {20, 104.90000000000002, 49.25, 3.9000000000000017, -0.5, 3, 1, true},
      {30, 144.90000000000003, 55.5, 4.000000000000002, 2.0, 3, 1, true},  // at the limit
      {43, 196.875, 101, 0, 0, 0, 1, false},
  };
  int n = 0;
  for (const Frame& f : frames) {
    for (; n < f.n; ++n) {
      player_action(1, 26);
      move_player(1);
    }
    expect_frame(world.players[1], f);
  }
}

TEST_F(PhysicsTest, JumpThroughFloorCarriesFromAboveAndLetsPassFromBelow) {
  row(6, 10, 20, CELL_FLOOR);  // a jump-through platform, feet stand at y = 61
  SCOPED_TRACE("falling onto it from above");
  place(1, 150, 20, ST_AIRBORNE);
  run_frames({
      {1, 150, 20, 0, 0.25, 3, 0, true},
      {5, 150, 22.5, 0, 1.25, 3, 0, true},
      {15, 150, 46.25, 0, 3.75, 3, 0, true},
      {19, 150, 61, 0, 0, 0, 0, false},
  });

  SCOPED_TRACE("jumping up through it from the ground");
  place(1, 150, 101);
  player_action(1, ACT_JUMP);
  run_frames({
      {10, 150, 64, 0, -3.5, 3, 1, true},
      {11, 150, 60.5, 0, -3.25, 3, 1, true},  // inside the platform row, still rising
      {14, 150, 51.5, 0, -2.5, 3, 1, true},
      {24, 150, 37.75, 0, 0, 3, 1, true},
      {37, 150, 57.25, 0, 3.25, 3, 1, true},
      {38, 150, 61, 0, 0, 0, 1, false},  // lands on top of it
  });
}

TEST_F(PhysicsTest, LandingSnapsToTheWalkingGridHalvesToEvenExceptInSheepMode) {
  struct Case {
    double x0;
    int game_mode;
    double x_landed;
  } cases[] = {
      {51, MODE_SINGLE, 50},
      {51.5625, MODE_SINGLE, 50},  // 16.5 steps: rounds to the even 16
      {51, MODE_SHEEP, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x0 << " mode " << c.game_mode);
    world.sheep_mode = c.game_mode == MODE_SHEEP;
    place(1, c.x0, 80, ST_AIRBORNE);
    run_frames({
        {8, c.x0, 87, 0, 2, 3, 0, true},
        {14, c.x_landed, 101, 0, 0, 0, 0, false},
    });
  }
}

TEST_F(PhysicsTest, StandingStillStaysOnTheFloorRow) {
  TPlayer& pl = place(1, 50, 101);
  for (int i = 0; i < 30; ++i) move_player(1);
  EXPECT_DOUBLE_EQ(pl.x, 50);
  EXPECT_DOUBLE_EQ(pl.y, 101);
  EXPECT_FALSE(pl.airborne);
  EXPECT_EQ(pl.state, ST_STANDING);
}

TEST_F(PhysicsTest, FallingFromRestGainsAQuarterPerFrameUpToTheCap) {
  level.map_cells.fill(CELL_EMPTY);  // nothing to land on inside the grid
  TPlayer& pl = place(1, 50, -90, ST_STANDING);
  pl.airborne = true;
  for (int n = 1; n <= 40; ++n) {
    move_player(1);
    EXPECT_DOUBLE_EQ(pl.vy, std::min(0.25 * n, 8.0)) << "frame " << n;
    // The state turns to "in the air" when the speed first exceeds 1.
    EXPECT_EQ(pl.state, n >= 5 ? ST_AIRBORNE : ST_STANDING) << "frame " << n;
  }
}

TEST_F(PhysicsTest, WallsStopTheSideSpeedAndPushAStandingPlayerOut) {
  column(3, 0, 9, CELL_WALL);   // left wall, x 30..39
  column(12, 0, 9, CELL_WALL);  // right wall, x 120..129
  SCOPED_TRACE("flying left into the wall");
  place(1, 50, 60, ST_AIRBORNE).vx = -3;
  run_frames({
      {1, 47, 60, -3, 0.25, 3, 0, true},
      {2, 44, 60.25, -3, 0.5, 3, 0, true},
      {3, 43, 60.75, 0, 0.75, 3, 0, true},  // pushed back by vx / 1.5, stopped
      {8, 43, 67, 0, 2, 3, 0, true},
  });
  SCOPED_TRACE("flying right into the wall");
  place(1, 110, 60, ST_AIRBORNE).vx = 3;
  run_frames({
      {2, 116, 60.25, 3, 0.5, 3, 0, true},
      {3, 115.5, 60.75, 0, 0.75, 3, 0, true},
  });
  SCOPED_TRACE("standing against the left wall: one walking step out");
  place(1, 42, 101);
  run_frames({
      {1, 40.625, 101, 0, 0, 0, 0, false},
      {2, 43.75, 101, 0, 0, 0, 0, false},
      {5, 43.75, 101, 0, 0, 0, 0, false},
  });
  SCOPED_TRACE("standing against the right wall");
  place(1, 118, 101);
  run_frames({
      {1, 115.625, 101, 0, 0, 0, 0, false},
      {5, 115.625, 101, 0, 0, 0, 0, false},
  });
}

// Inside a wall block every probe fires; the results depend on their order
// (left before right, high before low) and on each seeing the last push.
TEST_F(PhysicsTest, ProbeOrderInsideAWallBlock) {
  for (int cx = 4; cx <= 6; ++cx) column(cx, 0, 9, CELL_WALL);
  SCOPED_TRACE("moving left");
  place(1, 55, 60, ST_AIRBORNE).vx = -3;
  run_frames({{1, 53.125, 61, 0, 0, 0, 0, false}});
  SCOPED_TRACE("moving right");
  place(1, 55, 60, ST_AIRBORNE).vx = 3;
  run_frames({{1, 50, 61, 0, 0, 0, 0, false}});
}

TEST_F(PhysicsTest, CeilingStopsTheRiseAndPushesOnePixelDown) {
  row(5, 0, 40, CELL_WALL);  // ceiling, y 50..59
  place(1, 50, 101);
  player_action(1, ACT_JUMP);
  run_frames({
      {6, 50, 80.5, 0, -4.5, 3, 1, true},
      {7, 50, 79.25, 0, 0.25, 3, 1, true},  // head hit after the first half step
      {8, 50, 79.5, 0, 0.5, 3, 1, true},
  });
}

TEST_F(PhysicsTest, TakeOffSequence) {
  TPlayer& pl = place(1, 50, 101);
  player_action(1, ACT_JUMP_LEFT);
  EXPECT_EQ(pl.state, ST_TAKING_OFF);
  EXPECT_EQ(pl.anim, 1);
  EXPECT_TRUE(pl.airborne);
  EXPECT_DOUBLE_EQ(pl.jump_vx, -2.2);
  EXPECT_DOUBLE_EQ(pl.jump_vy, -5.0);
  run_frames({
      {1, 50, 101, 0, 0, 1, 2, false},         // stands, nothing applied yet
      {2, 50, 101, -2.2, -5.0, 3, 1, false},   // the stored speed applies
      {3, 47.8, 96, -2.2, -4.75, 3, 1, true},  // flying
  });
}

TEST_F(PhysicsTest, WalkingCycleWrapsAt21Frames) {
  TPlayer& pl = place(1, 50, 101);
  pl.state = ST_WALKING;
  pl.anim = 21;
  move_player(1);
  EXPECT_EQ(pl.state, ST_WALKING);
  EXPECT_EQ(pl.anim, 0);
  // The scratch player of the navigation build ends a step standing.
  TPlayer& scratch = place(0, 50, 101);
  scratch.state = ST_WALKING;
  scratch.anim = 3;
  move_player(0);
  EXPECT_EQ(scratch.state, ST_STANDING);
}

// Outside the grid every cell reads as wall; the numbers show that div
// truncates toward zero for negative rows too.
TEST_F(PhysicsTest, OutsideTheGridReadsAsWall) {
  SCOPED_TRACE("thrown above the top");
  place(1, 50, -300, ST_AIRBORNE).vy = -6;
  run_frames({
      {1, 50, -299, 0, 0, 0, 0, false},
      {2, 50, -289, 0, 0, 0, 0, false},
  });
  SCOPED_TRACE("fallen below the bottom");
  place(1, 50, 2000, ST_AIRBORNE).vy = 8;
  run_frames({
      {1, 50, 2001, 0, 0, 0, 0, false},
      {2, 50, 2001, 0, 0, 0, 0, false},
  });
  SCOPED_TRACE("far left of the grid");
  place(1, -150, 50, ST_AIRBORNE).vx = -3;
  run_frames({{1, -153.125, 51, 0, 0, 0, 0, false}});
}

TEST(RoundProbe, MatchesRoundHalfToEven) {
  std::vector<double> values = {0,    0.5,   1.5,    2.5,       -0.5,       -1.5,        -2.5,
                                39.5, 120.5, -302.5, 1e8 + 0.5, -1e8 - 0.5, 999999999.5, 0.49999999999999994};
  for (int i = -2000; i <= 2000; ++i) values.push_back(i * 0.125 + 0.0625 * (i & 1));
  for (double v : values) EXPECT_EQ(round_probe(v), round_half_even(v)) << v;
  // Far off any map the result saturates instead of overflowing.
  EXPECT_EQ(round_probe(1e300), 1000000000);
  EXPECT_EQ(round_probe(-5e9), -1000000000);
}

}  // namespace
