#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace {

// A sound card the kernel's ALSA layer offers (its PCM devices).
bool has_alsa_card() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
    if (e.path().filename().string().rfind("pcmC", 0) == 0) return true;
  return false;
}

// SDL's ALSA driver starts without a card, fails to open, and then its
// device-watching thread takes up to 100 ms to stop. Without a card it is
// left out of the drivers SDL tries (a driver named in SDL_AUDIODRIVER
// stands); false when no driver is left to try.
bool choose_audio_drivers() {
  if (SDL_GetHint(SDL_HINT_AUDIODRIVER) || has_alsa_card()) return true;
  std::string list;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string_view name = SDL_GetAudioDriver(i);
    if (name == "alsa" || name == "disk" || name == "dummy") continue;  // the last two never play
    if (!list.empty()) list += ',';
    list += name;
  }
  if (list.empty()) return false;
  SDL_SetHint(SDL_HINT_AUDIODRIVER, list.c_str());
  return true;
}

// Headroom: the channels are mixed in floats at an eighth of their level, so
// their sum never reaches full scale inside the mixer; after the mix a peak
// limiter brings the level back and holds busy moments (six sparks at once,
// a fight) under -1 dBFS. A single sound passes at its own level, untouched.
constexpr float MIX_HEADROOM = 8;
constexpr float MIX_CEILING = 0.891f;          // -1 dBFS
constexpr double LIMIT_RELEASE_SECONDS = 0.1;  // how fast the level comes back

struct Limiter {
  int channels = 0;   // of the output; 0: no headroom (not float output)
  float release = 0;  // the peak's fall per sample frame
  float peak = 0;     // of the recent mix, after the make-up gain
};

// The post-mix step, on the audio thread (its state is touched nowhere else
// while it is set).
void SDLCALL limit_mix(void* state, Uint8* stream, int len) {
  Limiter& l = *static_cast<Limiter*>(state);
  float* s = reinterpret_cast<float*>(stream);
  const int n = l.channels;
  for (int f = 0, frames = len / static_cast<int>(sizeof(float)) / n; f < frames; ++f, s += n) {
    float peak = 0;
    for (int c = 0; c < n; ++c) peak = std::max(peak, std::fabs(s[c]) * MIX_HEADROOM);
    l.peak = std::max(peak, l.peak * l.release);
    const float gain = MIX_HEADROOM * (l.peak > MIX_CEILING ? MIX_CEILING / l.peak : 1.0f);
    for (int c = 0; c < n; ++c) s[c] *= gain;
  }
}

struct AudioBackend {
  bool headless = false;
  bool headless_chosen = false;  // by a test call; otherwise from the environment
  bool running = false;
  int channels = 0;
  int next_handle = 1;
  int next_channel = 0;               // headless: the channel handed out next
  std::map<int, Mix_Chunk*> samples;  // the headless backend keeps null chunks
  std::vector<AudioCall> calls;
  Limiter limiter;
};

AudioBackend& backend() {
  static AudioBackend b;
  if (!b.headless_chosen) {
    const char* env = std::getenv("SHOOTER_HEADLESS");
    b.headless = env && std::strcmp(env, "1") == 0;
    b.headless_chosen = true;
  }
  return b;
}

void record(AudioCall call) {
  auto& b = backend();
  if (b.headless) b.calls.push_back(std::move(call));
}

// A WAV file starts "RIFF" ... "WAVE"; the headless backend checks only that.
bool looks_like_wav(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char head[12] = {};
  size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

bool valid_channel(int channel) { return channel >= 0 && channel < backend().channels; }

// On float output of the mixer the limiter runs after every mix.
void start_limiter(int rate) {
  Limiter& l = backend().limiter;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  l = Limiter{};
  if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_F32SYS || channels < 1) return;
  l.channels = channels;
  l.release = static_cast<float>(std::exp(-1.0 / (LIMIT_RELEASE_SECONDS * (frequency > 0 ? frequency : rate))));
  Mix_SetPostMix(limit_mix, &l);
}

// A loaded sample at the level it is mixed at (the limiter gives it back).
void leave_headroom(Mix_Chunk* chunk) {
  if (backend().limiter.channels == 0) return;
  float* s = reinterpret_cast<float*>(chunk->abuf);
  for (Uint32 i = 0; i < chunk->alen / sizeof(float); ++i) s[i] /= MIX_HEADROOM;
}

}  // namespace

