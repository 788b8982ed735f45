// The single-game frame: one human against the bots, and replay playback.
#include "modes/single_frame.h"

#include "modes/controls.h"
#include "modes/frame_steps.h"
#include "modes/replay.h"
#include "modes/script.h"
#include "modes/state.h"
#include "net/snapshot.h"
#include "net/world_view.h"
#include "platform/display.h"
#include "platform/input.h"
#include "render/frame.h"
#include "world/actions.h"
#include "world/deaths.h"
#include "world/doors.h"
#include "world/flags.h"
#include "world/items.h"
#include "world/physics.h"
#include "world/projectiles.h"
#include "world/sheep.h"
#include "world/state.h"

bool single_frame_world_half() {
  if (game.replay_playing) world.local_player = game.replay_player;
  // The map script may start another level, and with it player 1.
  const int& me = world.local_player;
  view_local_player(true);

  run_map_script();

  quit_key_step();

  // A replay plays to its end whatever the limit is now.
  if (!game.replay_playing && frag_limit_reached(MAX_ACTIVE_PLAYERS, true)) input.keys[VK_ESCAPE] = true;
  if (input.keys[VK_ESCAPE]) {
    end_match({});
    return false;
  }

  scoreboard_step(me);
  chat_step(false, me);
  if (++world.frame_count >= FRAME_COUNT_WRAP) world.frame_count = 0;

  read_mouse_player_input(me);
  world.player_inputs[me][IN_RESPAWN] = false;
  respawn_on_fire();
  if (!game.replay_playing) bots_step(2);
  inputs_to_actions(me);
  if (me == 1) {
    fire_inputs_and_respawn();
    for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) check_player_death(p);
  }
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
    if (world.players[p].alive) move_player(p);
  cap_ammo(MAX_ACTIVE_PLAYERS);
  update_team_flags();
  update_sheep();
  update_bonuses();
  if (me == 1) update_items();
  update_doors_and_buttons();
  shot_sounds_and_cooldowns();

  if (me == 1) {
    update_projectiles();
    collect_world_view();
    pack_world_snapshot(1, false, game.own_snapshot);
  }
  if (game.replay_playing && read_replay_frame(game.own_snapshot) == ReplayRead::frame)
    unpack_world_snapshot(game.own_snapshot, 0, game.replay_playing);
  record_replay_frame(1);
  // A network host's last snapshot is not applied here: in this mode the
  // player number is not 1 only while a client's replay plays, and the
  // recorded frame is the truth then.
  return true;
}

void timer_run() {
  const bool drawn = single_frame_world_half();
  drain_world_outbox();
  if (!drawn) return;
  if (!display_can_draw()) return;
  // The damage code that bleeds in a live game does not run during playback.
  if (game.replay_playing) event_blood(world.local_player, false);
  draw_frame(FrameKind::single);
}
