#include "render/frame.h"

#include "app/state.h"
#include "fixture.h"
#include "render/frame_objects.h"
#include "render/view.h"
#include "world/drawn_frame.h"
#include "world/events.h"
#include "world/explosions.h"
#include "world/session.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

class FrameTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    open_level(100, 60);
    world.slot_active[1] = true;
    world.players[1] = TPlayer{};
    world.players[1].alive = true;
    world.players[1].x = 320;
    world.players[1].y = 300;
    world.players[1].facing = 1;
    world.players[1].aim = 64;
    world.players[1].weapon = 1;
    world.players[1].health = 100;
  }
};

TEST_F(FrameTest, DoorSegmentsByOpening) {
  level.door_count = 1;
  TDoor& d = level.doors[1];
  d.x = 30;
  d.y = 25;
  d.length = 3;
  d.opening = 15;
  advance_drawn_frame({explosion_splash, is_on_screen});  // the cells of the doors in view
  draw_doors();
  auto doors = draws_of("doors");
  ASSERT_EQ(doors.size(), 3u);
  EXPECT_EQ(doors[0].pattern, 16);  // v = -5: closed
  EXPECT_EQ(doors[1].pattern, 5);   // v = 5: closed, half drawn
  EXPECT_EQ(doors[2].pattern, 10);  // v = 15: open
  EXPECT_EQ(doors[2].y, 270);
  EXPECT_EQ(cell_open(30, 25), CELL_WALL);
  EXPECT_EQ(cell_open(30, 26), CELL_WALL);
  EXPECT_EQ(cell_open(30, 27), CELL_EMPTY);

  // A door off the screen is neither drawn nor writes its cells until it is seen again.
  clear_draw_calls();
  render.camera_x = 1000;
  d.opening = 30;
  advance_drawn_frame({explosion_splash, is_on_screen});  // the cells of the doors in view
  draw_doors();
  EXPECT_TRUE(draws_of("doors").empty());
  EXPECT_EQ(cell_open(30, 25), CELL_WALL);
  render.camera_x = 0;
  advance_drawn_frame({explosion_splash, is_on_screen});  // the cells of the doors in view
  draw_doors();
  EXPECT_EQ(cell_open(30, 25), CELL_EMPTY);
}

TEST_F(FrameTest, WeaponBar) {
  TPlayer& pl = world.players[1];
  pl.has_weapon[1] = pl.has_weapon[2] = pl.has_weapon[7] = true;
  pl.weapon = 2;
  pl.ammo[weapon_ammo_type[2]] = 5;
  pl.ammo[weapon_ammo_type[7]] = 0;
  render.weapon_bar_timer = 1;
  draw_weapon_bar();
  auto icons = draws_of("weaps");
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0].x, 320 - 75 / 2);
  EXPECT_EQ(icons[1].x, 320 - 75 / 2 + 25);
  EXPECT_EQ(icons[1].y, 435);  // the held weapon stands 5 px higher
  EXPECT_EQ(icons[2].y, 440);
  EXPECT_EQ(icons[2].pattern, 7);
  auto marks = draws_of("no");
  ASSERT_EQ(marks.size(), 1u);  // only the rocket launcher lacks ammunition
  EXPECT_EQ(marks[0].x, icons[2].x + 6);
  EXPECT_EQ(marks[0].y, 422);
  clear_draw_calls();
  draw_weapon_bar();  // the timer ran out
  EXPECT_TRUE(draws_of("weaps").empty());
}

TEST_F(FrameTest, PowerUpAnimatesOnlyOnScreen) {
  view.quad_present = true;
  world.quad.x = 400;
  world.quad.y = 300;
  EXPECT_EQ(render.quad_anim, 1);
  world.frame_count = 2;
  draw_items();
  EXPECT_EQ(render.quad_anim, 2);
  world.frame_count = 3;
  draw_items();
  EXPECT_EQ(render.quad_anim, 2);  // odd frames keep the step
  render.camera_x = 2000;
  world.frame_count = 4;
  draw_items();
  EXPECT_EQ(render.quad_anim, 2);  // off screen: no advance
  render.camera_x = 0;
  render.quad_anim = 16;
  clear_draw_calls();
  draw_items();
  EXPECT_EQ(render.quad_anim, 1);  // wraps from 17 to 1
  EXPECT_EQ(draws_of("quad")[0].pattern, 0);
  EXPECT_EQ(draws_of("quad")[0].x, 393);
}

