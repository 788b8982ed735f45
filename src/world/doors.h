#pragma once
// Doors (vertical doors and lifts that open from the far end) and the wall
// buttons that work them. The records live in `level.doors` / `level.buttons`.

// One tick of every door, then every button.
void update_doors_and_buttons();
// Button b works its door: a closed door it opens starts opening, an open
// door it closes starts closing; a moving door ignores the press.
void press_button(int b);

// Pieces shared with the duel copy of the door step.
// True when an alive player first..last on the ground stands in door d's
// opening box.
bool player_near_door(int d, int first, int last);
// True when player i is inside the touch box of button b.
bool player_touches_button(int i, int b);
// Steps the motion of door d by one tick: hold time, closing, +-2 px,
// stopping (clamped) at both ends.
void move_door(int d);

// Writes door k's cells from its `opening`: a segment is empty once it is
// at least 10 px open, else wall. The drawing pass calls this for every door,
// on screen or not, so that off-screen doors still open and close.
void update_door_cells(int k);
