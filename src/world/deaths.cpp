#include "world/deaths.h"

#include "level/state.h"
#include "world/debris.h"
#include "world/flags.h"
#include "world/items.h"
#include "world/numerics.h"
#include "world/outbox.h"
#include "world/state.h"

namespace {

bool valid_slot(int p) { return p >= 0 && p <= MAX_PLAYER_SLOTS; }

void score_frags(int p) {
  TPlayer& victim = world.players[p];
  const int k = victim.last_attacker;
  if (!valid_slot(k)) return;
  TPlayer& killer = world.players[k];
  if (k == p) {  // suicide or a hazard cell
    victim.frags = add_saturated(victim.frags, -1);
    return;
  }
  if (level.team_scoring && killer.team >= 1 && killer.team <= NUM_TEAMS)
    world.team_scores[killer.team] += killer.team == victim.team ? -1 : 1;
  killer.frags = add_saturated(killer.frags, 1);  // a team kill still counts for the killer
}

}  // namespace

namespace {

// The gib burst of a kill and the message line it shows (0 none).
int kill_show(int x, int y, int victim, int killer, int weapon) {
  // The network sends these values: slots and weapon tag are checked before
  // they index anything.
  if (!valid_slot(victim) || !valid_slot(killer)) return 0;
  // The scratch player marks where the last kill happened.
  TPlayer& scratch = world.players[0];
  scratch.x = x;
  scratch.y = y;
  spawn_gibs(x, y);
  if (world.replay_playback || victim == killer) return 0;
  if (weapon < 0 || weapon >= WORD_GROUPS) return 0;
  const int line = random_int(world.kill_words[weapon].count) + 1;
  return line <= WORD_GROUP_LINES ? line : 0;
}

void raise_kill(const TKillShow& k) {
  TWorldOutbox& o = world.outbox;
  if (o.kill_count < MAX_OUTBOX_KILLS) o.kills[o.kill_count++] = k;
}

}  // namespace

void apply_kill_event(int x, int y, int victim, int killer, int weapon) {
  const int line = kill_show(x, y, victim, killer, weapon);
  if (line != 0) raise_kill({x, y, victim, killer, weapon, line, false});
}

void check_player_death(int p) {
  if (p < 1 || p > MAX_PLAYER_SLOTS) return;
  TPlayer& pl = world.players[p];
  if (!pl.alive || pl.health > 0) return;

  if (world.sheep_mode) {
    // The sheep round ends with the hero's death (the result shows his
    // score as it was); the rest still runs.
    world.outbox.sheep_round_over = true;
    world.outbox.sheep_score = world.players[1].frags;
    world.players[1].frags = 0;
    for (int k = 1; k <= UPGRADE_SLOTS; ++k) world.upgrade_levels[k] = 0;
  }
  const int x = round_half_even(pl.x), y = round_half_even(pl.y);
  const int line = kill_show(x, y, p, pl.last_attacker, pl.last_weapon);
  // A network match host reports every death to its clients.
  raise_kill({x, y, p, pl.last_attacker, pl.last_weapon, line, true});
  for (int b = 1; b <= MAX_BFG_BALLS; ++b)
    if (world.bfg_balls[b].owner == p) world.bfg_balls[b].active = false;
  drop_weapon(p);
  end_life(p);
  score_frags(p);
}

void end_life(int p) {
  if (p < 1 || p > MAX_PLAYER_SLOTS) return;
  TPlayer& pl = world.players[p];
  mark_player_event(p, EV_DEATH);
  for (int i = 1; i <= 8; ++i) world.player_inputs[p][i] = false;
  pl.alive = false;
  drop_flags_of(p);
  // Only a quad still held is released: one that ran out keeps its own
  // respawn time.
  if (world.quad.held) release_quad_of(p);
  pl.cooldown = 0;
  pl.weapon = 1;
  pl.spin = 0;
}
