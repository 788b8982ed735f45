/*
 * Checks what follows when a player's health runs out: frags and team scores, the console message,
 * the dropped weapon, and the release of what he held. The tests set health, last attacker and
 * last weapon tag directly, as a hit would leave them, and then call check_player_death. Messages
 * pass through the world's outbox, so drain_world_outbox has to run before the console lines can
 * be read. The last test runs the whole chain instead, from the fire action through projectile and
 * explosion to the frag.
 */
#include "world/deaths.h"
#include "fixture.h"
#include "modes/frame_steps.h"
#include "world/actions.h"
#include "world/explosions.h"
#include "world/fire.h"
#include "world/projectiles.h"
#include "world/session.h"
#include "world/state.h"

namespace {

class DeathTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    // One template per weapon tag group used here.
    world.kill_words[7] = TWordGroup{1, {"", "%1 caught %2's rocket"}};
    // In a template %1 stands for the victim and %2 for the killer, in whichever order the
    // sentence needs them. The texts count from 1, so entry 0 is left blank.
    world.kill_words[9] = TWordGroup{1, {"", "%2 railed %1"}};
    put(1, 100, 201).name = "Ann";
    put(2, 300, 201).name = "Bob";
  }
  // This only prepares the state a deadly hit leaves behind. The player is still alive until
  // check_player_death looks at him.
  static void killed_by(int victim, int killer, int weapon) {
    TPlayer& v = world.players[victim];
    v.health = -5;
    v.last_attacker = killer;
    v.last_weapon = weapon;
  }
  static int messages() {
    // A console line counts as shown while its timer runs, so lines without a running timer are
    // left out.
    int n = 0;
    for (int i = 1; i <= CONSOLE_LINES; ++i) n += render.console_timers[i] > 0;
    return n;
  }
};

TEST_F(DeathTest, AKillScoresShowsTheMessageAndDropsTheWeapon) {
  TPlayer& victim = world.players[2];
  victim.weapon = W_ROCKETS;
  victim.cooldown = 12;
  victim.spin = 3;
  // All eight inputs are held down, so the checks below show that death releases them and a dead
  // player does not go on acting.
  for (int i = 1; i <= 8; ++i) world.player_inputs[2][i] = true;
  killed_by(2, 1, 7);
  check_player_death(2);
  drain_world_outbox();  // the message shows in the same frame

  EXPECT_FALSE(victim.alive);
  EXPECT_EQ(world.players[1].frags, 1);
  EXPECT_EQ(victim.frags, 0);
  ASSERT_EQ(messages(), 1);
  EXPECT_EQ(render.console_lines[1], "Bob caught Ann's rocket");
  // The death is flagged for slot 4 too, which had no part in the kill.
  EXPECT_TRUE(world.player_event_flags[4][2][EV_DEATH]);
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(world.player_inputs[2][i]);
  EXPECT_EQ(victim.weapon, 1);
  EXPECT_EQ(victim.cooldown, 0);
  EXPECT_EQ(victim.spin, 0);

  const TDroppedWeapon& d = world.dropped_weapons[1];
  EXPECT_TRUE(d.present);
  EXPECT_EQ(d.weapon, W_ROCKETS);
  EXPECT_EQ(d.life, 400);
  EXPECT_DOUBLE_EQ(d.x, 300);
  // Gibs burst from the scratch player placed where he died.
  EXPECT_DOUBLE_EQ(world.players[0].x, 300);
  EXPECT_DOUBLE_EQ(world.players[0].y, 201);

  // A dead player is not checked again.
  check_player_death(2);
  // The second call must leave the frag count at 1, since health stays below zero and would
  // otherwise score on each frame.
  EXPECT_EQ(world.players[1].frags, 1);
}

TEST_F(DeathTest, BlasterIsNotDroppedAndTheLivingDoNotDie) {
  world.players[2].health = 0;  // zero counts as dead
  world.players[2].last_attacker = 1;
  check_player_death(2);
  EXPECT_FALSE(world.players[2].alive);
  EXPECT_FALSE(world.dropped_weapons[1].present);

  world.players[1].health = 1;
  check_player_death(1);
  EXPECT_TRUE(world.players[1].alive);
}

// When killer and victim are the same player he loses a frag, and no message appears even though
// tag 7 has a template.
TEST_F(DeathTest, SuicideCostsAFragAndShowsNoMessage) {
  killed_by(1, 1, 7);  // a hazard cell or his own rocket
  check_player_death(1);
  EXPECT_EQ(world.players[1].frags, -1);
  EXPECT_EQ(messages(), 0);
}

// The tag is used as an index into the word groups, so one past 20 must be caught before the
// lookup. The kill itself still scores.
TEST_F(DeathTest, TagsBeyondTheTemplateGroupsShowNoMessage) {
  killed_by(2, 1, 25);  // groups are 0..20
  check_player_death(2);
  EXPECT_EQ(world.players[1].frags, 1);
  EXPECT_EQ(messages(), 0);
}

struct TeamRow {
  const char* what;
  int killer_team, victim_team;
  bool team_scoring;
  int red, blue;
};

