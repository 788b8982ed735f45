#include "app/pending.h"
#include "platform/display.h"
#include "level/prepare.h"
#include "world/lifecycle.h"

#define WEAK __attribute__((weak))

WEAK void timer_run() {}
WEAK void timer_run_mult() {}
WEAK void timer_run_duel() {}
WEAK void timer_run_two_split() {}
WEAK void timer_run_two() {}
WEAK void timer_run_sheep() {}
// Until the menu exists its frame only clears the picture.
WEAK void menu_run() {
  back_buffer().fill(0);
  display_flip();
}
WEAK void list_maps() {}
WEAK void create_network() {}
WEAK std::string get_local_ip() { return "127.0.0.1"; }
WEAK void game_command(const std::string&, const std::string&) {}
WEAK bool replay_is_playing() { return false; }
WEAK bool replay_is_recording() { return false; }
WEAK void clear_projectile_pools() {}
WEAK void clear_explosions() {}
WEAK void clear_event_lists() {}
WEAK void clear_sheep() {}
WEAK void build_nav_graph() {}
WEAK void mark_player_event(int, int) {}
WEAK extern const int weapon_ammo_type[10] = {6, 0, 1, 1, 2, 2, 3, 4, 6, 5};
WEAK extern const int weapon_pickup_ammo[10] = {50, 10, 10, 10, 50, 50, 5, 5, 50, 10};
WEAK extern const int ammo_pickup_amount[7] = {0, 10, 50, 5, 5, 10, 50};
WEAK void queue_duel_event(int, int, int, int) {}
WEAK bool duel_event_index_queued(int, int) { return false; }
WEAK void fire_weapon(int) {}
WEAK std::optional<uint32_t> map_file_checksum(const std::string&) { return std::nullopt; }
WEAK bool start_local_game(const std::string&) { return false; }
WEAK void spawn_sheep(int, int) {}
WEAK void set_num_bots(int) {}
WEAK void spawn_blood_particle(int, double, double) {}
WEAK void spawn_casing(int, double, double) {}
WEAK void spawn_gibs(int) {}
WEAK void send_game_message(int, const std::string&, int, int, int, int, int) {}
WEAK void kill_sheep(int, bool) {}
WEAK void show_sheep_result() {}
WEAK bool sheep_position(int, double*, double*, int*) { return false; }
WEAK void draw_map_picture(const std::string&, int, int, int) {}
WEAK int explosion_step(int, void (*)(int)) { return 0; }
WEAK int add_explosion(int, int, int, int) { return 0; }
WEAK void explosion_splash(int) {}
WEAK void explosion_splash_sheep(int) {}
WEAK void explosion_splash_duel(int) {}
WEAK void update_control_points() {}
WEAK void update_door_cells(int) {}
WEAK void draw_sheep() {}
WEAK void draw_bonuses() {}
WEAK void respawn_player(int, int) {}
WEAK bool prepare_level() { return false; }
WEAK void FormKeyPress(char) {}
WEAK void bot_step(int, int, int) {}
WEAK void update_sheep() {}
WEAK void update_bonuses() {}
WEAK void clear_bonuses() {}
