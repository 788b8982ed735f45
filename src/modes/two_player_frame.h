#pragma once
// Game mode 3: two players at one keyboard (players 1 and 2) with the bots
// in slots 3 and up, on a split screen or one shared screen.

// One frame with two views of 640 x 240 (player 1 on top, player 2 below).
void timer_run_two_split();
// One frame with one full-screen view that follows player 1.
void timer_run_two();
// The world half both frames share. Esc and the frag limit switch to the
// results screen but the frame runs to its end.
void two_player_world_half();
