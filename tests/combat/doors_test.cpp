#include "world/doors.h"
#include "fixture.h"

namespace {

// A door of 3 cells at column 20, rows 10..12 (pixels y 100..129), and a
// floor button at cell (10, 12).
class DoorTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    level.door_count = 1;
    door() = TDoor{};
    door().x = 20;
    door().y = 10;
    door().length = 3;
    door().hold = 2;
    door().auto_open = true;
    door().auto_close = true;
    door().close_timer = -1;
    level.button_count = 1;
    button() = TButton{};
    button().x = 10;
    button().y = 12;
    button().mount = 4;
    button().door = 1;
    button().opens = true;
    button().closes = true;
  }
  static TDoor& door() { return level.doors[1]; }
  static TButton& button() { return level.buttons[1]; }
  static void ticks(int n) {
    for (int i = 0; i < n; ++i) update_doors_and_buttons();
  }
};

TEST_F(DoorTest, OpensForAPlayerBesideItHoldsAndClosesByItself) {
  TPlayer& pl = put(1, 190, 121);  // 15 px left of the centre line, feet on row 12
  ticks(1);
  EXPECT_EQ(door().direction, 1);
  EXPECT_EQ(door().opening, 2);
  pl.alive = false;  // gone: the door goes on by itself
  ticks(13);
  EXPECT_EQ(door().opening, 28);
  EXPECT_EQ(door().close_timer, 20);  // 10 x hold, set one step before fully open
  ticks(1);
  EXPECT_EQ(door().opening, 30);
  EXPECT_TRUE(door().open);
  EXPECT_EQ(door().direction, 0);
  ticks(18);
  EXPECT_EQ(door().direction, 0);
  ticks(1);
  EXPECT_EQ(door().direction, -1);
  EXPECT_EQ(door().close_timer, -1);
  EXPECT_EQ(door().opening, 28);
  ticks(14);
  EXPECT_EQ(door().opening, 0);
  EXPECT_FALSE(door().open);
  EXPECT_EQ(door().direction, 0);
}

TEST_F(DoorTest, HoldZeroClosesOnTheTickAfterItOpened) {
  door().hold = 0;
  door().opening = 26;
  door().direction = 1;
  ticks(2);
  EXPECT_EQ(door().opening, 30);
  ticks(1);
  EXPECT_EQ(door().opening, 28);
}

struct OpenerRow {
  const char* what;
  double x, y;
  bool airborne;
  int local_player;
  bool opens;
};

TEST_F(DoorTest, OpeningBoxAndWhoMayOpen) {
  const OpenerRow rows[] = {
      {"beside it", 180, 121, false, 1, true},
      {"29 px off the centre", 176, 121, false, 1, true},
      {"30 px off the centre", 175, 121, false, 1, false},
      {"feet 5 px below the top", 205, 105, false, 1, false},
      {"feet 6 px below the top", 205, 106, false, 1, true},
      {"feet 9 px below the bottom", 205, 139, false, 1, true},
      {"feet 10 px below the bottom", 205, 140, false, 1, false},
      {"in the air", 180, 121, true, 1, false},
      {"on a network client", 180, 121, false, 2, false},
  };
  for (const OpenerRow& r : rows) {
    SetUp();
    world.local_player = r.local_player;
    put(3, r.x, r.y).airborne = r.airborne;
    ticks(1);
    EXPECT_EQ(door().direction == 1, r.opens) << r.what;
  }
}

TEST_F(DoorTest, DoorWithoutAutoCloseStaysOpen) {
  door().auto_close = false;
  door().opening = 30;
  door().open = true;
  door().close_timer = 0;
  ticks(100);
  EXPECT_EQ(door().opening, 30);
}

TEST_F(DoorTest, ALateStateNeverDrivesTheDoorPastItsEnds) {
  door().opening = 30;
  door().open = true;
  door().direction = 1;  // applied after it already opened
  ticks(1);
  EXPECT_EQ(door().opening, 30);
  EXPECT_EQ(door().direction, 0);

  door().auto_close = false;
  door().opening = 1;  // odd: would step from 1 to -1
  door().direction = -1;
  ticks(1);
  EXPECT_EQ(door().opening, 0);
  EXPECT_EQ(door().direction, 0);
  EXPECT_FALSE(door().open);

  door().opening = 27;  // odd while opening: the hold time is still set
  door().direction = 1;
  ticks(1);
  EXPECT_EQ(door().close_timer, 20);
  ticks(1);
  EXPECT_EQ(door().opening, 30);
  EXPECT_TRUE(door().open);
}

