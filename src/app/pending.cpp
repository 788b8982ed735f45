#include "app/pending.h"
#include "platform/display.h"

#define WEAK __attribute__((weak))

WEAK void timer_run_duel() {}
WEAK void queue_duel_event(int, int, int, int) {}
WEAK bool duel_event_index_queued(int, int) { return false; }
WEAK void send_game_message(int, const std::string&, int, int, int, int, int) {}
WEAK void explosion_splash_duel(int) {}
WEAK void lobby_request(int, const std::string&, const std::string&) {}
WEAK void duel_request_received(const NetMessage&, const std::string&) {}
WEAK void duel_accept_received(const std::string&, const std::string&) {}
WEAK void apply_duel_event(int, int, int, int, int) {}
