#pragma once
// Explosions of rockets and grenades. A projectile that explodes only queues
// an effect (kind 10 or 11); the effect player of each machine turns it into
// a record with `add_explosion`, and the drawing pass advances every record
// with `explosion_step`, whose first frame runs the splash.

constexpr int MAX_EXPLOSIONS = 100;

struct TExplosion {
  int owner = 0;  // the player whose projectile exploded; the splash is his
  int x = 0, y = 0;
  int frame = 0;  // 0 free; 1 created, splash due; then counted up
  int kind = 0;   // 1 on a floor, 2 any other
  int shown = 0;  // the frame this drawing pass shows (0 none), set by advance_drawn_frame
};

// New explosion in the lowest free slot, or slot 100 when none is free.
// Returns the slot.
int add_explosion(int kind, int owner, int x, int y);

// The splash of explosion e: sound, damage (on the machine that owns the
// world) and the throw of this machine's own player.
void explosion_splash(int e);
// The sheep-mode copy: player 1 only, unscaled damage, a softer vertical falloff.
void explosion_splash_sheep(int e);
// The duel copy: only this machine's own player, who takes the damage on
// every machine (each peer damages its own player).
void explosion_splash_duel(int e);

using ExplosionSplash = void (*)(int e);

// One drawn frame of explosion e, for EVERY slot whether on screen or not:
// runs the splash when the record is on frame 1, counts the frame up and
// returns the frame to draw (0 for a free slot). The slot is freed once its
// last frame (19 for kind 1, 17 for kind 2) has been returned.
int explosion_step(int e, ExplosionSplash splash);

// Frees every explosion slot (a new round).
void clear_explosions();
