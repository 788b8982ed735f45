#pragma once
// Binds the window's events, the two timers and the overlay to the game's
// handlers.
void connect_main_window();
