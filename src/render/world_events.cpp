/*
 * Turns the world's outbox into kill messages and a weapon bar timer, clearing what it has shown
 * so that the next frame does not repeat it.
 */
#include "render/world_events.h"

#include <algorithm>

#include "render/messages.h"
#include "render/state.h"
#include "world/actions.h"
#include "world/state.h"

void show_world_events() {
  TWorldOutbox& o = world.outbox;
  for (int i = 0; i < std::clamp(o.kill_count, 0, MAX_OUTBOX_KILLS); ++i) {
    TKillShow& k = o.kills[i];
    if (k.line < 1 || k.line > WORD_GROUP_LINES || k.weapon < 0 || k.weapon >= WORD_GROUPS) continue;
    show_word_message(world.kill_words[k.weapon].lines[k.line], world.players[k.victim].name,
                      world.players[k.killer].name, "", "");
    k.line = 0;
  }
  if (o.weapon_bar) render.weapon_bar_timer = WEAPON_BAR_FRAMES;
  o.weapon_bar = false;
}