TEST_F(FrameTest, RailBeamColourStaysInItsChannel) {
  TPlayer& pl = world.players[1];
  view.rail_view.count = 1;
  view.rail_view.e[1] = {true, 1, 100, 100, 200, 100};
  struct Case {
    int cooldown;
    TColor pen;
  } cases[] = {{20, rgb(40, 0, 0)}, {40, rgb(40, 0, 50)}, {90, rgb(40, 0, 255)}};
  for (const Case& c : cases) {
    pl.cooldown = c.cooldown;
    draw_projectiles(true);
    EXPECT_EQ(back_buffer().canvas().pen_color, c.pen) << c.cooldown;
  }
  EXPECT_FALSE(view.rail_view.e[1].fresh);  // the spiral is spawned once
  EXPECT_TRUE(render.particles[1].active);
}

TEST_F(FrameTest, ItemsFromTheWorldView) {
  world.weapon_item_count = 2;
  world.weapon_items[1] = {4, 0, 0, 300, 280, true};
  world.weapon_items[2] = {7, 0, 0, 340, 280, true};
  view.view_weapon_present[1] = true;  // item 2 was taken: the view says so
  view.dropped_view_count = 1;
  view.dropped_view[1] = {6, 200, 250};
  world.health_item_count = 1;
  world.health_items[1] = {12, 0, 0, 0, 500, 300, true};
  view.view_health_present[1] = true;
  draw_items();
  ASSERT_EQ(draws_of("ws4").size(), 1u);
  EXPECT_EQ(draws_of("ws4")[0].x, 285);
  EXPECT_TRUE(draws_of("w7").empty());
  ASSERT_EQ(draws_of("ws6").size(), 1u);
  EXPECT_EQ(draws_of("ws6")[0].y, 246);
  ASSERT_EQ(draws_of("meds12").size(), 1u);
  EXPECT_EQ(draws_of("meds12")[0].x, 494);
  EXPECT_EQ(draws_of("meds12")[0].y, 288);
}

TEST_F(FrameTest, DoorStatesOfTheView) {
  level.door_count = 2;
  level.doors[1].length = 4;
  level.doors[1].opening = 13;
  level.doors[2].opening = 13;
  set_door_view_state(1, DOOR_OPEN);
  set_door_view_state(2, DOOR_CLOSING);
  apply_door_states();
  EXPECT_EQ(level.doors[1].opening, 40);
  EXPECT_EQ(level.doors[2].opening, 13);
  EXPECT_EQ(level.doors[2].direction, -1);
}

TEST_F(FrameTest, WholeFrameFlipsAndKeepsStateWhereItBelongs) {
  map_surface.resize(2000, 1000);
  background_surface.resize(2000, 1000);
  int before = display_flip_count();
  world.players[1].health = -5;
  draw_frame(FrameKind::single);
  EXPECT_EQ(display_flip_count(), before + 1);
  EXPECT_EQ(world.players[1].health, 0);  // the status bar sets a negative health to 0
  EXPECT_EQ(draws_of("panel").size(), 1u);
  EXPECT_EQ(draws_of("muska").size(), 1u);
  EXPECT_FALSE(draws_of("t_golova").empty());
  session.menu_active = true;
  draw_frame(FrameKind::single);
  EXPECT_EQ(display_flip_count(), before + 1);  // the menu flips for itself
  for (FrameKind k :
       {FrameKind::sheep, FrameKind::net_match, FrameKind::duel, FrameKind::two_shared, FrameKind::two_split})
    draw_frame(k);
}

