#pragma once
// Routines that one subsystem calls and another has not built yet. Each has a
// weak empty definition in pending.cpp; the owner's real definition replaces
// it at link time, and the owner then moves the declaration into its own header.
#include <string>

// -- frame routines of the game modes
#include "net/match.h"  // timer_run_mult
#include "modes/duel_frame.h"  // timer_run_duel
#include "modes/two_player_frame.h"  // timer_run_two_split, timer_run_two
#include "modes/sheep_frame.h"       // timer_run_sheep
// -- menu: the network screens (network_screens, menu/screens.h) have a weak
//    stand-in in menu/menu_frame.cpp
// -- drawing
// -- start-up and shutdown steps (each may throw std::runtime_error)
// -- pools that reset_round empties (drawing: sparks, casings, gibs, particles,
//    blood drops; sheep mode); the combat pools are built (world/projectiles.h,
//    world/explosions.h, world/events.h)
#include "modes/sheep.h"  // clear_sheep
// -- bots are built
#include "bots/nav.h"
// -- combat: event channels, weapon tables, firing and the pools are built
#include "world/events.h"
#include "world/explosions.h"
#include "world/fire.h"
#include "world/projectiles.h"
#include "world/weapons.h"
// -- duel events are built
#include "net/duel_events.h"
// -- map lists and the map checksum
#include "level/map_list.h"
// -- map script calls into the game start and the sheep mode
#include "modes/sheep.h"  // spawn_sheep
// -- combat calls into drawing (particles and gibs) are built
#include "render/effects.h"
// -- combat calls into the network match (game events, e.g. the kill: 10, "", x, y, weapon, victim, killer)
void send_game_message(int sub_code, const std::string& text, int a, int b, int c, int d, int e);
// -- combat calls into the sheep mode
#include "modes/sheep.h"        // kill_sheep, sheep_position
#include "modes/sheep_bonus.h"  // show_sheep_result
// -- drawing: a picture pattern into the level's map surface (built)
#include "render/draw.h"
// -- drawing half: world steps it runs and objects of other modes it draws
#include "modes/sheep.h"  // draw_sheep, draw_bonuses
// -- game commands, replays and the local game start are built (modes/commands.h)
#include "modes/commands.h"
#include "modes/single_frame.h"  // timer_run
// -- the single-game frame calls into the bots (built) and the sheep mode
#include "bots/bots.h"
#include "modes/sheep.h"  // update_sheep, update_bonuses, clear_bonuses
// -- network: the lobby and the duel handshake that the dispatcher hands on
struct NetMessage;
#include "net/lobby.h"  // lobby_request (built)
#include "net/duel.h"  // duel_request_received, duel_accept_received (built)
