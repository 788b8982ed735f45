#pragma once
// Local controls: the key table and the mouse turned into a player's input
// record through the key bindings of the settings; the world then takes the
// record's aim and facing at once, as it was read.

// The mouse-and-keyboard player: left, jump, right and the weapon keys from
// the bindings; aim and facing from the mouse; fire on the left button and
// one next-weapon request per right click.
void read_mouse_player_input(int p);

// The two keyboard players of one machine (players 1 and 2): movement, aim
// keys, fire and one next-weapon request per key press.
void read_keyboard_players_input();
