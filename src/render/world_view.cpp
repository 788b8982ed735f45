/*
 * Stores the view and packs four door states into two flags.
 */
#include "render/world_view.h"

WorldView view;

// Both flags false read as opening: 1 + 2 + 0 = 3.
int door_view_state(int k) { return 1 + 2 * (!view.door_triggers[k][1]) + (view.door_triggers[k][2] ? 1 : 0); }

void set_door_view_state(int k, int state) {
  view.door_triggers[k][1] = state <= DOOR_OPEN;
  view.door_triggers[k][2] = state == DOOR_OPEN || state == DOOR_CLOSING;
}
