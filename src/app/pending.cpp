#include "app/pending.h"

#define WEAK __attribute__((weak))

WEAK void timer_run() {}
WEAK void timer_run_mult() {}
WEAK void timer_run_duel() {}
WEAK void timer_run_two_split() {}
WEAK void timer_run_two() {}
WEAK void timer_run_sheep() {}
WEAK void menu_run() {}
WEAK void build_level_background() {}
WEAK void display_finalize() {}
WEAK void display_initialize() {}
WEAK bool display_is_fullscreen() { return false; }
WEAK void display_set_fullscreen(bool) {}
WEAK void list_maps() {}
WEAK void create_network() {}
WEAK std::string get_local_ip() { return "127.0.0.1"; }
WEAK void load_pictures(const std::string&) {}
WEAK void game_command(const std::string&, const std::string&) {}
WEAK void hide_system_cursor() {}
WEAK void report_error(const std::string& message) { (void)message; }
WEAK bool replay_is_playing() { return false; }
WEAK bool replay_is_recording() { return false; }
WEAK std::string program_folder() { return "./"; }
