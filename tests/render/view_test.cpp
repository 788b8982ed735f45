#include "render/view.h"

#include "fixture.h"

namespace {

using ViewTest = DrawTest;

TEST_F(ViewTest, CameraFollowsThePlayerInsideTheLevel) {
  struct Case {
    int w, h;     // level size in cells
    double x, y;  // player
    int cx, cy;   // expected camera
  } cases[] = {
      {40, 30, 200, 150, 0, 0},  // a level smaller than the screen sticks to the corner
      {40, 30, 390, 290, 0, 0},
      {200, 100, 5, 500, 0, 260},  // near the left edge
      {200, 100, 1000, 500, 680, 260},
      {200, 100, 1990, 990, 1360, 540},     // held inside the right and bottom edges (460 rows of view)
      {200, 100, 1000.5, 500.5, 680, 260},  // halves round to even
      {200, 100, 1001.5, 501.5, 682, 262},
  };
  for (const Case& c : cases) {
    open_level(c.w, c.h);
    world.players[1].x = c.x;
    world.players[1].y = c.y;
    place_camera(1);
    EXPECT_EQ(render.camera_x, c.cx) << c.w << " " << c.x;
    EXPECT_EQ(render.camera_y, c.cy) << c.h << " " << c.y;
  }
}

TEST_F(ViewTest, OnScreenBounds) {
  render.camera_x = 100;
  render.camera_y = 50;
  struct Case {
    int view, x, y;
    bool on;
  } cases[] = {
      {0, 100, 58, true},  {0, 100, 57, false},   // 8 rows kept clear at the top
      {0, 100, 522, true}, {0, 100, 523, false},  // and at the bottom (472 on screen, 473 not)
      {0, 99, 300, false}, {0, 739, 300, true},  {0, 740, 300, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_on_screen(c.x, c.y), c.on) << c.x << " " << c.y;

  // Split views load their own cameras; view 2's camera is stored 240 lower.
  render.view_camera_x[1] = 0;
  render.view_camera_y[1] = 0;
  render.view_camera_x[2] = 500;
  render.view_camera_y[2] = 300 - 240;
  struct SplitCase {
    int view, x, y;
    bool on;
  } split[] = {
      {1, 10, 8, true},          {1, 10, 232, true},       {1, 10, 233, false}, {2, 510, 60 + 248, true},
      {2, 510, 60 + 247, false}, {2, 510, 60 + 472, true}, {2, 10, 400, false},
  };
  for (const SplitCase& c : split) {
    render.current_view = c.view;
    EXPECT_EQ(is_on_screen(c.x, c.y), c.on) << c.view << " " << c.x << " " << c.y;
    EXPECT_EQ(render.camera_x, render.view_camera_x[c.view]);
    EXPECT_EQ(render.camera_y, render.view_camera_y[c.view]);
  }
}

}  // namespace
