/*
 * Fills the net_hooks table, through which the network code reaches the menu, the match start and
 * the replay recorder.
 */
#include "app/net_hooks.h"

#include "app/state.h"
#include "menu/screens.h"
#include "menu/state.h"
#include "modes/commands.h"
#include "modes/duel_start.h"
#include "modes/net_match.h"
#include "modes/replay.h"
#include "net/hooks.h"
#include "net/match.h"
#include "world/session.h"

namespace {
void note_joined_player(int slot) {
  // The name record is written only while a recording runs; otherwise a join leaves no trace here.
  if (replay_is_recording()) write_replay_name_record(slot);
}
}  // namespace

void start_duel_here(const MapData& map) {
  if (session.game_speed == 0) app.frame_interval = 30;
  if (session.game_speed == 1) app.frame_interval = 22;
  start_duel(map);
  app.codepanel_visible = false;
  init_duel_state();
}

void install_net_hooks() {
  // A pointer, not a copy, so later edits of the nick show through it.
  net_hooks.own_nick = &menu.edit_fields[EDIT_NICK];
  net_hooks.notice = menu_notice;
  net_hooks.start_joined_match = start_joined_match;
  net_hooks.player_joined = note_joined_player;
  net_hooks.start_duel = start_duel_here;
}
