/*
 * Ties the level surfaces to the display's events and, after switching to full screen, repaints
 * the level that finalising freed.
 */
#include "render/display_mode.h"

#include "platform/display.h"
#include "render/background.h"

void connect_level_surfaces() { display_set_hooks(DXDraw1InitializeSurface, DXDraw1FinalizeSurface); }

void go_fullscreen() {
  if (display_is_fullscreen()) return;
  display_finalize();
  display_set_fullscreen(true);
  display_initialize();
  build_level_background();
}
