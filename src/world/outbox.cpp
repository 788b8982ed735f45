/*
 * Collects sounds and duel events in fixed arrays until another layer empties them; a full array
 * drops new entries. Sounds fill from index 0, duel events from index 1.
 */
#include "world/outbox.h"

#include <algorithm>

#include "world/state.h"

void raise_sound(const char* name, double x, double y, WorldSoundKind kind) {
  TWorldOutbox& o = world.outbox;
  if (o.sound_count >= MAX_OUTBOX_SOUNDS) return;  // a frame never raises that many
  // The listener's position is copied now, so later movement does not alter the record.
  const TPlayer& l = world.players[std::clamp(world.view_player, 0, MAX_PLAYER_SLOTS)];
  o.sounds[o.sound_count++] = TWorldSound{name, kind, x, y, l.x, l.y};
}

namespace {
// Clamped so that a count out of range cannot lead the searches outside the array.
int queued_count() { return std::clamp(world.outbox.duel_event_count, 0, MAX_DUEL_EVENTS); }
}  // namespace

void queue_duel_event(int code, int index, int a, int b) {
  // The queue is emptied at every send; a full one drops what does not fit.
  TWorldOutbox& o = world.outbox;
  if (o.duel_event_count < 0) o.duel_event_count = 0;
  if (o.duel_event_count >= MAX_DUEL_EVENTS) return;
  o.duel_events[++o.duel_event_count] = {code, index, a, b};
}

bool duel_event_queued(int code) {
  for (int i = 1; i <= queued_count(); ++i)
    if (world.outbox.duel_events[i].code == code) return true;
  return false;
}

bool duel_event_index_queued(int code, int index) {
  for (int i = 1; i <= queued_count(); ++i)
    if (world.outbox.duel_events[i].code == code && world.outbox.duel_events[i].index == index) return true;
  return false;
}