TEST_F(FrameTest, ExplosionPicturesInSequence) {
  map_surface.resize(2000, 1000);
  struct Case {
    int kind;
    FrameKind frame;
    const char* prefix;
    std::vector<int> per_picture;  // draws of prefix + 1, + 2, ...
    int dy;                        // picture row relative to the point
  } cases[] = {
      {1, FrameKind::net_match, "b", {1, 3, 3, 3, 3, 3, 2}, -30},  // frames 2..19
      {1, FrameKind::single, "b", {1, 3, 3, 3, 3, 3, 2}, -28},     // two rows lower
      {2, FrameKind::net_match, "e", {1, 3, 3, 3, 3, 3}, 0},       // frames 2..17
  };
  for (const Case& c : cases) {
    world.explosions[1] = {};
    const int e = add_explosion(c.kind, 1, 400, 300);
    ASSERT_EQ(e, 1);
    std::vector<int> counts(c.per_picture.size(), 0);
    int frames = 0;
    while (world.explosions[e].frame > 0 && frames < 40) {
      clear_draw_calls();
      draw_frame(c.frame);
      ++frames;
      for (const DrawCall& d : draw_calls()) {
        if (d.name.size() != 2 || d.name[0] != c.prefix[0] || d.name[1] < '1' || d.name[1] > '9') continue;
        ++counts[d.name[1] - '1'];
        EXPECT_EQ(d.y, (c.kind == 1 ? 300 + c.dy : 300) - render.camera_y);
        if (c.kind == 2) {
          EXPECT_EQ(d.kind, DrawCall::rotated);
          EXPECT_EQ(d.w, 20);
        }
      }
    }
    EXPECT_EQ(counts, c.per_picture) << c.prefix << " " << c.dy;
    EXPECT_EQ(world.explosions[e].frame, 0);  // freed after its last picture
  }
}

}  // namespace

namespace {

TEST_F(FrameTest, EffectListOnScreenOnlyButTwoPlayersPlayEverything) {
  map_surface.resize(2000, 1000);
  world.slot_active[1] = true;
  // One spark burst on screen, one off screen.
  queue_client_effect(1, 0, 400, 300);
  queue_client_effect(1, 0, 5000, 300);
  draw_frame(FrameKind::single);
  int particles = 0;
  for (int i = 1; i <= MAX_PARTICLES; ++i) particles += render.particles[i].active;
  EXPECT_EQ(particles, 3);
  EXPECT_EQ(world.effect_lists[1].count, 2);  // the single frame empties it itself

  // Two players on one machine play every entry and empty the list.
  render = RenderState{};
  draw_frame(FrameKind::two_shared);
  particles = 0;
  for (int i = 1; i <= MAX_PARTICLES; ++i) particles += render.particles[i].active;
  EXPECT_GE(particles, 6);
  EXPECT_EQ(world.effect_lists[1].count, 0);
}

// An explosion off this machine's screen, right at this machine's player
// (who stands outside the map, where the camera does not follow): only the
// machine of slot 1 in the network match, the duel and the two-player modes
// makes the record, and only a record splashes (in the next drawn frame).
TEST_F(FrameTest, OffScreenExplosionByFrameKind) {
  struct Case {
    FrameKind kind;
    int local;
    int records, health;
  } cases[] = {
      {FrameKind::single, 1, 0, 100},    {FrameKind::sheep, 1, 0, 100},    {FrameKind::net_match, 1, 1, 25},
      {FrameKind::net_match, 2, 0, 100}, {FrameKind::duel, 1, 1, 25},      {FrameKind::duel, 2, 0, 100},
      {FrameKind::two_shared, 1, 1, 25}, {FrameKind::two_split, 1, 1, 25},
  };
  for (const Case& c : cases) {
    SetUp();
    map_surface.resize(2000, 1000);
    for (int p = 1; p <= 2; ++p) {
      world.slot_active[p] = true;
      world.players[p] = world.players[1];
    }
    world.local_player = world.view_player = c.local;
    TPlayer& me = world.players[c.local];
    me.x = 5000;
    me.y = 315;  // his point 15 px above the feet is the explosion point: 50 - 0
    queue_client_effect(FX_EXPLOSION, 2, 5000, 300);
    draw_frame(c.kind);
    int records = 0;
    for (int e = 1; e <= MAX_EXPLOSIONS; ++e) records += world.explosions[e].frame > 0;
    EXPECT_EQ(records, c.records) << static_cast<int>(c.kind) << " local " << c.local;
    // The next drawn frame runs the new record's splash.
    world.effect_lists[c.local].count = 0;
    draw_frame(c.kind);
    EXPECT_EQ(me.health, c.health) << static_cast<int>(c.kind) << " local " << c.local;
  }
}

TEST_F(FrameTest, SplitScreenCamerasAndLayers) {
  open_level(100, 30);
  map_surface.resize(2000, 1000);
  map_surface.fill(rgb565_from_tcolor(rgb(0, 0, 255)));
  world.players[2] = world.players[1];
  world.players[1].y = 295;
  world.players[2].y = 295;
  world.players[2].x = 900;
  draw_frame(FrameKind::two_split);
  EXPECT_EQ(render.view_camera_y[1], 60);                                    // 300 - 240
  EXPECT_EQ(render.view_camera_y[2], 50 - 240);                              // 300 - 250, stored 240 lower
  EXPECT_EQ(render.view_camera_x[2], 1000 - 640);                            // held inside the right edge
  EXPECT_EQ(back_buffer().get(5, 100), rgb565_from_tcolor(rgb(0, 0, 255)));  // copied opaque
  EXPECT_EQ(back_buffer().get(5, 300), rgb565_from_tcolor(rgb(0, 0, 255)));
  EXPECT_EQ(draws_of("muska").size(), 2u);  // each player's crosshair in his view
}

}  // namespace

