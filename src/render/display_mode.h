#pragma once
// The display's full-screen switch and the level surfaces' display events.

// Hooks the level surfaces into the display's initialise and finalise events.
void connect_level_surfaces();
// Switches to full screen once (the menu's first frame): the display is
// finalised, switched and initialised again, and the level repainted.
void go_fullscreen();
