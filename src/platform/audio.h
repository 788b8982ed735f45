#pragma once
// The sample player: a small backend that the sound code drives. Two
// backends: SDL2_mixer, and a headless one that records every call (picked by
// SHOOTER_HEADLESS=1 or audio_use_headless()). The SDL mix has headroom: a
// limiter after it keeps many sounds at once below full scale, while a
// single sound plays at its own level.
#include <string>
#include <vector>

constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_CHANNELS = 64;

enum class AudioStart {
  ok,           // running
  unavailable,  // no sound device on this machine: the game runs silent
  failed,       // the device is there but would not start
};

// Starts output at `rate` Hz with `channels` mixing channels.
AudioStart audio_init(int rate, int channels);
// Stops output and frees every sample still loaded.
void audio_shutdown();
// Loads a WAV file whole; a handle above 0, or 0 when it does not load.
int audio_load_sample(const std::string& path);
void audio_free_sample(int handle);
// Starts a sample once on a free channel; the channel, or -1.
int audio_play(int handle);
// Channel volume 0..255 and pan 0 (left) .. 255 (right); false on a bad channel.
bool audio_set_volume(int channel, int volume);
bool audio_set_pan(int channel, int pan);
bool audio_set_surround(int channel, bool on);
// Samples currently loaded (both backends).
int audio_loaded_samples();

// -- the headless backend
void audio_use_headless(bool on);
bool audio_is_headless();

struct AudioCall {
  enum Kind { init, shutdown, load, free, play, volume, pan, surround } kind;
  std::string path;  // load: the file
  int a = 0;         // init: rate; load/free/play: handle; volume/pan/surround: channel
  int b = 0;         // init: channels; play: channel; volume/pan: value; surround: on
};
const std::vector<AudioCall>& audio_recorded_calls();
void audio_clear_recorded_calls();