void audio_use_headless(bool on) {
  auto& b = backend();
  if (b.running) audio_shutdown();
  b.headless = on;
  b.headless_chosen = true;
}

bool audio_is_headless() { return backend().headless; }

AudioStart audio_init(int rate, int channels) {
  auto& b = backend();
  record({AudioCall::init, "", rate, channels});
  if (b.running) audio_shutdown();
  if (b.headless) {
    b.running = true;
    b.channels = channels;
    b.next_channel = 0;
    return AudioStart::ok;
  }
  if (!choose_audio_drivers()) {
    std::fprintf(stderr, "sound: no audio device; running silent\n");
    return AudioStart::unavailable;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "sound: no audio device (%s); running silent\n", SDL_GetError());
    return AudioStart::unavailable;
  }
  if (Mix_OpenAudio(rate, AUDIO_F32SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "sound: cannot open the audio device (%s); running silent\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return AudioStart::unavailable;
  }
  if (Mix_AllocateChannels(channels) != channels) {
    std::fprintf(stderr, "sound: cannot allocate %d channels (%s)\n", channels, Mix_GetError());
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return AudioStart::failed;
  }
  start_limiter(rate);
  b.running = true;
  b.channels = channels;
  return AudioStart::ok;
}

void audio_shutdown() {
  auto& b = backend();
  record({AudioCall::shutdown, "", 0, 0});
  for (auto& [handle, chunk] : b.samples)
    if (chunk) Mix_FreeChunk(chunk);
  b.samples.clear();
  if (b.running && !b.headless) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  b.running = false;
  b.channels = 0;
}

int audio_load_sample(const std::string& path) {
  auto& b = backend();
  int handle = 0;
  if (b.running) {
    if (b.headless) {
      if (looks_like_wav(path)) {
        handle = b.next_handle++;
        b.samples[handle] = nullptr;
      }
    } else if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) {
      leave_headroom(chunk);
      handle = b.next_handle++;
      b.samples[handle] = chunk;
    } else {
      std::fprintf(stderr, "sound: cannot load %s (%s)\n", path.c_str(), Mix_GetError());
    }
  }
  record({AudioCall::load, path, handle, 0});
  return handle;
}

void audio_free_sample(int handle) {
  auto& b = backend();
  record({AudioCall::free, "", handle, 0});
  auto it = b.samples.find(handle);
  if (it == b.samples.end()) return;
  if (it->second) Mix_FreeChunk(it->second);
  b.samples.erase(it);
}

int audio_play(int handle) {
  auto& b = backend();
  int channel = -1;
  auto it = b.samples.find(handle);
  if (b.running && it != b.samples.end()) {
    if (b.headless) {
      channel = b.next_channel;
      b.next_channel = (b.next_channel + 1) % b.channels;
    } else {
      channel = Mix_PlayChannel(-1, it->second, 0);
    }
  }
  record({AudioCall::play, "", handle, channel});
  return channel;
}

bool audio_set_volume(int channel, int volume) {
  record({AudioCall::volume, "", channel, volume});
  if (!valid_channel(channel)) return false;
  if (volume < 0) volume = 0;
  if (volume > 255) volume = 255;
  if (!backend().headless) Mix_Volume(channel, volume * MIX_MAX_VOLUME / 255);
  return true;
}

bool audio_set_pan(int channel, int pan) {
  record({AudioCall::pan, "", channel, pan});
  if (!valid_channel(channel)) return false;
  if (pan < 0) pan = 0;
  if (pan > 255) pan = 255;
  if (!backend().headless) {
    // Centre plays both sides at full level; a side fades only past the centre.
    int right = pan * 2 > 255 ? 255 : pan * 2;
    int left = (255 - pan) * 2 > 255 ? 255 : (255 - pan) * 2;
    Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
  }
  return true;
}

bool audio_set_surround(int channel, bool on) {
  record({AudioCall::surround, "", channel, on ? 1 : 0});
  return valid_channel(channel);
}

int audio_loaded_samples() { return static_cast<int>(backend().samples.size()); }

const std::vector<AudioCall>& audio_recorded_calls() { return backend().calls; }
void audio_clear_recorded_calls() { backend().calls.clear(); }