// Killing a team mate takes a point from the team, and killing an enemy adds one to the killer's
// team. With scoring off, or a killer of team 0, both scores stay, while the killer's own frag is
// counted in each case.
TEST_F(DeathTest, TeamKillsMoveTheTeamScore) {
  const TeamRow rows[] = {{"red kills red", 1, 1, true, -1, 0},
                          {"red kills blue", 1, 2, true, 1, 0},
                          {"no team scoring", 1, 2, false, 0, 0},
                          {"killer without team", 0, 2, true, 0, 0}};
  for (const TeamRow& r : rows) {
    SetUp();
    level.team_scoring = r.team_scoring;
    world.players[1].team = r.killer_team;
    world.players[2].team = r.victim_team;
    killed_by(2, 1, 9);
    check_player_death(2);
    EXPECT_EQ(world.team_scores[1], r.red) << r.what;
    EXPECT_EQ(world.team_scores[2], r.blue) << r.what;
    EXPECT_EQ(world.players[1].frags, 1) << r.what << ": a team kill still counts";
  }
}

TEST_F(DeathTest, DeathReleasesFlagsTheHeldQuadAndBfgBalls) {
  world.team_flags[1].carrier = 2;
  world.quad = TPowerUp{0, 0, true, true, 0, 500, 2};
  TPlayer& victim = world.players[2];
  victim.weapon = W_BFG;
  victim.ammo[6] = 50;
  // The ball belongs to the shooter while it charges, so his death has to remove it too.
  fire_weapon(2);  // still charging
  ASSERT_TRUE(world.bfg_balls[1].active);
  killed_by(2, 1, 0);
  check_player_death(2);
  EXPECT_EQ(world.team_flags[1].carrier, 0);
  EXPECT_FALSE(world.quad.held);
  EXPECT_EQ(world.quad.holder, 0);
  // A quad lost by death returns after 3000 ticks, not the 4000 it gets when its time runs out.
  EXPECT_EQ(world.quad.respawn, 3000);
  EXPECT_FALSE(world.bfg_balls[1].active);
}

TEST_F(DeathTest, AQuadThatRanOutKeepsItsOwnRespawnTime) {
  // The record still names player 2 as holder although the quad has run out. His death must not
  // take the holder number alone as proof, or it would replace the running 3990 with 3000.
  world.quad = TPowerUp{0, 0, false, true, 3990, 0, 2};  // ran out ten ticks ago
  killed_by(2, 1, 9);
  check_player_death(2);
  EXPECT_EQ(world.quad.respawn, 3990);
}

TEST_F(DeathTest, KillEventsFromTheNetworkAreRangeChecked) {
  // Each row breaks one range: a victim of 200 or -3, a killer of -1 or 11, a weapon tag of 255 or
  // -1. None may reach the tables these numbers index.
  struct {
    int victim, killer, weapon;
  } bad[] = {{200, 1, 7}, {2, -1, 7}, {2, 11, 7}, {-3, 1, 7}, {2, 1, 255}, {2, 1, -1}};
  for (const auto& b : bad) apply_kill_event(1234, 567, b.victim, b.killer, b.weapon);
  drain_world_outbox();
  EXPECT_EQ(messages(), 0);

  apply_kill_event(1234, 567, 2, 1, 9);
  drain_world_outbox();
  EXPECT_EQ(render.console_lines[1], "Ann railed Bob");
  EXPECT_DOUBLE_EQ(world.players[0].x, 1234);
}

// Player 1 is the hero here. His death returns the game to the menu and clears his frags and
// upgrades, but the killer keeps the frag just earned.
TEST_F(DeathTest, SheepRoundEndsWithTheHerosDeath) {
  world.sheep_mode = true;
  session.game_mode = MODE_SHEEP;
  world.players[1].frags = 40;
  world.upgrade_levels[UP_SLOWER_SHEEP] = 2;
  killed_by(1, 2, 7);
  check_player_death(1);
  drain_world_outbox();
  EXPECT_EQ(session.game_mode, MODE_MENU);
  EXPECT_EQ(world.upgrade_levels[UP_SLOWER_SHEEP], 0);
  EXPECT_EQ(world.players[1].frags, 0);
  EXPECT_EQ(world.players[2].frags, 1);
  EXPECT_FALSE(world.players[1].alive);
}

// A whole kill through the pieces the frame runs: the fire action, the
// projectile step, the splash of the explosion it leaves, the death check.
TEST_F(DeathTest, RocketKillFromTheFireActionToTheFrag) {
  TPlayer& shooter = world.players[1];
  shooter.has_weapon[W_ROCKETS] = true;
  shooter.weapon = W_ROCKETS;
  shooter.ammo[4] = 5;
  world.players[2].health = 60;
  player_action(1, 8);
  EXPECT_TRUE(shooter.shot_sound);
  // The limit of 40 ticks ends the loop even if the rocket hits nothing. The flight and the direct
  // hit take 38 of the 60 health, leaving 22 for the splash to finish.
  for (int t = 0; t < 40 && world.rockets[1].active; ++t) update_projectiles();
  EXPECT_EQ(world.players[2].health, 22);
  // The explosion is handed over through the effect list, whose entries count from 1. The check
  // must stop the test here, because the next lines read entry 1.
  ASSERT_EQ(world.effect_lists[1].count, 1);
  const TEffectList& l = world.effect_lists[1];
  const int e = add_explosion(2, l.param[1], l.x[1], l.y[1]);
  // The explosion is stepped until it reports 0, and explosion_splash deals its damage along the
  // way.
  while (explosion_step(e, explosion_splash) != 0) {
  }
  EXPECT_LE(world.players[2].health, 0);
  check_player_death(2);
  drain_world_outbox();
  EXPECT_EQ(shooter.frags, 1);
  EXPECT_EQ(shooter.ammo[4], 4);
  EXPECT_EQ(render.console_lines[1], "Bob caught Ann's rocket");
}

}  // namespace
