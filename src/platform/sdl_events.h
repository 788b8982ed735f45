#pragma once
// The SDL side of the main loop (used by main_loop.cpp only).
#include <vector>

#include "platform/input.h"

// Takes every waiting SDL event and appends what the game sees of it.
void sdl_take_events(std::vector<InputEvent>& out);
// True when an SDL event is waiting.
bool sdl_event_waiting();
// Waits up to timeout_ms (-1: no limit) for an SDL event (without taking it).
void sdl_wait_event(int timeout_ms);
// Posts an event that only ends such a wait; safe from any thread.
void sdl_post_wake();
