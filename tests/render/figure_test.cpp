/*
 * Draws one player in a chosen pose and reads the recorded draws back, by picture name or by place
 * in the drawing order. A full standing figure is seven draws: back leg, arm, body, head, front
 * leg, weapon, arm. Several tests rely on those places, index 2 for the body and 5 for the weapon,
 * so a change of order breaks more than the order test. The last test listens to the recorded
 * audio calls instead, because footsteps are started by the drawing itself.
 */
#include "render/figure.h"

#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "platform/audio.h"
#include "sound/sound.h"

namespace {

class FigureTest : public DrawTest {
 protected:
  // Puts player p at (100, 200) in a level-aiming standing pose and returns the live record for
  // further changes. Team, armour, cooldown, spin, vy and airborne are not reset, so a loop that
  // varies them must set them in each case.
  TPlayer& standing(int p, int facing) {
    TPlayer& pl = world.players[p];
    pl.alive = true;
    pl.x = 100;
    pl.y = 200;
    pl.facing = facing;
    pl.aim = 64;
    pl.weapon = 1;
    pl.state = 0;
    pl.anim = 0;
    return pl;
  }
};

TEST_F(FigureTest, PartsInOrderForBothFacings) {
  world.frame_count = 0;  // breathing offset 0
  struct Case {
    int facing;
    int pattern;  // leg and arm pattern for team 0
    int back_leg_x, front_leg_x;
    const char* weapon;
  } cases[] = {{1, 0, 102, 97, "w1"}, {-1, 1, 98, 103, "ww1"}};
  for (const Case& c : cases) {
    // draw_calls() keeps growing, so without this the second facing would be checked against the
    // first one's draws.
    clear_draw_calls();
    standing(1, c.facing);
    draw_player(1);
    const auto& calls = draw_calls();
    // Stops the test before the fixed indexes below could run past the end.
    ASSERT_EQ(calls.size(), 7u);
    const char* order[7] = {"t_lapka2", "t_lapka", "t_spina2", "t_golova", "t_lapka2", c.weapon, "t_lapka"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(calls[i].name, order[i]) << i;
    EXPECT_EQ(calls[0].x, c.back_leg_x);
    EXPECT_EQ(calls[4].x, c.front_leg_x);
    EXPECT_EQ(calls[0].pattern, c.pattern);
    EXPECT_EQ(calls[1].pattern, c.pattern);
    EXPECT_EQ(calls[3].pattern, c.pattern);  // head: facing only
    EXPECT_DOUBLE_EQ(calls[1].cx, c.facing == 1 ? 0 : 1 / 1.2);
    // Level aim: every arm, head and weapon angle is 0.
    for (int i : {1, 3, 5, 6}) EXPECT_EQ(calls[i].angle, 0) << i;
    // Standing body rectangle (X0 - 7, Y0 - 22, X0 + 6, Y0 - 2) with no breath.
    EXPECT_EQ(calls[2].kind, DrawCall::stretched);
    // With X0 = 100 and Y0 = 200 the left edge is 100 - 7 = 93 and the top 200 - 22 = 178; the
    // width is 7 + 6 = 13 and the height 22 - 2 = 20.
    EXPECT_EQ(calls[2].x, 93);
    EXPECT_EQ(calls[2].y, 178);
    EXPECT_EQ(calls[2].w, 13);
    EXPECT_EQ(calls[2].h, 20);
  }
}

TEST_F(FigureTest, AimTurnsTheWeaponUpForBothFacings) {
  TPlayer& pl = standing(1, 1);
  // Aim 0 is straight up and 64 is level, a quarter of a 256-step turn. The left-facing picture
  // has to turn the other way to point up, hence the opposite sign.
  pl.aim = 0;
  draw_player(1);
  EXPECT_EQ(draws_of("w1")[0].angle, -64);
  clear_draw_calls();
  pl.facing = -1;
  draw_player(1);
  EXPECT_EQ(draws_of("ww1")[0].angle, 64);
}

TEST_F(FigureTest, BodyByTeamAndArmour) {
  // Patterns come in pairs, right-facing first. The plain body uses 2 * team, so team 2 gives 4;
  // the armoured one uses 2 * (level - 1), so level 2 gives 2, or 3 when facing left. A single
  // point of armour does not show yet.
  struct Case {
    int team, armour, facing;
    const char* body;
    int pattern;
  } cases[] = {
      {2, 200, 1, "t_spina2", 4},  // team members never show armour
      {0, 150, 1, "newbrons", 2},  // level 2
      {0, 150, -1, "newbrons", 3}, {0, 1, 1, "t_spina2", 0},    {0, 2, 1, "newbrons", 0},
      {0, 151, 1, "newbrons", 4},  {0, 5000, 1, "newbrons", 4},  // beyond 200: the third body, not a missing pattern
      {7, 0, 1, "t_spina2", 6},                                  // a team number beyond 3 uses team 3's pattern
  };
  for (const Case& c : cases) {
    clear_draw_calls();
    TPlayer& pl = standing(1, c.facing);
    pl.team = c.team;
    pl.armour = c.armour;
    draw_player(1);
    ASSERT_GE(draw_calls().size(), 3u);
    EXPECT_EQ(draw_calls()[2].name, c.body) << c.team << " " << c.armour;
    EXPECT_EQ(draw_calls()[2].pattern, c.pattern) << c.team << " " << c.armour;
  }
  // The second level starts at 101 and, as the 150 and 151 cases above show, the third at 151.
  EXPECT_EQ(figure_armour_level(0, 100), 1);
  EXPECT_EQ(figure_armour_level(0, 101), 2);
  EXPECT_EQ(figure_armour_level(0, 200), 3);
}

TEST_F(FigureTest, FiringFramesAndLegsInTheAir) {
  // The pictures ending in "a" are the firing frames. Weapons 2 and 3 are tested on both sides of
  // their cooldown limits, 18 and 30. Weapon 5 goes by spin, from 22 up, even with cooldown 0, and
  // weapon 9 keeps its plain picture at cooldown 80.
  struct Case {
    int weapon, cooldown, spin;
    const char* name;
  } cases[] = {
      {3, 30, 0, "w3a"}, {3, 29, 0, "w3"},  {2, 18, 0, "w2a"}, {2, 17, 0, "w2"},
      {4, 2, 0, "w4a"},  {5, 0, 22, "w5a"}, {5, 0, 21, "w5"},  {9, 80, 0, "w9"},
  };
  for (const Case& c : cases) {
    clear_draw_calls();
    TPlayer& pl = standing(1, 1);
    pl.weapon = c.weapon;
    pl.cooldown = c.cooldown;
    pl.spin = c.spin;
    draw_player(1);
    EXPECT_EQ(draw_calls()[5].name, c.name);
  }
  clear_draw_calls();
  TPlayer& pl = standing(1, 1);
  // State 3 gives both legs the same angle. Weapon, cooldown and spin play no part in what is
  // checked here.
  pl.state = 3;
  pl.vy = 4;
  pl.anim = 1;
  draw_player(1);
  EXPECT_EQ(draw_calls()[0].angle, -20);
  EXPECT_EQ(draw_calls()[4].angle, -20);
}

TEST_F(FigureTest, OtherStatesDrawOnlyWeaponAndArm) {
  TPlayer& pl = standing(1, 1);
  pl.state = 2;
  draw_player(1);
  ASSERT_EQ(draw_calls().size(), 2u);
  EXPECT_EQ(draw_calls()[0].name, "w1");
  EXPECT_EQ(draw_calls()[1].name, "t_lapka");
  clear_draw_calls();
  pl.state = 7;
  draw_player(1);
  ASSERT_EQ(draw_calls().size(), 1u);
  // Out-of-table poses are drawn, not read outside the tables.
  for (int anim : {-5, 0, 9, 25}) {
    pl.state = 1;
    pl.anim = anim;
    draw_player(1);
    pl.state = 4;
    draw_player(1);
  }
}

TEST_F(FigureTest, CarriedFlagAndFootsteps) {
  standing(1, -1);
  world.team_flags[2].present = true;
  // The carrier is a player slot number, so this ties the flag of team 2 to the player drawn
  // below.
  world.team_flags[2].carrier = 1;
  draw_player(1);
  auto flags = draws_of("flag_nes");
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0].pattern, 1 + 2);
  EXPECT_EQ(flags[0].x, 100 - 10 + 10);
  EXPECT_EQ(flags[0].y, 200 - 33);
}

