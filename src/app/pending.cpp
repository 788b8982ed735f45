/*
 * Gives send_game_message an empty weak body, which a strong definition overrides at link time.
 */
#include "app/pending.h"
#include "platform/display.h"

#define WEAK __attribute__((weak))

WEAK void send_game_message(int, const std::string&, int, int, int, int, int) {}
