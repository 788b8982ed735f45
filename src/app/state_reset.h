#pragma once
// Puts every subsystem's state back to how the program starts (tests).
void reset_game_state();
