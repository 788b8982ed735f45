// The sheep-mode frame, on the room built in code and on a shipped arena.
#include "modes/sheep_frame.h"
#include "app/dispatcher.h"
#include "modes/commands.h"
#include "modes/frame_steps.h"
#include "modes/prepare.h"
#include "modes/sheep_bonus.h"
#include "modes/state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "sheep_fixture.h"
#include "world/session.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {

struct SheepFrameTest : SheepTest {
  void SetUp() override {
    SheepTest::SetUp();
    game.match_running = true;
    level.spawn_count = 1;
    level.spawn_points[1] = TSpawnPoint{500, 495};
    session.menu_active = false;
    session.menu_screen = "sheep";
  }
};

TEST_F(SheepFrameTest, RegenerationPeriodsByLevel) {
  const int life[11] = {0, 44, 32, 20, 8, 11, 9, 7, 5, 3, 1};
  const int ammo[11] = {0, 156, 110, 64, 18, 15, 12, 9, 6, 3, 1};
  for (int l = 0; l <= 10; ++l) {
    EXPECT_EQ(life_regeneration_period(l), life[l]) << l;
    EXPECT_EQ(ammo_regeneration_period(l), ammo[l]) << l;
  }
}

TEST_F(SheepFrameTest, LifeRegenerationGainsByLevelUpToFull) {
  struct Case {
    int level, frames, health, want;
  } cases[] = {{4, 16, 50, 52}, {5, 22, 50, 54}, {10, 10, 95, 100}, {0, 50, 50, 50}};
  for (const Case& c : cases) {
    hero(500, 400).health = c.health;
    world.upgrade_levels[UP_LIFE_REGEN] = c.level;
    world.frame_count = 0;
    for (int i = 0; i < c.frames; ++i) sheep_frame_world_half();
    EXPECT_EQ(world.players[1].health, c.want) << "level " << c.level;
  }
}

TEST_F(SheepFrameTest, RailAmmoRegeneratesToFiftyAndExtraIsCapped) {
  TPlayer& p1 = hero(500, 400);
  world.upgrade_levels[UP_AMMO_REGEN] = 10;
  p1.ammo[5] = 47;
  for (int i = 0; i < 5; ++i) sheep_frame_world_half();
  EXPECT_EQ(p1.ammo[5], 50);
  // "Get 20 rail ammo" above 50: the next world half caps it.
  p1.ammo[5] = 45;
  world.bonus_pending = true;
  input.mouse_x = 205;
  input.mouse_y = 135;
  input.mouse_left = true;
  timer_run_sheep();
  EXPECT_FALSE(world.bonus_pending);
  EXPECT_EQ(p1.ammo[5], 65);
  input.mouse_left = false;
  sheep_frame_world_half();
  EXPECT_EQ(p1.ammo[5], 50);
  EXPECT_EQ(p1.ammo[2], 0);
}

TEST_F(SheepFrameTest, OpenChoiceFreezesTheWorldButNotThePowerUpTimers) {
  display_initialize();
  hero(500, 400);
  TSheep& s = put_sheep(1, SHEEP_BITER, 100, 100);
  world.jango_timer = 10;
  world.undead_timer = 1;
  world.frame_count = 33;
  world.bonus_pending = true;
  session.menu_active = true;  // the overlay flips whatever the menu flag says
  const int flips = display_flip_count();
  input.mouse_x = 5;
  input.mouse_y = 5;
  render.camera_x = render.camera_y = 0;
  map_surface.resize(2000, 1000);
  map_surface.put(600, 3, 0x1234);
  map_surface.put(600, 4, 0x1234);
  timer_run_sheep();
  // The level's walls, darkened on every even row.
  EXPECT_EQ(back_buffer().get(600, 3), 0x1234);
  EXPECT_EQ(back_buffer().get(600, 4), rgb565_from_tcolor(rgb(30, 30, 30)));
  EXPECT_EQ(world.jango_timer, 9);
  EXPECT_EQ(world.undead_timer, 0);
  EXPECT_EQ(world.frame_count, 33);
  EXPECT_EQ(s.x, 100);
  EXPECT_TRUE(world.bonus_pending);
  EXPECT_EQ(display_flip_count(), flips + 1);
  EXPECT_TRUE(world.slot_active[1]);
}

TEST_F(SheepFrameTest, FireBringsTheHeroIntoPlayWhateverTheMapSays) {
  level.map_respawn_flag = false;
  world.players[1].alive = false;
  world.players[1].health = 0;
  input.mouse_left = true;
  sheep_frame_world_half();
  EXPECT_TRUE(world.players[1].alive);
  EXPECT_EQ(world.players[1].health, 100);
  EXPECT_EQ(session.game_mode, MODE_SHEEP);
}

