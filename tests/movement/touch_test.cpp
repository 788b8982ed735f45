// Teleporters, jump pads and hazard cells.
#include <cmath>

#include "fixture.h"
#include "platform/audio.h"
#include "sound/sound.h"
#include "world/physics.h"
#include "world/state.h"

namespace {

// Drives the teleporter, jump pad and hazard cell checks against small levels built by hand. The
// helpers append entries to the global level tables in cell units, while players are placed in
// pixels, so the tests also pin how cells map to pixels. A test places a player, calls one check
// directly or goes through move_player, and then reads the player's record. The globals in world
// decide which machine may act on a player, so the gate tests set them before each step.
class TouchTest : public MovementTest {
 protected:
  static void add_teleport(int cx, int cy, int dx, int dy) {
    // The count is raised before it is used as the index, so the table starts at element 1 and the
    // count is also the index of the last entry.
    TTeleport& t = level.teleports[++level.teleport_count];
    t.x = cx;
    t.y = cy;
    t.dest_x = dx;
    t.dest_y = dy;
  }
  static void add_pad(int cx, int cy, int angle, int strength) {
    TJumpPad& j = level.jump_pads[++level.jump_pad_count];
    j.x = cx;
    j.y = cy;
    j.angle = angle;
    j.strength = strength;
  }
};

// Cell (5, 5) is centred on (50, 50) and the reach is strict on each axis: 61.9 is 11.9 away and
// moves, 62 is exactly 12 away and does not. The destination cell (20, 3) gives x = 20 * 10 + 5 =
// 205 and y = 3 * 10 + 8 = 38.
TEST_F(TouchTest, TeleporterPlacesThePlayerAtItsDestinationWithinTwelvePixels) {
  add_teleport(5, 5, 20, 3);
  struct Case {
    double x, y;
    bool moved;
  } cases[] = {
      {50, 50, true}, {61.9, 38.1, true}, {38.1, 61.9, true}, {62, 50, false}, {50, 38, false}, {37.9, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
    TPlayer& pl = place(1, c.x, c.y, ST_AIRBORNE);
    pl.vx = 1.5;
    pl.vy = -2;
    check_teleporters(1);
    EXPECT_DOUBLE_EQ(pl.x, c.moved ? 205 : c.x);
    EXPECT_DOUBLE_EQ(pl.y, c.moved ? 38 : c.y);
    EXPECT_DOUBLE_EQ(pl.vx, 1.5);  // speeds stay
    EXPECT_DOUBLE_EQ(pl.vy, -2);
  }
}

// One call walks the list once in index order and tests the position as it is by then. Testing the
// starting position throughout would let the third entry match as well and leave the player at
// (15, 18).
TEST_F(TouchTest, LaterTeleportersSeeTheNewPosition) {
  add_teleport(5, 5, 20, 3);   // to (205, 38)
  add_teleport(20, 4, 30, 8);  // (200, 40) is within reach of (205, 38): to (305, 88)
  add_teleport(5, 5, 1, 1);    // never reached: the player has left (50, 50)
  TPlayer& pl = place(1, 50, 50, ST_AIRBORNE);
  check_teleporters(1);
  EXPECT_DOUBLE_EQ(pl.x, 305);
  EXPECT_DOUBLE_EQ(pl.y, 88);
}

// In a network game a machine teleports its own player and leaves the others' alone; in a local
// game local_player does not matter. A player without health stays put in either.
TEST_F(TouchTest, TeleporterGates) {
  add_teleport(5, 5, 20, 3);
  struct Case {
    const char* what;
    bool simulate_all;
    int local_player;
    int health;
    bool moved;
  } cases[] = {
      {"local game", false, 1, 100, true},
      {"network game, own player", true, 1, 100, true},
      {"network game, another machine's player", true, 2, 100, false},
      {"dead", false, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.simulate_all = c.simulate_all;
    world.local_player = c.local_player;
    TPlayer& pl = place(1, 50, 50, ST_AIRBORNE);
    pl.health = c.health;
    check_teleporters(1);
    EXPECT_DOUBLE_EQ(pl.x, c.moved ? 205 : 50);
  }
}

TEST_F(TouchTest, JumpPadLaunchSpeedsByAngleAndStrength) {
  struct Case {
    int angle, strength;
    double vx, vy;
  } cases[] = {
      {90, 60, 0, -6},
      {0, 50, 5, 0},
      {45, 100, 7.0710678118654755, -7.0710678118654755},
      {135, 80, -5.656854249492381, -5.656854249492381},
      {180, 30, -3, 0},
      {60, 255, 12.75, -22.083647796503186},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " strength " << c.strength);
    // Dropping the previous case's pad puts the new one back into element 1, so two pads never act
    // on the same player.
    level.jump_pad_count = 0;
    add_pad(10, 9, c.angle, c.strength);
    TPlayer& pl = place(1, 100, 101);
    check_jump_pads(1);
    // A tolerance is needed because the cosine of 90 degrees, for one, does not come out as
    // exactly zero in floating point.
    EXPECT_NEAR(pl.vx, c.vx, 1e-12);
    EXPECT_NEAR(pl.vy, c.vy, 1e-12);
    EXPECT_EQ(pl.state, ST_AIRBORNE);
  }
}

TEST_F(TouchTest, JumpPadReachAndTheScratchPlayer) {
  add_pad(10, 9, 90, 60);  // reach: |x - 100| < 10 and |y - 100| < 10
  struct Case {
    int p;
    double x, y;
    bool launched;
  } cases[] = {
      {1, 100, 101, true},  {1, 109.9, 90.1, true}, {1, 90, 101, false},
      {1, 100, 110, false}, {0, 100, 101, true},  // the scratch player launches silently
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.p << " at " << c.x << ", " << c.y);
    TPlayer& pl = place(c.p, c.x, c.y);
    check_jump_pads(c.p);
    EXPECT_DOUBLE_EQ(pl.vy, c.launched ? -6 : 0);
  }
}

TEST_F(TouchTest, JumpPadSoundsForPlayersButNotForTheScratchPlayer) {
  audio_use_headless(true);
  // The test overwrites the first sound slot, so the whole state is copied here and put back on
  // the last line. The checks in between are EXPECTs, which do not return early, so the restore is
  // reached even when one fails.
  const SoundState saved = sound;
  sound.sound_count = 1;
  sound.sound_names[1] = "jumper";
  sound.sound_samples[1] = 77;
  add_pad(10, 9, 90, 60);
  auto plays = [] {
    int n = 0;
    // Counting just the plays of sample 77 keeps other audio calls out of the result.
    for (const AudioCall& c : audio_recorded_calls()) n += c.kind == AudioCall::play && c.a == 77;
    return n;
  };
  audio_clear_recorded_calls();
  place(1, 100, 101);
  check_jump_pads(1);
  // The pad check itself is not expected to reach the audio layer; the play shows up once the
  // world's sounds are played.
  play_world_sounds();
  EXPECT_EQ(plays(), 1);
  audio_clear_recorded_calls();
  place(0, 100, 101);
  check_jump_pads(0);
  play_world_sounds();
  EXPECT_EQ(plays(), 0);
  sound = saved;
}

TEST_F(TouchTest, JumpPadLaunchThroughMovePlayer) {
  row(10, 0, 40, CELL_WALL);
  add_pad(10, 9, 90, 60);
  TPlayer& pl = place(1, 100, 101);
  move_player(1);
  // Launched before the half steps, so the floor no longer holds him.
  EXPECT_DOUBLE_EQ(pl.y, 95);
  // One step moves him by the full launch speed, 101 - 6 = 95, and takes 0.25 off it, from -6 to
  // -5.75.
  EXPECT_DOUBLE_EQ(pl.vy, -5.75);
  EXPECT_TRUE(pl.airborne);
  EXPECT_EQ(pl.state, ST_AIRBORNE);
}

// The cases straddle the rounding edges: 59.4 rounds to 59 and is column 5, 59.5 rounds to 60 and
// is column 6. For y, 93.5 - 4 = 89.5 rounds to 90 and is row 9, while 93.4 gives 89 and row 8.
TEST_F(TouchTest, HazardCellKillsThePlayerAsHisOwnAttacker) {
  level.hazard_cells.set(5, 9, 1);  // read at Round(x) div 10, Round(y - 4) div 10
  struct Case {
    double x, y;
    bool dies;
  } cases[] = {
      {50, 101, true},  {49.5, 101, true}, {59.4, 101, true}, {59.5, 101, false},
      {55, 93.5, true}, {55, 93.4, false}, {55, 103.4, true}, {55, 103.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
    TPlayer& pl = place(3, c.x, c.y);
    // A different earlier attacker makes it visible that a hazard death overwrites the record and
    // a miss leaves it.
    pl.last_attacker = 7;
    check_kill_tiles(3);
    EXPECT_EQ(pl.health, c.dies ? 0 : 100);
    EXPECT_EQ(pl.last_attacker, c.dies ? 3 : 7);
    EXPECT_TRUE(pl.alive);  // the death itself is the death check's
  }
}

TEST_F(TouchTest, HazardGatesAndTheNetworkSweep) {
  level.hazard_cells.set(5, 9, 1);
  struct Case {
    const char* what;
    bool simulate_all, duel_active;
    int local_player;
    bool dies;
  } cases[] = {
      {"local game", false, false, 1, true},
      {"network host", true, false, 1, true},
      {"network client", true, false, 2, false},
      {"duel, the other machine", true, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.simulate_all = c.simulate_all;
    world.duel_active = c.duel_active;
    world.local_player = c.local_player;
    place(1, 200, 101);
    TPlayer& victim = place(3, 50, 101);
    // In network games the step of one player checks every living player;
    // in local games only the mover.
    move_player(1);
    move_player(3);
    EXPECT_EQ(victim.health, c.dies ? 0 : 100);
  }
  // Player 3 is not stepped here, so his death can only come from player 1's step. In the loop
  // above his own step could have caused it too.
  SCOPED_TRACE("network host, another player's step");
  world.simulate_all = true;
  world.local_player = 1;
  place(1, 200, 101);
  TPlayer& victim = place(3, 50, 101);
  move_player(1);
  EXPECT_EQ(victim.health, 0);
  SCOPED_TRACE("local game, another player's step");
  world.simulate_all = false;
  TPlayer& other = place(3, 50, 101);
  move_player(1);
  EXPECT_EQ(other.health, 100);
}

}  // namespace
