#include "app/pending.h"
#include "platform/display.h"

#define WEAK __attribute__((weak))

WEAK void timer_run_mult() {}
WEAK void timer_run_duel() {}
WEAK void build_nav_graph() {}
WEAK void queue_duel_event(int, int, int, int) {}
WEAK bool duel_event_index_queued(int, int) { return false; }
WEAK void send_game_message(int, const std::string&, int, int, int, int, int) {}
WEAK void explosion_splash_duel(int) {}
WEAK void bot_step(int, int, int) {}
WEAK void draw_waypoint_overlay() {}
