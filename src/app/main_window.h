#pragma once
// Binds the window's events, the two timers and the overlay to the game's
// handlers.
void connect_main_window();
// Closes the main window: the loop ends after this pass and shutdown runs.
void close_main_window();
