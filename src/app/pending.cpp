#include "app/pending.h"
#include "platform/display.h"

#define WEAK __attribute__((weak))

WEAK void timer_run_mult() {}
WEAK void timer_run_duel() {}
WEAK void timer_run_two_split() {}
WEAK void timer_run_two() {}
WEAK void timer_run_sheep() {}
WEAK void clear_sheep() {}
WEAK void build_nav_graph() {}
WEAK void queue_duel_event(int, int, int, int) {}
WEAK bool duel_event_index_queued(int, int) { return false; }
WEAK void spawn_sheep(int, int) {}
WEAK void send_game_message(int, const std::string&, int, int, int, int, int) {}
WEAK void kill_sheep(int, bool) {}
WEAK void show_sheep_result() {}
WEAK bool sheep_position(int, double*, double*, int*) { return false; }
WEAK void explosion_splash_duel(int) {}
WEAK void draw_sheep() {}
WEAK void draw_bonuses() {}
WEAK void bot_step(int, int, int) {}
WEAK void update_sheep() {}
WEAK void update_bonuses() {}
WEAK void clear_bonuses() {}
WEAK void draw_waypoint_overlay() {}
