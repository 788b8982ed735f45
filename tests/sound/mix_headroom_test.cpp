// Many sounds at once through the real audio layer, as SDL's disk audio
// driver writes the mix out: it never reaches full scale, while a single
// shot keeps its level.
#include <gtest/gtest.h>

#include <SDL_mixer.h>  // the format the driver writes

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bot_match.h"
#include "modes/single_frame.h"
#include "platform/audio.h"
#include "render/effects.h"
#include "sound/sound.h"
#include "world/state.h"

namespace {

namespace fs = std::filesystem;

constexpr double FULL_SCALE = 32767.0 / 32768;       // the loudest 16-bit sample
constexpr int FRAME_SOUND = AUDIO_RATE * 22 / 1000;  // sample frames of one game frame

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Peak of a shipped 16-bit mono sample, as a fraction of full scale.
double wav_peak(const std::string& name) {
  const std::vector<uint8_t> b = read_bytes(std::string(GAME_DIR) + "/sound/" + name + ".wav");
  double peak = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t len = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | uint32_t(b[at + 7]) << 24;
    if (std::string(b.begin() + at, b.begin() + at + 4) == "data")
      for (size_t i = at + 8; i + 1 < at + 8 + len && i + 1 < b.size(); i += 2)
        peak = std::max(peak, std::fabs(static_cast<int16_t>(b[i] | b[i + 1] << 8) / 32768.0));
    at += 8 + len + (len & 1);
  }
  return peak;
}

double decibels(double ratio) { return 20 * std::log10(ratio); }

// The real sample player with every shipped sound, on the disk driver.
class DiskMix : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (fs::temp_directory_path() / ("disk_mix_" + std::to_string(::getpid()) + ".raw")).string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);  // ms between buffers: fast, and one buffer per game frame
    audio_use_headless(false);
    init_sound_from(std::string(GAME_DIR) + "/sound");
    if (!sound.sound_running) GTEST_SKIP() << "the disk audio driver did not start";
    int rate = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format_, &channels_), 1);
    ASSERT_TRUE(format_ == AUDIO_S16SYS || format_ == AUDIO_F32SYS) << format_;
    world = WorldState{};
  }
  void TearDown() override {
    free_sound();
    audio_use_headless(true);
    unsetenv("SDL_AUDIODRIVER");
    fs::remove(file_);
  }

  int frame_bytes() const { return channels_ * (format_ == AUDIO_F32SYS ? 4 : 2); }
  // Sample frames the driver has written so far.
  long written() const {
    std::error_code ec;
    const auto size = fs::file_size(file_, ec);
    return ec ? 0 : static_cast<long>(size / frame_bytes());
  }
  // Lets the driver write one game frame of sound more.
  void next_frame() {
    const long from = written();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (written() < from + FRAME_SOUND && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Everything written (after the output stopped), as fractions of full scale.
  std::vector<double> output() {
    free_sound();
    const std::vector<uint8_t> b = read_bytes(file_);
    std::vector<double> out;
    if (format_ == AUDIO_F32SYS) {
      for (size_t i = 0; i + 4 <= b.size(); i += 4) {
        float v;
        std::memcpy(&v, &b[i], 4);
        out.push_back(v);
      }
    } else {
      for (size_t i = 0; i + 2 <= b.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, &b[i], 2);
        out.push_back(v / 32768.0);
      }
    }
    return out;
  }
  // Peak of sample frames [from, to) of the output.
  double peak(const std::vector<double>& out, long from, long to) const {
    double p = 0;
    for (long i = from * channels_; i < to * channels_ && i < static_cast<long>(out.size()); ++i)
      p = std::max(p, std::fabs(out[i]));
    return p;
  }

  std::string file_;
  Uint16 format_ = 0;
  int channels_ = 0;
};

