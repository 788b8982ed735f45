#include "world/deaths.h"

#include "modes/commands.h"
#include "modes/sheep_bonus.h"
#include "net/senders.h"
#include "render/effects.h"
#include "level/state.h"
#include "render/messages.h"
#include "render/state.h"
#include "world/flags.h"
#include "world/items.h"
#include "world/numerics.h"
#include "world/state.h"
#include "world/session.h"

namespace {

constexpr int GE_KILL = 10;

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

void apply_kill_event(int x, int y, int victim, int killer, int weapon) {
  // The network sends these values: slots and weapon tag are checked before
  // they index anything.
  if (!valid_slot(victim) || !valid_slot(killer)) return;
  TPlayer& scratch = world.players[0];
  scratch.x = x;
  scratch.y = y;
  spawn_gibs(0);
  if (replay_is_playing() || victim == killer) return;
  if (weapon < 0 || weapon >= WORD_GROUPS) return;
  const TWordGroup& group = render.words[weapon];
  const int line = random_int(group.count) + 1;
  if (line > WORD_GROUP_LINES) return;
  show_word_message(group.lines[line], world.players[victim].name, world.players[killer].name, "",
                    "");
}

void check_player_death(int p) {
  if (p < 1 || p > MAX_PLAYER_SLOTS) return;
  TPlayer& pl = world.players[p];
  if (!pl.alive || pl.health > 0) return;

  if (world.sheep_mode) {
    // The sheep round ends with the hero's death; the rest still runs.
    show_sheep_result();
    world.players[1].frags = 0;
    for (int k = 1; k <= UPGRADE_SLOTS; ++k) world.upgrade_levels[k] = 0;
    session.game_mode = MODE_MENU;
  }
  const int x = round_half_even(pl.x), y = round_half_even(pl.y);
  apply_kill_event(x, y, p, pl.last_attacker, pl.last_weapon);
  if (session.game_mode == MODE_NET_MATCH && world.local_player == 1)
    send_game_message(GE_KILL, "", x, y, pl.last_weapon, p, pl.last_attacker);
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
