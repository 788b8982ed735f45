/*
 * Builds small levels by hand, paints them, and checks the recorded picture draws or the pixels
 * left on map_surface. Cells are 10 pixels wide and high, so cell (1, 1) is expected at pixel (10,
 * 10). Recorded draws pile up until they are cleared, so a test that paints twice clears them in
 * between when it counts the second pass. Painting takes random numbers, which is why the checks
 * use ranges or a remainder by 16 unless the seed is set again before each build.
 */
#include "render/background.h"

#include "fixture.h"
#include "platform/image_list.h"
#include "render/tables.h"
#include "world/numerics.h"

namespace {

class BackgroundTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    build_startup_tables();
    random_seed(7);
  }
  // The same-kind test handed to wall_mask. Only CELL_FLOOR matches, so empty cells and walls both
  // count as different.
  static bool floor_at(int x, int y) { return cell_open(x, y) == CELL_FLOOR; }
};

TEST_F(BackgroundTest, WallMasks) {
  open_level(20, 20);
  level.map_cells.set(5, 5, CELL_FLOOR);                                 // isolated: all four neighbours differ
  for (int x = 10; x <= 14; ++x) level.map_cells.set(x, 8, CELL_FLOOR);  // a horizontal run
  level.map_cells.set(12, 7, CELL_WALL);                                 // a wall above counts as different for floors
  // A differing left neighbour adds 1, a right one 4, and above and below together add 10. The
  // isolated cell gets 10 + 1 + 4 = 15, the run's left end 11, its right end 14 and its inner
  // cells 10.
  EXPECT_EQ(wall_mask(5, 5, floor_at), 15);
  EXPECT_EQ(wall_mask(11, 8, floor_at), 10);
  EXPECT_EQ(wall_mask(12, 8, floor_at), 10);
  EXPECT_EQ(wall_mask(10, 8, floor_at), 11);
  EXPECT_EQ(wall_mask(14, 8, floor_at), 14);

  build_level_background();
  auto b2 = draws_of("block2");
  // Five cells of the run plus the isolated one.
  ASSERT_EQ(b2.size(), 6u);
  for (const DrawCall& c : b2) {
    EXPECT_EQ(c.target, Target::map);
    EXPECT_EQ(c.x % 10, 0);
  }
  // The remainder by 16 is the wall mask; the rest of the pattern number is left open here.
  EXPECT_EQ(b2[0].pattern % 16, 15);  // cell (5, 5) comes first
  EXPECT_EQ(draws_of("block1").size(), 1u);
}

TEST_F(BackgroundTest, DoorsAreNotWallsAndBlock3IsBlended) {
  open_level(20, 20);
  for (int y = 3; y <= 5; ++y) level.map_cells.set(4, y, CELL_WALL);
  // Door records are counted from 1, so slot 0 stays unused.
  level.door_count = 1;
  level.doors[1].x = 4;
  level.doors[1].y = 3;
  level.doors[1].length = 2;  // cells (4, 3) and (4, 4)
  level.map_cells.set(9, 9, CELL_WALL);
  level.block3_cells.set(9, 9, 1);
  build_level_background();
  auto b1 = draws_of("block1");
  // Of the three wall cells at x = 4 the door takes y = 3 and 4, which leaves y = 5, drawn at
  // pixel row 50. The wall at (9, 9) is not drawn as block1 either, because its block3 mark takes
  // over.
  ASSERT_EQ(b1.size(), 1u);
  EXPECT_EQ(b1[0].y, 50);
  auto b3 = draws_of("block3");
  ASSERT_EQ(b3.size(), 1u);
  EXPECT_EQ(b3[0].kind, DrawCall::alpha);
  EXPECT_EQ(b3[0].angle, 100);
  EXPECT_EQ(b3[0].pattern % 16, 15);
}

TEST_F(BackgroundTest, TexturesOnlyWhereTheCellHasItsOwn) {
  open_level(3, 2);
  level.default_back_code = 202;
  for (int x = 0; x <= 2; ++x)
    for (int y = 0; y <= 1; ++y) level.back_cells.set(x, y, 202);
  build_level_background();
  auto t = draws_of("vorla_back1");
  // All 3 x 2 cells hold the default code, so each is painted on the background and none on the
  // map.
  ASSERT_EQ(t.size(), 6u);
  for (const DrawCall& c : t) {
    EXPECT_EQ(c.target, Target::background);
    EXPECT_GE(c.pattern, 486);
    EXPECT_LT(c.pattern, 486 + 400);
  }
  clear_draw_calls();
  // One cell now differs from the default and must be painted on the map as well. Its pattern
  // range starts at 3 * 486 for code 204, where code 202 started at 486.
  level.back_cells.set(1, 1, 204);
  build_level_background();
  int on_map = 0;
  for (const DrawCall& c : draws_of("vorla_back1"))
    if (c.target == Target::map) {
      ++on_map;
      EXPECT_EQ(c.x, 10);
      EXPECT_EQ(c.y, 10);
      EXPECT_GE(c.pattern, 3 * 486);
    }
  EXPECT_EQ(on_map, 1);
}

