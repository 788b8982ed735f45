#pragma once
// World-half steps that several mode frames run alike.

// The quit key: the window closes after this frame, and the rest of the
// frame still runs (the shutdown must not free the sound under it).
void quit_key_step();
// Where the map allows it, every dead player 1..8 holding fire is placed at
// a random spawn point and comes back through this frame's respawn request.
void respawn_on_fire();
// What the rules raised in the world step just run (world.outbox): played,
// shown and sent in the order they were raised, then emptied.
void drain_world_outbox();
// Shot sounds of the living players 1..8, then every cool-down 1..10 counts down.
void shot_sounds_and_cooldowns();
