#include "modes/frame_steps.h"

#include "app/state.h"
#include "level/state.h"
#include "world/events.h"
#include "world/lifecycle.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"
#include "platform/input.h"
#include "modes/sheep_bonus.h"
#include "net/senders.h"
#include "render/world_events.h"
#include "sound/sound.h"
#include "world/session.h"

void drain_world_outbox() {
  show_world_events();
  play_world_sounds();
  send_kill_reports();
  TWorldOutbox& o = world.outbox;
  if (o.sheep_round_over) {
    o.sheep_round_over = false;
    show_sheep_result(o.sheep_score);
    session.game_mode = MODE_MENU;
  }
}

void quit_key_step() {
  if (!input.keys[VK_QUIT]) return;
  app.frame_timer_enabled = false;
  session.quit_requested = true;
}

void respawn_on_fire() {
  if (!level.map_respawn_flag) return;
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    TPlayerInput& in = world.player_inputs[p];
    if (world.players[p].alive || !in[IN_FIRE]) continue;
    in[IN_FIRE] = false;
    respawn_player(p, random_int(level.spawn_count) + 1);
    world.players[p].alive = false;
    world.players[p].health = 0;
    in[IN_RESPAWN] = true;
  }
}

void shot_sounds_and_cooldowns() {
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    TPlayer& pl = world.players[p];
    if (pl.alive && pl.shot_sound) {
      mark_player_event(p, EV_SHOT);
      pl.shot_sound = false;
    }
  }
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p)
    if (world.players[p].cooldown > 0) --world.players[p].cooldown;
}
