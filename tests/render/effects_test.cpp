#include "render/effects.h"
#include "world/debris.h"

#include <cmath>

#include "fixture.h"
#include "world/numerics.h"

namespace {

class EffectsTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    open_level(100, 60);
    random_seed(1);
    map_surface.resize(2000, 1000);
  }
};

TEST_F(EffectsTest, ParticlePool) {
  for (int i = 0; i < MAX_PARTICLES; ++i) add_particle(100, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  add_particle(7, 1, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0);  // a full pool replaces its last slot
  EXPECT_EQ(render.particles[MAX_PARTICLES].life, 7);
  EXPECT_EQ(render.particles[MAX_PARTICLES - 1].life, 100);
  // A particle that dies frees its slot for the next one, even in a busy pool.
  render.particles[5].life = 1;
  render.particles[900].life = 1;
  update_particles();
  add_particle(33, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  add_particle(34, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  add_particle(35, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(render.particles[5].life, 33);
  EXPECT_EQ(render.particles[900].life, 34);
  EXPECT_EQ(render.particles[MAX_PARTICLES].life, 35);

  render = RenderState{};
  clear_debris();
  render.camera_x = 0;
  render.camera_y = 0;
  // Life 1, decay 1: drawn once, then free. Colour channels are intensity x factor, mod 256.
  add_particle(1, 1, 300, 100, 100, 1, 0, 0, 0, -100, 1.0, 0.5, 0.0, 0);
  update_particles();
  EXPECT_FALSE(render.particles[1].active);
  EXPECT_EQ(back_buffer().get(101, 100), rgb565_from_tcolor(rgb(200, 100, 0)));
  back_buffer().fill(0);
  update_particles();
  EXPECT_EQ(back_buffer().get(101, 100), 0);
}

TEST_F(EffectsTest, BloodDropsAcrossTheWholePool) {
  // Drops above slot 100 move and free like the first ones.
  for (int i = 1; i <= 150; ++i) spawn_blood_particle(1, 100, 100);
  ASSERT_TRUE(world.sparks[150].active);
  world.sparks[150].life = 1;
  update_blood_drops();
  EXPECT_FALSE(world.sparks[150].active);  // life 0 in the air
  spawn_blood_particle(1, 100, 100);
  EXPECT_TRUE(world.sparks[150].active);  // its slot is the lowest free one again

  render = RenderState{};
  clear_debris();
  level.map_cells.set(10, 11, CELL_FLOOR);
  spawn_blood_particle(-1, 105, 109);
  world.sparks[1].vy = 2;
  world.sparks[1].vx = 0;
  update_blood_drops();  // into the floor cell below
  EXPECT_FALSE(world.sparks[1].active);
  EXPECT_NE(back_buffer().get(105, 111), 0);  // drawn in its last frame
}

TEST_F(EffectsTest, CasingsFlyBackAndRest) {
  world.players[1].facing = 1;
  spawn_casing(1, 200, 100);
  const TCasing& c = world.casings[1];
  EXPECT_LE(c.vx, 0);
  EXPECT_EQ(c.spin, -1);
  int frames[3];
  for (int& f : frames) {
    update_casings();
    f = c.frame;
  }
  EXPECT_EQ(frames[0], 7);
  EXPECT_EQ(frames[1], 6);
  EXPECT_EQ(frames[2], 5);

  render = RenderState{};
  clear_debris();
  level.map_cells.set(5, 5, CELL_WALL);
  spawn_casing(1, 52, 49);
  world.casings[1].vx = 0;
  world.casings[1].vy = 1;
  update_casings();
  EXPECT_FALSE(world.casings[1].active);
  EXPECT_EQ(map_surface.get(52, 50), rgb565_from_tcolor(rgb(150, 130, 130)));
}

TEST_F(EffectsTest, GibsBounceThenRest) {
  world.players[0].x = 300;
  world.players[0].y = 300;
  spawn_gibs(world.players[0].x, world.players[0].y);
  int active = 0;
  for (int i = 1; i <= MAX_GIBS; ++i) active += world.gibs[i].active;
  EXPECT_EQ(active, 6);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_LE(world.gibs[i].vy, 0);  // always starts upwards
    EXPECT_GE(world.gibs[i].image, 1);
    EXPECT_LE(world.gibs[i].image, 4);
  }
  // A full pool keeps placing into slot 300 and stops there.
  render = RenderState{};
  clear_debris();
  for (int i = 1; i <= MAX_GIBS; ++i) world.gibs[i].active = true;
  spawn_gibs(world.players[0].x, world.players[0].y);

  render = RenderState{};
  clear_debris();
  level.map_cells.set(30, 31, CELL_FLOOR);
  TGib& g = world.gibs[1];
  g = TGib{305, 308, 0.3, 3.0, 0, 2, true};
  update_gibs();  // into the floor fast: bounces with two thirds of its speed
  EXPECT_TRUE(g.active);
  EXPECT_NEAR(g.vy, -3.1 / 1.5, 1e-9);
  EXPECT_NEAR(g.vx, 0.2, 1e-9);
  g = TGib{305, 312, 0.1, 0.1, 0, 2, true};
  update_gibs();  // slow inside the floor: stamped and freed
  EXPECT_FALSE(g.active);
  int stamps = 0;
  for (const DrawCall& c : draws_of("k2")) stamps += c.target == Target::map;
  EXPECT_EQ(stamps, 1);
}

TEST_F(EffectsTest, EffectKinds) {
  play_effect(1, 90, 100, 100, 0);
  int n = 0;
  for (int i = 1; i <= MAX_PARTICLES; ++i) n += render.particles[i].active;
  EXPECT_EQ(n, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_LE(render.particles[i].vy, 0.0);  // 90 degrees is up
  play_effect(3, 0, 100, 100, 0);
  n = 0;
  for (int i = 1; i <= MAX_PARTICLES; ++i) n += render.particles[i].active;
  EXPECT_EQ(n, 9);
  play_effect(7, 0, 100, 100, 0);
  n = 0;
  for (int i = 1; i <= MAX_PARTICLES; ++i) n += render.particles[i].active;
  EXPECT_EQ(n, 9);
}

TEST_F(EffectsTest, QuadAuraAroundTheHolder) {
  spawn_quad_aura();
  EXPECT_FALSE(render.particles[1].active);
  world.quad.held = true;
  world.quad.holder = 2;
  world.players[2].x = 100;
  world.players[2].y = 200;
  spawn_quad_aura();
  for (int i = 1; i <= 3; ++i) {
    const TParticle& p = render.particles[i];
    ASSERT_TRUE(p.active);
    EXPECT_LE(std::hypot(p.x - 105, p.y - 185), 15.0 + 1e-9);
    EXPECT_EQ(p.life, 10);
    EXPECT_EQ(p.intensity, 255);
  }
  EXPECT_FALSE(render.particles[4].active);
}

}  // namespace
