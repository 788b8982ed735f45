#pragma once
// The menu's frame (game mode 4): background, the current screen's block,
// the cursor and the flip.
void menu_run();
