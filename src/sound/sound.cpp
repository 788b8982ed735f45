/*
 * Loads a folder of samples into a table and plays them by name. Positions become volume and pan
 * offsets, which play_sound converts to channel values. World sounds wait in the outbox until
 * play_world_sounds empties it. Playing looks up the name first and does nothing when it is
 * unknown or has no handle, so callers need not check whether sound is running.
 */
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/audio.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "world/numerics.h"
#include "world/state.h"

SoundState sound;

namespace {

bool has_wav_extension(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".wav";
}

// The ".wav" files of a folder, sorted by name so that every machine loads
// them in one order.
std::vector<std::string> wav_files(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // A missing or unreadable folder sets the error code and ends the loop, giving an empty list
  // instead of an exception.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string file = it->path().filename().string();
    if (has_wav_extension(file) && !it->is_directory(ec)) files.push_back(file);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Slot 0 is never filled, so 0 can mean "not found". With duplicate names the lowest slot wins.
int find_sample(const std::string& name) {
  for (int i = 1; i <= sound.sound_count; ++i)
    if (sound.sound_names[i] == name) return i;
  return 0;
}

}  // namespace

bool init_sound() { return init_sound_from("sound"); }

bool init_sound_from(const std::string& folder) {
  // This forgets old handles without freeing them, so free_sound must run before a second start.
  sound = SoundState{};
  AudioStart start = audio_init(AUDIO_RATE, AUDIO_CHANNELS);
  if (start == AudioStart::unavailable) return true;  // no device: silent, like a missing library
  bool failed = start == AudioStart::failed;
  sound.sound_running = !failed;
  // Paths are built from the folder name; the current directory never changes.
  for (const std::string& file : wav_files(folder)) {
    if (sound.sound_count == MAX_SOUNDS) break;  // the table holds 100
    const std::string path = folder + "/" + file;
    int handle = 0;
    // After a failed start the names are still listed, with handle 0, which the play functions
    // skip.
    if (!failed) {
      // A file that will not load is left out and named; every other sound plays.
      std::string error;
      handle = file_within_cap(path, MAX_SOUND_FILE_BYTES, &error) ? audio_load_sample(path) : 0;
      if (handle == 0) {
        report_error("sound " + (error.empty() ? path + ": not a sound the game can play" : error) + "; left out");
        // Skipping before the count goes up keeps the slots free of gaps.
        continue;
      }
    }
    ++sound.sound_count;
    sound.sound_samples[sound.sound_count] = handle;
    sound.sound_names[sound.sound_count] = file.substr(0, file.find('.'));
  }
  return !failed;
}

// Names and count stay, but the zeroed handles make later play calls return early.
void free_sound() {
  // Every sample is freed (not only the first two).
  for (int i = 1; i <= sound.sound_count; ++i) {
    if (sound.sound_samples[i] != 0) audio_free_sample(sound.sound_samples[i]);
    sound.sound_samples[i] = 0;
  }
  audio_shutdown();
  sound.sound_running = false;
}

// Offset 0 gives 4000 / 20 = 200, -4000 gives 0, and the cap of 230 is reached at 600. The sum is
// done in 64 bits so that an extreme offset cannot overflow.
int sound_channel_volume(int volume_offset) {
  return static_cast<int>(std::clamp((static_cast<int64_t>(volume_offset) + 4000) / 20, int64_t{0}, int64_t{230}));
}

// Offset 0 is the centre, 127; the limits of sound_pan_from_dx, -4000 and 4000, give 39 and 215.
int sound_channel_pan(int pan_offset) { return pan_offset / 45 + 127; }

void play_sound(const std::string& name, int volume_offset, int pan_offset) {
  int volume = sound_channel_volume(volume_offset);
  int pan = sound_channel_pan(pan_offset);
  int i = find_sample(name);
  if (i == 0 || sound.sound_samples[i] == 0) return;
  int channel = audio_play(sound.sound_samples[i]);
  audio_set_volume(channel, volume);
  audio_set_pan(channel, pan);
}

void play_sound_plain(const std::string& name, int volume, int pan) {
  int i = find_sample(name);
  if (i == 0 || sound.sound_samples[i] == 0) return;
  int channel = audio_play(sound.sound_samples[i]);
  // The channel is muted when the surround call returns false.
  if (!audio_set_surround(channel, false))
    audio_set_volume(channel, 0);
  else
    audio_set_volume(channel, volume);
  audio_set_pan(channel, pan);
}

// Distances are worked in double: far coordinates never overflow an int.
int sound_pan_from_dx(double listener_x, double source_x) {
  double d = std::nearbyint(source_x) - std::nearbyint(listener_x);
  if (d > 200) return 4000;
  if (d < -200) return -4000;
  return static_cast<int>(20 * d);
}

// Full volume holds within 100 px, then each pixel takes off 7: at 300 px the offset is -1400, a
// channel volume of 130.
int sound_volume_from_distance(double dx, double dy) {
  double a = std::fabs(std::nearbyint(dx)), b = std::fabs(std::nearbyint(dy));
  double d = std::nearbyint(std::sqrt(a * a + b * b));
  if (!(d >= 100)) return 0;  // also NaN
  // Beyond about 670 px the channel is silent anyway; the floor keeps it an int.
  return static_cast<int>(std::max(-7 * (d - 100), -100000.0));
}

void play_sound_at(const std::string& name, double x, double y) {
  const TPlayer& l = world.players[std::clamp(world.view_player, 0, MAX_PLAYER_SLOTS)];
  play_sound(name, sound_volume_from_distance(x - l.x, y - l.y), sound_pan_from_dx(l.x, x));
}

// Each sound carries its own listener position, so it is heard from there and not from wherever
// the viewed player is now.
void play_world_sounds() {
  TWorldOutbox& o = world.outbox;
  const int n = std::clamp(o.sound_count, 0, MAX_OUTBOX_SOUNDS);
  for (int i = 0; i < n; ++i) {
    const TWorldSound& s = o.sounds[i];
    switch (s.kind) {
      case SOUND_AT_POINT:
        play_sound(s.name, sound_volume_from_distance(s.x - s.listener_x, s.y - s.listener_y),
                   sound_pan_from_dx(s.listener_x, s.x));
        break;
      case SOUND_PAN_ONLY: play_sound(s.name, 0, sound_pan_from_dx(s.listener_x, s.x)); break;
      // A distance of 5 lies inside the full-volume radius, so this plays at offset 0 in the
      // centre.
      case SOUND_BESIDE: play_sound(s.name, sound_volume_from_distance(5, 0), 0); break;
    }
  }
  o.sound_count = 0;
}
