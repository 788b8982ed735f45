/*
 * Supplies the steps a mode's frame is put together from; they pass their results on through
 * shared state. Keys are read from input, rule results wait in world.outbox and the player event
 * flags, the open chat line lives in render.chat, and a game is left by changing the mode and
 * screen in session. A frame therefore has to run its world step before drain_world_outbox, and
 * its sounds and blood after the events that flag them.
 */
#include "modes/frame_steps.h"

#include <algorithm>
#include <string>

#include "bots/bots.h"
#include "bots/state.h"
#include "level/state.h"
#include "modes/commands.h"
#include "modes/replay.h"
#include "modes/sheep_bonus.h"
#include "modes/state.h"
#include "net/messages.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "net/snapshot.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/text.h"
#include "render/draw.h"
#include "render/effects.h"
#include "render/messages.h"
#include "render/state.h"
#include "render/world_events.h"
#include "sound/sound.h"
#include "world/debris.h"
#include "world/events.h"
#include "world/lifecycle.h"
#include "world/numerics.h"
#include "world/session.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {
constexpr int VK_CHAT = 'T';
// Below zero no window is running, and only then does FormKeyPress start a new one.
constexpr int CHAT_REPEAT_IDLE = -1;
// Replaces the last character when the window runs out, so a letter still held down no longer
// matches it and is taken again.
constexpr char CHAT_REPEAT_OVER = '`';
constexpr int EVENT_BLOOD_DROPS = 40;
}  // namespace

void drain_world_outbox() {
  show_world_events();
  play_world_sounds();
  send_kill_reports();
  TWorldOutbox& o = world.outbox;
  if (o.sheep_round_over) {
    // Lowered first, so one finished round shows its result once.
    o.sheep_round_over = false;
    show_sheep_result(o.sheep_score);
    session.game_mode = MODE_MENU;
  }
}

void view_local_player(bool empty_effects) {
  const int me = world.local_player;
  world.view_player = me;
  // A local player outside the listener range has no effect list to empty.
  if (empty_effects && me >= 1 && me <= EVENT_LISTENERS) world.effect_lists[me].count = 0;
}

void scoreboard_step() { render.show_scoreboard = input.keys[VK_OEM_3]; }

void scoreboard_step(int p) { render.show_scoreboard = input.keys[VK_OEM_3] || !world.players[p].alive; }

void quit_key_step() {
  if (!input.keys[VK_QUIT]) return;
  session.frame_timer_enabled = false;
  session.quit_requested = true;
}

void chat_step(bool named, int slot) {
  TChatLine& chat = render.chat;
  if (!chat.active && input.keys[VK_CHAT]) {
    chat.text.clear();
    chat.active = true;
    // A blank here lets the first letter be taken even if it equals the one typed before the line
    // opened.
    chat.last_char = ' ';
  }
  if (!input.keys[VK_RETURN] || !chat.active) return;
  // Closed before sending, so Enter held into the next frame does not send the line twice.
  chat.active = false;
  if (named)
    send_game_message(ge_chat, short_string(world.players[world.local_player].name + ": " + chat.text), 0, 0, 0, 0, 0);
  else
    send_game_message(ge_chat, chat.text, slot, 0, 0, 0, 0);
  if (world.local_player == 1) add_message(short_string(world.players[1].name + ": " + chat.text));
}

void chat_repeat_step() {
  TChatLine& chat = render.chat;
  // A key press sets the timer to 5; the fifth call brings it to 0, forgets the character and
  // parks the timer at -1.
  if (chat.repeat_timer > 0) --chat.repeat_timer;
  if (chat.repeat_timer == 0) {
    chat.last_char = CHAT_REPEAT_OVER;
    chat.repeat_timer = CHAT_REPEAT_IDLE;
  }
}

bool frag_limit_reached(int last, bool active_only) {
  // The clamp keeps the table index within 1 to 6, so an index of 0 plays by entry 1.
  const int limit = frag_limits[std::clamp(session.frag_limit_index, 1, 6)];
  bool reached = false;
  for (int p = 1; p <= last; ++p)
    if ((world.slot_active[p] || !active_only) && world.players[p].frags >= limit) reached = true;
  return reached;
}

