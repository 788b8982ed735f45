#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio.h"
#include "platform/files.h"

// Every sound the build makes loads through the real sample player (SDL's
// silent output driver stands in for a sound card).
TEST(ShippedSounds, EveryFileLoadsThroughTheSamplePlayer) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  audio_use_headless(false);
  ASSERT_EQ(audio_init(AUDIO_RATE, AUDIO_CHANNELS), AudioStart::ok);
  const std::string folder = std::string(GAME_DIR) + "/sound/";
  auto names = list_files(folder, "*.wav");
  ASSERT_GE(names.size(), 30u);
  for (const std::string& n : names) {
    int h = audio_load_sample(folder + n);
    EXPECT_GT(h, 0) << n;
    if (h > 0) audio_free_sample(h);
  }
  EXPECT_EQ(audio_loaded_samples(), 0);
  audio_shutdown();
  audio_use_headless(true);
}
