#pragma once
// Routines that one subsystem calls and another has not built yet. Each has a
// weak empty definition in pending.cpp; the owner's real definition replaces
// it at link time, and the owner then moves the declaration into its own header.
#include <string>

// -- frame routines of the game modes
void timer_run();             // single game
void timer_run_mult();        // network match
void timer_run_duel();        // duel
void timer_run_two_split();   // two players, split screen
void timer_run_two();         // two players, one screen
void timer_run_sheep();       // sheep mode
void menu_run();              // menu
// -- menu
// -- drawing
void build_level_background();
// -- display control (wired to the platform display by the app)
void display_finalize();
void display_initialize();
bool display_is_fullscreen();
void display_set_fullscreen(bool on);  // stores/restores the window placement and border
// -- start-up and shutdown steps (each may throw std::runtime_error)
void list_maps();
void create_network();
std::string get_local_ip();
void load_pictures(const std::string& path);  // graph.dat into the image list
void game_command(const std::string& command, const std::string& argument);
void hide_system_cursor();
void report_error(const std::string& message);  // once per distinct message
bool replay_is_playing();
bool replay_is_recording();
std::string program_folder();  // the running executable's folder, trailing "/"
// -- pools that reset_round empties (drawing: sparks, casings, gibs, particles,
//    blood drops; combat: projectiles, explosions, event lists; sheep mode)
void clear_effect_pools();
void clear_projectile_pools();
void clear_explosions();
void clear_event_lists();  // sound-event flags and effect lists of every listener
void clear_sheep();
// -- bots
void build_nav_graph();
// -- combat: event channels and weapon tables
void mark_player_event(int p, int kind);
extern const int weapon_ammo_type[10];
extern const int weapon_pickup_ammo[10];
extern const int ammo_pickup_amount[7];
// -- duel events
void queue_duel_event(int code, int index, int a, int b);
bool duel_event_index_queued(int code, int index);
