#pragma once
// The green message panel: a text box and an "Ok" label drawn over the game.
#include "platform/surface.h"

constexpr Rect CODEPANEL_RECT{160, 140, 160 + 311, 140 + 201};

// Draws the panel when it is shown.
void draw_codepanel(Surface& dst);
// A click while the panel is shown: inside it runs codepanelClick. True when
// the click belongs to the panel (the game never sees it).
bool codepanel_mouse_down(int x, int y);