TEST_F(DoorTest, FloorButtonMakesTheDoorCycle) {
  door().auto_open = false;
  door().auto_close = false;
  put(1, 105, 121);  // on the button
  ticks(1);
  EXPECT_EQ(button().press_timer, 30);
  EXPECT_EQ(door().direction, 1);
  ticks(15);  // fully open, and the press of that tick starts closing it
  EXPECT_EQ(door().opening, 30);
  EXPECT_EQ(door().direction, -1);
  ticks(15);  // closed, and pressed open again
  EXPECT_EQ(door().opening, 0);
  EXPECT_EQ(door().direction, 1);
}

TEST_F(DoorTest, ButtonFlagsAndAMovingDoor) {
  button().opens = false;
  press_button(1);
  EXPECT_EQ(door().direction, 0);

  button().opens = true;
  door().opening = 10;
  door().direction = -1;  // moving: the press is ignored
  press_button(1);
  EXPECT_EQ(door().direction, -1);

  door().opening = 30;
  door().direction = 0;
  button().closes = false;
  press_button(1);
  EXPECT_EQ(door().direction, 0);
}

// Door 0 and a door the map lacks are records of the table: the press works
// them as any other (they never move: only doors 1..door_count run). A number
// past the table is ignored.
TEST_F(DoorTest, ButtonsNamingDoorZeroOrAMissingDoorWorkThatRecord) {
  for (int d : {0, 2}) {
    button().door = static_cast<uint8_t>(d);
    level.doors[d] = TDoor{};
    level.doors[d].length = 3;
    button().closes = false;
    press_button(1);
    EXPECT_EQ(level.doors[d].direction, 1) << d;
    ticks(5);
    EXPECT_EQ(level.doors[d].opening, 0) << d;
    EXPECT_EQ(door().direction, 0) << d;
  }
  // Length 0: opening 0 is both shut and fully open, so a press that may do
  // both opens it and then closes it again.
  level.doors[0] = TDoor{};
  button().door = 0;
  button().closes = true;
  press_button(1);
  EXPECT_EQ(level.doors[0].direction, -1);
  for (int d : {51, 255}) {
    button().door = static_cast<uint8_t>(d);
    press_button(1);
  }
  press_button(0);
  press_button(2);
  press_button(-1);
  EXPECT_EQ(door().direction, 0);
}

TEST_F(DoorTest, ButtonPressTimerCountsDownAndOnlyTheWorldOwnerPresses) {
  button().press_timer = 5;
  ticks(2);
  EXPECT_EQ(button().press_timer, 3);
  world.local_player = 2;
  put(1, 105, 121);
  ticks(1);
  EXPECT_EQ(button().press_timer, 2);
  EXPECT_EQ(door().direction, 0);
}

struct MountRow {
  int mount;
  double x, y;  // player's feet, relative to the button cell's corner
  bool touches;
};

TEST_F(DoorTest, ButtonTouchBoxesByMount) {
  const MountRow rows[] = {
      {1, 9, 12, true},   {1, 10, 12, false}, {1, 0, 24, true},  {1, 0, 25, false}, {2, 5, 20, true},
      {2, 14, 27, true},  {2, 15, 20, false}, {2, 5, 28, false}, {3, 10, 12, true}, {3, 19, 0, true},
      {3, 0, 12, false},  {4, 5, 5, true},    {4, -4, 12, true}, {4, 5, 13, false}, {5, -7, -2, true},
      {5, -8, 10, false}, {5, 5, 23, false},  {0, 0, 0, false},  {6, 5, 5, false},
  };
  for (const MountRow& r : rows) {
    button().mount = static_cast<uint8_t>(r.mount);
    put(1, 100 + r.x, 120 + r.y);
    EXPECT_EQ(player_touches_button(1, 1), r.touches) << r.mount << " at " << r.x << "," << r.y;
  }
}

TEST_F(DoorTest, DoorCellsFollowTheOpening) {
  struct {
    int opening;
    int cells[3];  // rows 10, 11, 12
  } rows[] = {{0, {2, 2, 2}}, {9, {2, 2, 2}}, {10, {2, 2, 0}}, {15, {2, 2, 0}}, {25, {2, 0, 0}}, {30, {0, 0, 0}}};
  for (const auto& r : rows) {
    door().opening = r.opening;
    update_door_cells(1);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(level.map_cells.get(20, 10 + j, -1), r.cells[j]) << r.opening << " row " << j;
  }
  door().y = 109;  // reaches past the grid: nothing is written outside
  update_door_cells(1);
  update_door_cells(2);
  update_door_cells(0);
}

}  // namespace
