// The mouse player and the two keyboard players.
#include "modes/controls.h"
#include "fixture.h"
#include "modes/state.h"
#include "net/netmatch_state.h"
#include "platform/input.h"
#include "world/state.h"

namespace {

// Binds keys for each control scheme on top of the reset state. Both two-player tables use the
// same order: left, jump, right, aim up, aim down, fire, next weapon. The first player's run
// starts at index 11 and the second's at 21.
class ControlsTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    game.keys_single[1] = 'A';
    game.keys_single[2] = 'W';
    game.keys_single[3] = 'D';
    // Weapon w sits at index 30 + w, the same numbering as the select codes, so the key '7' is
    // entry 37.
    for (int w = 0; w < 10; ++w) game.keys_weapons[30 + w] = '0' + w;
    const int first[] = {'A', 'W', 'D', 'R', 'F', 'G', 'H'};
    const int second[] = {VK_LEFT, VK_UP, VK_RIGHT, 33, 34, 35, 36};
    for (int i = 0; i < 7; ++i) {
      game.keys_two_first[11 + i] = first[i];
      game.keys_two_second[21 + i] = second[i];
    }
  }
};

// Aim runs from 0 straight up through 64 level to 127 straight down, with 64 units to a right
// angle. An offset of 100 across and 50 down is 26.57 degrees, 18.89 units, giving 64 + 19 = 83.
// The side goes into facing, and a mouse exactly above or below counts as left. The dead zone is a
// square: offsets of 9 and 9 are inside, 10 on one axis is outside.
TEST_F(ControlsTest, MouseAim) {
  struct Case {
    const char* what;
    int mouse_x, mouse_y, camera_x, camera_y, aim0;
    int aim, facing;
  } cases[] = {
      // The player stands at (100, 100): his chest is at (100, 82) on screen.
      {"level right", 200, 82, 0, 0, 45, 64, 1},
      {"level left", 0, 82, 0, 0, 45, 64, -1},
      {"straight up", 100, 0, 0, 0, 45, 0, -1},
      {"straight down", 100, 300, 0, 0, 45, 127, -1},
      {"up right", 182, 0, 0, 0, 45, 32, 1},
      {"down left", 18, 164, 0, 0, 45, 96, -1},
      {"down right, shallow", 200, 132, 0, 0, 45, 83, 1},  // Round(18.89) = 19
      {"up right, shallow", 200, 52, 0, 0, 45, 52, 1},     // Round(-11.88) = -12
      {"within the dead zone", 105, 85, 0, 0, 45, 45, 1},
      {"dead zone corner", 109, 73, 0, 0, 45, 45, 1},
      {"just outside the dead zone", 110, 82, 0, 0, 45, 64, 1},
      {"below the chest, outside", 100, 92, 0, 0, 45, 127, -1},
      {"the camera moves the chest", 150, 62, 50, 20, 45, 64, 1},
      {"an aim of 128 becomes 127", 105, 85, 0, 0, 128, 127, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPlayer& pl = place(1, 100, 100);
    // No row outside the dead zone expects 45, so finding it afterwards means the aim was left
    // alone. The row starting at 128 shows that the upper limit is applied even when the mouse
    // gives no new aim.
    pl.aim = c.aim0;
    pl.facing = 1;
    input.mouse_x = c.mouse_x;
    input.mouse_y = c.mouse_y;
    render.camera_x = c.camera_x;
    render.camera_y = c.camera_y;
    read_mouse_player_input(1);
    EXPECT_EQ(pl.aim, c.aim);
    EXPECT_EQ(pl.facing, c.facing);
  }
}

// Two reads in a row show that inputs are rewritten each time: a released key or button turns its
// input off again.
TEST_F(ControlsTest, MousePlayerKeysAndButtons) {
  place(1, 100, 100);
  TPlayerInput& in = world.player_inputs[1];
  input.keys['D'] = true;
  input.keys['W'] = true;
  input.keys['7'] = true;
  input.mouse_left = true;
  input.mouse_right = true;
  read_mouse_player_input(1);
  EXPECT_TRUE(in[IN_RIGHT]);
  EXPECT_TRUE(in[IN_JUMP]);
  EXPECT_FALSE(in[IN_LEFT]);
  EXPECT_TRUE(in[IN_WEAPON0 + 7]);
  EXPECT_FALSE(in[IN_WEAPON0 + 6]);
  EXPECT_TRUE(in[IN_FIRE]);
  EXPECT_TRUE(in[IN_NEXT_WEAPON]);
  EXPECT_TRUE(netmatch.latch_next_weapon);
  EXPECT_FALSE(input.mouse_right);  // one weapon change per click

  input.keys['D'] = input.keys['W'] = input.keys['7'] = false;
  input.keys['A'] = true;
  input.mouse_left = false;
  // The right button was cleared by the first read, so this one finds no click and turns the
  // next-weapon input off.
  read_mouse_player_input(1);
  EXPECT_FALSE(in[IN_RIGHT]);
  EXPECT_TRUE(in[IN_LEFT]);
  EXPECT_FALSE(in[IN_WEAPON0 + 7]);
  EXPECT_FALSE(in[IN_FIRE]);
  EXPECT_FALSE(in[IN_NEXT_WEAPON]);
}

TEST_F(ControlsTest, UnboundAndOutOfRangeKeysReadAsNotHeld) {
  place(1, 100, 100);
  game.keys_single[3] = 0;
  // Windows key codes stay below 256, so 300 names no key and the jump must read as not held.
  game.keys_single[2] = 300;
  input.keys[0] = false;
  read_mouse_player_input(1);
  EXPECT_FALSE(world.player_inputs[1][IN_RIGHT]);
  EXPECT_FALSE(world.player_inputs[1][IN_JUMP]);
}

// Each frame moves the aim by 2 and keeps it within 0 to 127, so 126 + 2 ends at 127 and 1 - 2 at
// 0. Both keys together cancel out.
TEST_F(ControlsTest, KeyboardAim) {
  struct Case {
    const char* what;
    bool up, down;
    int frames, aim0, aim;
  } cases[] = {
      {"up", true, false, 1, 45, 43},
      {"down", false, true, 1, 45, 47},
      {"both", true, true, 1, 45, 45},
      {"up stops at 0", true, false, 1, 1, 0},
      {"down stops at 127", false, true, 1, 126, 127},
      {"down held for 70 frames", false, true, 70, 45, 127},
      {"up held for 30 frames", true, false, 30, 45, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One read serves both keyboard players, so both start from the same aim and are checked
    // against the same result.
    for (int p = 1; p <= 2; ++p) world.players[p].aim = c.aim0;
    input.keys['R'] = input.keys[33] = c.up;
    input.keys['F'] = input.keys[34] = c.down;
    for (int i = 0; i < c.frames; ++i) read_keyboard_players_input();
    EXPECT_EQ(world.players[1].aim, c.aim);
    EXPECT_EQ(world.players[2].aim, c.aim);
  }
}

TEST_F(ControlsTest, KeyboardPlayersMovementFacingFireAndNextWeapon) {
  struct Case {
    const char* what;
    bool left, right;
    int facing;
  } cases[] = {
      {"right", false, true, 1},
      {"left", true, false, -1},
      {"both: left wins", true, true, -1},
      {"neither keeps the facing", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Facing right before each row makes the last one meaningful: with no key held, the 1 must
    // survive the read.
    world.players[1].facing = 1;
    input.keys['A'] = c.left;
    input.keys['D'] = c.right;
    read_keyboard_players_input();
    // Left and right are passed on as held, even together; only the facing has to choose between
    // them.
    EXPECT_EQ(world.player_inputs[1][IN_LEFT], c.left);
    EXPECT_EQ(world.player_inputs[1][IN_RIGHT], c.right);
    EXPECT_EQ(world.players[1].facing, c.facing);
    EXPECT_FALSE(world.player_inputs[2][IN_LEFT]);  // the other player's keys
  }

  input.keys[VK_UP] = true;
  input.keys[35] = true;  // second player's fire
  input.keys[36] = true;  // second player's next weapon
  read_keyboard_players_input();
  // This is a reference to the live inputs, so the checks after the second read see the new
  // values.
  const TPlayerInput& in2 = world.player_inputs[2];
  EXPECT_TRUE(in2[IN_JUMP]);
  EXPECT_TRUE(in2[IN_FIRE]);
  EXPECT_TRUE(in2[IN_NEXT_WEAPON]);
  EXPECT_FALSE(input.keys[36]);  // one change per press
  EXPECT_FALSE(world.player_inputs[1][IN_FIRE]);
  // The first read cleared the next-weapon key in the key table, so the second finds it up, while
  // the fire key was left down and still counts.
  read_keyboard_players_input();
  EXPECT_FALSE(in2[IN_NEXT_WEAPON]);
  EXPECT_TRUE(in2[IN_FIRE]);  // fire is held
}

}  // namespace