TEST_F(FigureTest, FootstepsOfTheLocalPlayerOnly) {
  auto folder = std::filesystem::temp_directory_path() / "figure_test_sound";
  // The file written next holds only the first 16 bytes of a WAV. Its length is given because the
  // literal contains zero bytes and would otherwise end after five characters. The braces close
  // the stream, so the data is on disk before the sounds are loaded.
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "ttop.wav", std::ios::binary) << std::string("RIFF\x24\0\0\0WAVEfmt ", 16); }
  // Comes before the sounds are set up, so that playing is recorded for plays() to count.
  audio_use_headless(true);
  init_sound_from(folder.string());
  auto plays = [] {
    int n = 0;
    for (const AudioCall& c : audio_recorded_calls()) n += c.kind == AudioCall::play;
    return n;
  };
  // A walking step (state 4) sounds at anim 1 and 11, and only on the ground with a walking key
  // held. Landing (state 1, anim 2) needs no key.
  struct Case {
    int p, state, anim;
    bool airborne, right;
    int expected;
  } cases[] = {
      {1, 4, 1, false, true, 1},                                                        // front leg at angle 0
      {1, 4, 11, false, true, 1}, {1, 4, 2, false, true, 0}, {1, 4, 1, true, true, 0},  // in the air
      {1, 4, 1, false, false, 0},                                                       // no walking key held
      {1, 1, 2, false, false, 1},                                                       // landing
      {2, 4, 1, false, true, 0},                                                        // not this machine's player
  };
  for (const Case& c : cases) {
    TPlayer& pl = standing(c.p, 1);
    pl.state = c.state;
    pl.anim = c.anim;
    pl.airborne = c.airborne;
    // Written in every case, false included, because the key state outlives the loop pass.
    world.player_inputs[c.p][IN_RIGHT] = c.right;
    audio_clear_recorded_calls();
    draw_player(c.p);
    EXPECT_EQ(plays(), c.expected) << c.p << " " << c.state << " " << c.anim;
  }
  // The sounds are released before the folder they were loaded from is deleted.
  free_sound();
  std::filesystem::remove_all(folder);
}

}  // namespace
