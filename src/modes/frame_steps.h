#pragma once
// World-half steps that the mode frames share; where the frames differ, the
// difference is a parameter.

// The view follows the local player; `empty_effects`: the effect list the
// drawing half played last frame is emptied now (the frames that empty it
// after playing it pass false).
void view_local_player(bool empty_effects);
// The frag table is drawn while its key is held, and with a player given
// also while that player is out of play.
void scoreboard_step();
void scoreboard_step(int p);

// What the rules raised in the world step just run (world.outbox): played,
// shown and sent in the order they were raised, then emptied.
void drain_world_outbox();

// The quit key: the window closes after this frame, and the rest of the
// frame still runs (the shutdown must not free the sound under it).
void quit_key_step();

// Opens the chat line on T and sends it on Enter as a chat event: the text
// alone from `slot`, or with `named` the local player's name in front from
// slot 0. Player 1 also posts the named line to his own message log.
void chat_step(bool named, int slot);
// The chat line's repeat window, counted down once per drawn frame (before
// the status bar): when it runs out, the last character may be typed again.
void chat_repeat_step();

// Whether one of players 1..last has reached the frag limit; with
// `active_only` only the slots taking part count.
bool frag_limit_reached(int last, bool active_only);

// How a frame leaves its game.
struct MatchEnd {
  int leaver = 0;              // Esc is released and the peers get this slot's leave; 0: no peers
  bool leave_play = false;     // network play ends and the menu is raised at once (no page flip)
  bool stop_replay = true;     // a replay that plays or records stops
  bool results = true;         // through the results screen
  const char* back = nullptr;  // the screen to return to; null: the one the game was started from
};
// The map surface goes black and the game mode becomes the menu, as `end` says.
void end_match(const MatchEnd& end);
// The results screen, with the way back to the screen the game was started from.
void show_results();

// A dead player pressing fire is placed at a random spawn point, his fire
// taken; hold_out_of_play keeps him out until his respawn request is served.
void place_at_random_spawn(int p);
void hold_out_of_play(int p);
// Where the map allows it, every dead player 1..8 holding fire is placed at
// a random spawn point and comes back through this frame's respawn request.
void respawn_on_fire();

// The bots of the local modes, slots first..first+num_bots-1 within 1..8:
// named "AIVK 1" on from the first, taking part, each thinking and moving.
void bots_step(int first);

// Ammunition above the caps is cut, for players 1..last.
void cap_ammo(int last);

// Player p's shot sound, when his shot set one; his cool-down counts down.
void shot_sound(int p);
void count_down_cooldown(int p);
// Shot sounds of the living players 1..8, then every cool-down 1..10 counts down.
void shot_sounds_and_cooldowns();

// While a replay records, this frame goes into it, packed for `recipient`
// with every player's movement.
void record_replay_frame(int recipient);

// Blood where no damage code made it (a replay, a network client): for each
// player whose pain or death sound is flagged for `listener`, 40 drops, and
// with `gibs` a burst of gibs first for a death.
void event_blood(int listener, bool gibs);
