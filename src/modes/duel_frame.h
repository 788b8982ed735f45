#pragma once
// The duel frame (game mode 2): each of the two machines runs it, simulates
// its own player with the duel copies of the rule steps, moves the opponent
// from the state the other machine sends, and every send_interval frames
// sends its own state with the queued duel events.

void timer_run_duel();
// The world half alone (tests): everything up to the drawing.
void duel_world_half();
// The send step: the fire request of the period, the state with the queued
// events, the events carried out here, the frag-limit test.
void duel_send_step();
