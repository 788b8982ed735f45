// The SDL2_mixer backend on SDL's dummy audio driver: the real load, play,
// volume, pan and free path with one of the game's own samples.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio.h"

namespace {

TEST(SdlAudioBackend, PlaysAGameSampleOnTheDummyDriver) {
  const std::string sample = std::string(GAME_DIR) + "/sound/w82.wav";
  if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no " << sample;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  audio_use_headless(false);
  AudioStart start = audio_init(AUDIO_RATE, AUDIO_CHANNELS);
  if (start != AudioStart::ok) {
    audio_use_headless(true);
    GTEST_SKIP() << "the dummy audio driver did not start";
  }
  int handle = audio_load_sample(sample);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(audio_load_sample(std::string(GAME_DIR) + "/graph.dat"), 0);  // not a WAV
  int channel = audio_play(handle);
  ASSERT_GE(channel, 0);
  ASSERT_LT(channel, AUDIO_CHANNELS);
  EXPECT_TRUE(audio_set_volume(channel, 200));
  EXPECT_TRUE(audio_set_pan(channel, 39));
  EXPECT_TRUE(audio_set_surround(channel, false));
  EXPECT_FALSE(audio_set_volume(-1, 200));
  EXPECT_EQ(audio_play(handle + 100), -1);  // no such sample
  audio_free_sample(handle);
  EXPECT_EQ(audio_loaded_samples(), 0);
  audio_shutdown();
  audio_use_headless(true);
}

}  // namespace
