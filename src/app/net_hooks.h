#pragma once
// Connects the network code to the layers above it (net/hooks.h).
#include "level/map_file.h"

void install_net_hooks();
// A duel agreed on by the handshake starts here: the frame interval of the
// game speed (30 ms slow, 22 ms normal; any other value leaves it), then
// start_duel with the message panel hidden, then init_duel_state.
void start_duel_here(const MapData& map);
