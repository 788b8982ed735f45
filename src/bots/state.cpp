/*
 * Defines the bot state; looking up a record ends a former life's path.
 */
#include "bots/state.h"

#include "world/state.h"

BotsState bots;

TBot& bot_record(int p) {
  TBot& b = bots.bot[p];
  const uint32_t life = world.players[p].life;
  if (b.life != life) {
    b.life = life;
    // Cursor 0 means no path, so the old steps can stay.
    b.bot_path.cursor = 0;
    b.bot_move = 0;
  }
  return b;
}