TEST_F(SheepFrameTest, DeathShowsTheResultAndEndsTheGameInTheSameFrame) {
  level.loaded_map_file = "sheep1.yvm";
  TPlayer& p1 = hero(500, 400);
  p1.frags = 42;
  p1.health = 0;
  world.upgrade_levels[UP_RAIL_PIERCE] = 3;
  sheep_frame_world_half();
  drain_world_outbox();
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_TRUE(app.codepanel_visible);
  EXPECT_EQ(game.sheep_records[1].score, 42);
  EXPECT_EQ(p1.frags, 0);
  EXPECT_EQ(world.upgrade_levels[UP_RAIL_PIERCE], 0);
  EXPECT_FALSE(p1.alive);
}

TEST_F(SheepFrameTest, EscReturnsToTheSheepScreenWithoutResultOrFlip) {
  display_initialize();
  hero(500, 400).frags = 300;
  level.loaded_map_file = "sheep1.yvm";
  session.local_game_started = true;
  input.keys[VK_ESCAPE] = true;
  const int flips = display_flip_count();
  timer_run_sheep();
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_TRUE(session.menu_active);
  EXPECT_FALSE(session.local_game_started);
  EXPECT_EQ(session.menu_return, "sheep");
  EXPECT_EQ(session.menu_screen, "sheep");
  EXPECT_EQ(world.frame_count, 1);  // the world still moved
  EXPECT_EQ(display_flip_count(), flips);
  EXPECT_FALSE(app.codepanel_visible);
  EXPECT_EQ(game.sheep_records[1].score, 0);
}

TEST_F(SheepFrameTest, OnlyPlayerOneIsSimulated) {
  hero(500, 400);
  TPlayer& other = world.players[3];
  other.alive = true;
  other.health = 100;
  other.x = 300;
  other.y = 200;  // in the air: would fall if moved
  sheep_frame_world_half();
  EXPECT_EQ(other.y, 200);
  EXPECT_FALSE(world.slot_active[3]);
}

// A sheep game as the sheep screen starts it, on a shipped arena: the hero
// enters by fire, stands and shoots along the floor, the script releases
// sheep; his death ends it with the result.
TEST_F(SheepFrameTest, ShortGameOnAnArena) {
  display_initialize();
  reset_game_state();
  paths.exe_dir = dir;
  level.data_folder = dir;
  load_settings();
  random_seed(7);
  session.game_mode = MODE_MENU;
  session.menu_screen = "sheep";
  world.sheep_mode = true;
  game_command("begin single", "sheep1.yvm");
  ASSERT_EQ(session.game_mode, MODE_SINGLE);
  session.game_mode = MODE_SHEEP;
  EXPECT_FALSE(game.replay_recording);
  EXPECT_FALSE(world.slot_active[1]);

  input.mouse_x = 600;
  input.mouse_y = 240;
  input.mouse_left = true;
  TimerTimer();
  ASSERT_TRUE(world.players[1].alive);
  TPlayer& p1 = world.players[1];
  p1.has_weapon[W_RAIL] = true;
  p1.weapon = W_RAIL;
  p1.ammo[5] = 50;
  int most_sheep = 0;
  for (int i = 0; i < 1500 && session.game_mode == MODE_SHEEP; ++i) {
    // Aim at the first sheep on show and keep the trigger down.
    for (int s = 1; s <= MAX_SHEEP; ++s) {
      if (!world.sheep[s].active) continue;
      input.mouse_x = std::clamp(round_half_even(world.sheep[s].x) - render.camera_x, 1, 639);
      input.mouse_y = std::clamp(round_half_even(world.sheep[s].y) - render.camera_y, 1, 479);
      break;
    }
    input.mouse_left = true;
    if (world.bonus_pending) {
      input.mouse_x = 205;
      input.mouse_y = 135;  // the rail ammo
    }
    TimerTimer();
    p1.health = std::max(p1.health, 50);  // he outlives the test
    p1.ammo[5] = std::max(p1.ammo[5], 10);
    most_sheep = std::max(most_sheep, active_sheep());
  }
  ASSERT_EQ(session.game_mode, MODE_SHEEP);
  EXPECT_TRUE(world.slot_active[1]);
  EXPECT_TRUE(world.players[1].alive);
  EXPECT_GE(most_sheep, 2);  // released by the arena's script
  EXPECT_GT(p1.frags, 0);    // the rail gun hit some
  EXPECT_GT(display_flip_count(), 0);

  world.players[1].frags = 15;  // a score the arena's record then holds
  world.players[1].health = 0;
  TimerTimer();  // the death ends the game; the menu frame follows
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_TRUE(app.codepanel_visible);
  EXPECT_EQ(game.sheep_records[1].score, 15);
  EXPECT_EQ(world.players[1].frags, 0);
}

}  // namespace
