#pragma once
// Named samples played once with a volume and pan for the listener
// (`view_player`). Samples come from the "sound" folder under the current
// directory, one per ".wav" file, named by the file name up to its first ".".
#include <cstddef>
#include <string>

constexpr int MAX_SOUNDS = 100;
// Far above the game's longest sample (about 120 KB); a larger file is left out unread.
constexpr size_t MAX_SOUND_FILE_BYTES = 16 << 20;

struct SoundState {
  int sound_samples[MAX_SOUNDS + 1] = {};  // backend handles, slots 1..sound_count
  std::string sound_names[MAX_SOUNDS + 1];
  int sound_count = 0;
  bool sound_running = false;  // false: the game runs silent
};

extern SoundState sound;

// Starts the sample player and loads every sample of "sound/". A sample that
// does not load is left out with a notice naming it. False when a device is
// there but will not start: the caller then runs the window's close steps.
bool init_sound();
// The same from another folder (tests).
bool init_sound_from(const std::string& folder);
// Frees every loaded sample and stops the sample player.
void free_sound();
// Plays `name` once; offsets 0, 0 are full volume in the centre.
void play_sound(const std::string& name, int volume_offset, int pan_offset);
// Plays `name` with the player's volume 0..255 and pan 0..255 given directly.
void play_sound_plain(const std::string& name, int volume, int pan);
// Pan offset of a source at source_x for a listener at listener_x.
int sound_pan_from_dx(double listener_x, double source_x);
// Volume offset of a source dx, dy away from the listener.
int sound_volume_from_distance(double dx, double dy);
// play_sound at a world point, attenuated and panned for `view_player`.
void play_sound_at(const std::string& name, double x, double y);
// Plays the sounds the rules raised (world.outbox), in order, and empties them.
void play_world_sounds();
// Channel volume and pan that play_sound gives for its offsets.
int sound_channel_volume(int volume_offset);
int sound_channel_pan(int pan_offset);