TEST_F(BackgroundTest, LightSpotsOn565) {
  map_surface.resize(2000, 1000);
  map_surface.fill(0);
  // Black stays black (and so transparent) through the 16-bit round trip.
  light_spot(100, 100, 30, 2.0);
  // Covers the full width of the spot, 100 - 30 to 100 + 30.
  for (int x = 70; x <= 130; ++x) EXPECT_EQ(map_surface.get(x, 100), 0) << x;

  const uint16_t grey = rgb565_from_tcolor(rgb(100, 100, 100));
  map_surface.fill(grey);
  light_spot(300, 300, 80, 1.9);  // works as radius 50
  // The low byte of a TColor is red, which for a grey stands for all three channels.
  TColor centre = tcolor_from_rgb565(map_surface.get(300, 300));
  EXPECT_GT(centre & 255, 180);                     // about twice as bright
  EXPECT_EQ(map_surface.get(300 + 51, 300), grey);  // outside the radius of 50
  EXPECT_NE(map_surface.get(300 + 45, 300), grey);
  // The gain falls off with distance: strong at the centre, still visible at 45 pixels, almost
  // nothing at 50.
  TColor rim = tcolor_from_rgb565(map_surface.get(300 + 50, 300));
  EXPECT_LE(rim & 255, 110);  // the rim barely changes

  // 250 doubled is 500, which must stop at 255 and not spill into the next channel.
  map_surface.fill(rgb565_from_tcolor(rgb(250, 250, 250)));
  light_spot(500, 500, 20, 2.0);
  EXPECT_EQ(map_surface.get(500, 500), rgb565_from_tcolor(rgb(255, 255, 255)));  // capped
  light_spot(0, 0, 20, 2.0);                                                     // off the edge: clipped
}

TEST_F(BackgroundTest, RingsPadsAndAnimations) {
  open_level(50, 50);
  level.teleport_count = 1;
  level.teleports[1].x = 10;
  level.teleports[1].y = 10;
  level.jump_pad_count = 2;
  // The fourth value is the launch angle in degrees: 90 is straight up and 0 is to the right.
  level.jump_pads[1] = {0, 20, 20, 90, 10};
  level.jump_pads[2] = {0, 30, 20, 0, 10};
  build_level_background();
  EXPECT_EQ(draws_of("lllrrr").size(), 12u);  // 8 inner and 4 outer lights
  auto arrows = draws_of("strelki");
  ASSERT_EQ(arrows.size(), 6u);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(arrows[s].angle, 0);  // straight up
  // Picture angles run 256 to a turn with 0 pointing up. 60 degrees is 42.67, rounded to 43, which
  // gives -(43 - 64) = 21. The arrows of this pad thus turn step by step towards the launch
  // direction at 64.
  EXPECT_EQ(arrows[3].angle, -(round_half_even(60 * 256 / 360.0) - 64));
  EXPECT_EQ(arrows[5].angle, 64);  // the third arrow takes the launch direction: right
  // Cell 30 starts at pixel 300, its middle is 5 further, and the third arrow lies 24 pixels out.
  EXPECT_EQ(arrows[5].x, 300 + 5 + 24);
  EXPECT_EQ(arrows[5].y, 205);

  // A teleporter with phase 3 changes its lights at frame 4, 11, 18, ...
  level.teleports[1].phase = 3;
  // The lights change when frame count plus phase is a multiple of 7: 4 + 3 = 7, 11 + 3 = 14, 18 +
  // 3 = 21.
  for (int fc = 0; fc <= 20; ++fc) {
    clear_draw_calls();
    world.frame_count = fc;
    animate_teleporters();
    bool changes = fc == 4 || fc == 11 || fc == 18;
    EXPECT_EQ(draws_of("lllrrr").size(), changes ? 4u : 0u) << fc;
  }
  world.frame_count = 4;  // u = 7: lit position 1 and its opposite 5
  clear_draw_calls();
  animate_teleporters();
  auto lights = draws_of("lllrrr");
  // A lit light uses 8 + its position, an unlit one the position alone. Positions 1 and 5 light up
  // as 9 and 13, while 0 and 4 go back to unlit.
  EXPECT_EQ(lights[0].pattern, 9);
  EXPECT_EQ(lights[1].pattern, 13);
  EXPECT_EQ(lights[2].pattern, 0);
  EXPECT_EQ(lights[3].pattern, 4);

  level.jump_pads[1].phase = 0;
  // Leaves only the pad that launches straight up, so the 24 pixel offset of its third arrow falls
  // wholly on y.
  level.jump_pad_count = 1;
  world.frame_count = 50;  // step 3 lit, step 2 back to unlit
  clear_draw_calls();
  animate_jumppad_arrows();
  auto lit = draws_of("strelki");
  ASSERT_EQ(lit.size(), 2u);
  EXPECT_EQ(lit[0].pattern, 6);
  EXPECT_EQ(lit[0].y, round_half_even(205 - 24.0));
  EXPECT_EQ(lit[1].pattern, 0);
}

TEST_F(BackgroundTest, SeededPaintingRepeats) {
  open_level(60, 40);
  level.decoration_style = 1;
  for (int x = 0; x < 60; ++x) level.map_cells.set(x, 30, CELL_FLOOR);
  level.hazard_cells.set(5, 5, 1);
  image_list.clear();
  random_seed(42);
  build_level_background();
  // The second build paints map_surface again, so the first result is kept in its own Surface.
  Surface first = map_surface;
  // The first build used up random numbers; without the same seed here the two paintings could
  // differ.
  random_seed(42);
  build_level_background();
  EXPECT_TRUE(std::equal(first.pixels(), first.pixels() + first.width() * first.height(), map_surface.pixels()));
  // The grass strip sits on the floor's top row, and the splat is painted.
  EXPECT_NE(map_surface.get(100, 300), 0);
  EXPECT_NE(map_surface.get(300, 301), 0);
  // Which pixels the splat covers depends on the random numbers, so any painted pixel around cell
  // (5, 5) will do.
  bool splat = false;
  for (int x = 50; x < 70; ++x)
    for (int y = 50; y < 70; ++y) splat = splat || map_surface.get(x, y) != 0;
  EXPECT_TRUE(splat);
  // The level itself needs only 600 x 400 pixels, yet the surface must not be smaller than this.
  EXPECT_GE(map_surface.width(), 2000);
  EXPECT_GE(map_surface.height(), 1000);
}

}  // namespace
