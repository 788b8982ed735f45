#pragma once
// The start of a duel once the handshake agreed on it (net/duel.h): the
// accepting machine plays slot 1, the requester slot 2. The program's own
// part (the frame interval of the game speed, the message panel hidden) is
// app's start_duel_here.
#include "level/map_file.h"

// The match reset, the checked map in the level, no bots and mode 2.
void start_duel(const MapData& map);
// Empty queue, the send interval of the game speed, both slots in play, the
// replay recording and both players' respawns.
void init_duel_state();