void show_results() {
  session.game_mode = MODE_MENU;
  // Saved before the screen name is overwritten, or the results would lead back to themselves.
  session.menu_return = session.menu_screen;
  session.menu_screen = "gameover";
}

void end_match(const MatchEnd& end) {
  map_surface.fill(0);
  if (end.leaver != 0) {
    // Released here: the frag limit raises it and no key-up would clear it.
    input.keys[VK_ESCAPE] = false;
    send_game_message(ge_leave, "", end.leaver, 0, 0, 0, 0);
  }
  if (end.leave_play) {
    netmatch.net_active = false;
    world.duel_active = false;
    session.menu_active = true;
  }
  if (end.stop_replay && (game.replay_playing || game.replay_recording)) game_command("save replay stop", "");
  session.game_mode = MODE_MENU;
  // Read before the results screen replaces menu_screen. A duel ending with only leaver and
  // leave_play set gets the defaults: the replay stops, the results show, and the way back is the
  // screen current here.
  session.menu_return = end.back ? end.back : session.menu_screen;
  if (end.results) session.menu_screen = "gameover";
}

void place_at_random_spawn(int p) {
  // Taken away so that the press asking for a respawn is not also read as a shot.
  world.player_inputs[p][IN_FIRE] = false;
  respawn_player(p, random_int(level.spawn_count) + 1);
}

void hold_out_of_play(int p) {
  world.players[p].alive = false;
  world.players[p].health = 0;
}

void respawn_on_fire() {
  if (!level.map_respawn_flag) return;
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    TPlayerInput& in = world.player_inputs[p];
    if (world.players[p].alive || !in[IN_FIRE]) continue;
    // The order matters: placing the player goes through respawn_player, and hold_out_of_play must
    // have the last word on alive and health until the request is served.
    place_at_random_spawn(p);
    hold_out_of_play(p);
    in[IN_RESPAWN] = true;
  }
}

void bots_step(int first) {
  // With first 3 and 6 bots the last slot is 8, named "AIVK 6"; with no bots last falls below
  // first and the loop does not run.
  const int last = std::min(bots.num_bots + first - 1, MAX_ACTIVE_PLAYERS);
  for (int p = first; p <= last; ++p) {
    world.players[p].name = "AIVK " + std::to_string(p - first + 1);
    world.slot_active[p] = true;
    bot_step(p, first, last);
  }
}

void cap_ammo(int last) {
  // Ammunition kind 0 is left out and keeps its count.
  for (int p = 1; p <= last; ++p)
    for (int k = 1; k < NUM_AMMO; ++k) world.players[p].ammo[k] = std::min(world.players[p].ammo[k], max_ammo[k]);
}

void shot_sound(int p) {
  TPlayer& pl = world.players[p];
  if (!pl.shot_sound) return;
  mark_player_event(p, EV_SHOT);
  pl.shot_sound = false;
}

void count_down_cooldown(int p) {
  if (world.players[p].cooldown > 0) --world.players[p].cooldown;
}

void shot_sounds_and_cooldowns() {
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
    if (world.players[p].alive) shot_sound(p);
  for (int p = 1; p <= MAX_PLAYER_SLOTS; ++p) count_down_cooldown(p);
}

void record_replay_frame(int recipient) {
  if (!game.replay_recording) return;
  // Static so the string can keep its memory from one frame to the next.
  static std::string frame;
  pack_world_snapshot(recipient, true, frame);
  write_replay_frame(frame);
}

void event_blood(int listener, bool gibs) {
  if (listener < 1 || listener > EVENT_LISTENERS) return;
  for (int k = 1; k <= EVENT_LISTENERS; ++k) {
    const bool pain = world.player_event_flags[listener][k][EV_PAIN];
    const bool death = world.player_event_flags[listener][k][EV_DEATH];
    if (gibs && death) spawn_gibs(world.players[k].x, world.players[k].y);
    // Pain and death flagged together still give one lot of 40 drops.
    if (!pain && !death) continue;
    const TPlayer& pl = world.players[k];
    for (int i = 0; i < EVENT_BLOOD_DROPS; ++i)
      spawn_blood_particle(pl.facing, pl.x + random_int(10) - 5, pl.y - random_int(9) - 10);
  }
}
