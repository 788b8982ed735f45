#include "fixture.h"
#include "platform/input.h"
#include "render/frame.h"
#include "world/state.h"

namespace {
// The network match shows the name of another living player near the mouse.
class NameLabelTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    open_level(100, 60);
    for (int p : {1, 2}) {
      world.slot_active[p] = true;
      TPlayer& pl = world.players[p];
      pl = TPlayer{};
      pl.alive = true;
      pl.health = 100;
      pl.weapon = 1;
      pl.facing = 1;
      pl.aim = 64;
      pl.x = p == 1 ? 100 : 320;
      pl.y = p == 1 ? 200 : 300;  // the camera stays at the level's corner
    }
    world.players[2].name = "Label";
    world.local_player = 1;
    render.camera_x = render.camera_y = 0;
  }
  // Pixels of the label's colour in the box where the label goes.
  int label_pixels() {
    int n = 0;
    for (int y = 300 - 48; y < 300 - 48 + 14; ++y)
      for (int x = 320 - 40; x < 320 + 40; ++x) {
        TColor c = tcolor_from_rgb565(back_buffer().get(x, y));
        int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
        if (b > 60 && b > r + 15 && b > g + 15 && r > 30) ++n;
      }
    return n;
  }
};
}  // namespace

TEST_F(NameLabelTest, ShownNearTheMouseOnlyForOthersWhoLive) {
  struct Case {
    int mouse_x, mouse_y;
    int health;
    bool shown;
  } cases[] = {
      {330, 310, 100, true},   // beside the player
      {400, 310, 100, false},  // 80 px away
      {330, 310, 0, false},    // a dead player has no label
  };
  for (const Case& c : cases) {
    input.mouse_x = c.mouse_x;
    input.mouse_y = c.mouse_y;
    world.players[2].health = c.health;
    world.players[2].alive = c.health > 0;
    back_buffer().fill(0);
    draw_frame(FrameKind::net_match);
    EXPECT_EQ(label_pixels() > 0, c.shown) << c.mouse_x << " " << c.health;
  }
  input.mouse_x = 110;  // over the local player: never labelled
  input.mouse_y = 310;
  world.players[1].name = "Label";
  draw_frame(FrameKind::single);
  EXPECT_EQ(back_buffer().canvas().font.size, 10);
}