namespace {

TEST_F(FrameTest, SheepRailColoursByReloadUpgrade) {
  struct Case {
    int cooldown, reload, jango, blue;
  } cases[] = {
      {80, 0, 0, (65 - 14) * 5},  // the cooldown counts up to 65
      {30, 0, 0, (30 - 14) * 5},
      {10, 0, 0, 0},  // below 14: no blue (not a negative channel)
      {30, 3, 0, (50 - 14) * 5},
      {30, 5, 0, (55 - 14) * 5},
      {30, 9, 0, 255},  // 103 - 14 would pass the channel: capped
      {20, 4, 0, (45 - 14) * 5},
      {30, 10, 0, (48 - 14) * 5},
      {5, 0, 100, (48 - 14) * 5},  // while the Jango power-up runs
  };
  for (const Case& c : cases) {
    world.players[1].cooldown = c.cooldown;
    world.upgrade_levels[UP_RELOAD] = c.reload;
    world.jango_timer = c.jango;
    EXPECT_EQ(rail_blue(1, true), std::min(c.blue, 255)) << c.cooldown << " " << c.reload;
  }
  world.players[1].cooldown = 40;
  EXPECT_EQ(rail_blue(1, false), 50);
}

}  // namespace

namespace {

TEST_F(FrameTest, WaypointOverlayOnceWhileShown) {
  map_surface.resize(2000, 1000);
  render.show_waypoints = false;
  draw_frame(FrameKind::single);
  EXPECT_FALSE(render.waypoints_drawn);
  render.show_waypoints = true;
  draw_frame(FrameKind::net_match);  // a frame without the overlay
  EXPECT_FALSE(render.waypoints_drawn);
  draw_frame(FrameKind::single);
  EXPECT_TRUE(render.waypoints_drawn);
  render.show_waypoints = false;
  render.waypoints_drawn = false;
}

}  // namespace

namespace {

TEST_F(FrameTest, CrosshairFiftyPixelsAlongTheAim) {
  struct Case {
    int facing, aim, dx, dy;
  } cases[] = {
      {1, 64, 50, 0},                     // level, to the right
      {-1, 64, -50, 0},                   // level, to the left
      {1, 0, 0, -50},                     // straight up
      {-1, 0, 0, -50},  {1, 128, 0, 50},  // straight down
  };
  for (const Case& c : cases) {
    clear_draw_calls();
    world.players[2] = world.players[1];
    world.players[2].facing = c.facing;
    world.players[2].aim = c.aim;
    render.camera_x = 100;
    render.camera_y = 50;
    draw_crosshair(2);
    auto m = draws_of("muska");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].x, 320 + c.dx - 100 - 3) << c.facing << " " << c.aim;
    EXPECT_EQ(m[0].y, 300 - 17 + c.dy - 50 - 3) << c.facing << " " << c.aim;
  }
}

}  // namespace