TEST_F(DiskMix, SixSparksAtOnceStayBelowFullScaleWhileOneShotKeepsItsLevel) {
  world.view_player = 1;
  world.players[1].x = 300;
  world.players[1].y = 200;
  for (int f = 0; f < 3; ++f) next_frame();
  const long shot = written();
  play_sound("w7", 0, 0);  // a rocket shot at the listener: volume 200 of 255, centre
  for (int f = 0; f < 40; ++f) next_frame();
  const long sparks = written();
  play_effect(3, 90, 300, 200, 0);
  for (int f = 0; f < 40; ++f) next_frame();
  const long end = written();
  const std::vector<double> out = output();

  // As the mixer played it before: the sample at the channel volume of 200.
  const double unmixed = wav_peak("w7") * (200 * MIX_MAX_VOLUME / 255) / MIX_MAX_VOLUME;
  const double one_shot = peak(out, shot, sparks);
  EXPECT_LT(std::fabs(decibels(one_shot / unmixed)), 3.0) << one_shot << " against " << unmixed;
  const double burst = peak(out, sparks, end);
  EXPECT_LT(burst, FULL_SCALE);
  EXPECT_GT(burst, one_shot);  // six at once are louder than one, not squashed
}

// Every sound the game started in one frame: the sample and its channel's volume and pan.
struct Play {
  std::string name;
  int volume, pan;
};
using FightFrame = std::vector<Play>;

// A bots-only fight on the small arena, played with the recording sample player.
std::vector<FightFrame> record_fight(int frames) {
  audio_use_headless(true);
  init_sound_from(std::string(GAME_DIR) + "/sound");
  std::vector<FightFrame> fight;
  {
    BotMatch match("arena.yvm");
    if (!match.begin(21, 7)) return fight;
    for (int f = 0; f < frames; ++f) {
      audio_clear_recorded_calls();
      timer_run();
      FightFrame frame;
      int channel = -1;
      for (const AudioCall& c : audio_recorded_calls()) {
        if (c.kind == AudioCall::play) {
          channel = c.b;
          for (int i = 1; i <= sound.sound_count; ++i)
            if (sound.sound_samples[i] == c.a) frame.push_back({sound.sound_names[i], 0, 127});
        } else if (!frame.empty() && c.a == channel && c.kind == AudioCall::volume) {
          frame.back().volume = c.b;
        } else if (!frame.empty() && c.a == channel && c.kind == AudioCall::pan) {
          frame.back().pan = c.b;
        }
      }
      fight.push_back(frame);
    }
  }
  free_sound();
  audio_clear_recorded_calls();
  return fight;
}

TEST_F(DiskMix, ABusyFightStaysBelowFullScale) {
  free_sound();
  const std::vector<FightFrame> fight = record_fight(3000);
  ASSERT_EQ(fight.size(), 3000u);
  // Its busiest ten seconds.
  constexpr int WINDOW = 450;
  size_t best = 0, best_plays = 0;
  for (size_t from = 0; from + WINDOW <= fight.size(); ++from) {
    size_t plays = 0;
    for (size_t f = from; f < from + WINDOW; ++f) plays += fight[f].size();
    if (plays > best_plays) best = from, best_plays = plays;
  }
  EXPECT_GT(best_plays, 50u);

  audio_use_headless(false);
  init_sound_from(std::string(GAME_DIR) + "/sound");
  ASSERT_TRUE(sound.sound_running);
  for (size_t f = best; f < best + WINDOW; ++f) {
    for (const Play& p : fight[f])
      for (int i = 1; i <= sound.sound_count; ++i)
        if (sound.sound_names[i] == p.name) {
          const int channel = audio_play(sound.sound_samples[i]);
          audio_set_volume(channel, p.volume);
          audio_set_pan(channel, p.pan);
        }
    next_frame();
  }
  for (int f = 0; f < 40; ++f) next_frame();
  const std::vector<double> out = output();
  long full = 0;
  for (double v : out) full += std::fabs(v) >= FULL_SCALE;
  EXPECT_EQ(full, 0) << "of " << out.size() << " samples";
}

}  // namespace
