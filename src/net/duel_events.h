#pragma once
// Carrying out the duel events (the queue and its codes are the world's:
// world/outbox.h). The raising machine carries its events out when it sends
// them, the other machine when they arrive.
#include "world/outbox.h"

// Carries out one event raised by player p (1 or 2). Values from the other
// machine are checked before they index anything: a bad one does nothing.
void apply_duel_event(int p, int code, int index, int a, int b);
