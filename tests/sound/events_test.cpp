/*
 * Marks player events, plays them through an audio backend that records calls, and checks which
 * samples were played, how loud and at what pan. The fixture writes small files for the four
 * sample names it needs and loads them; plays() then turns the recorded calls into one entry for
 * each play.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "render/frame.h"
#include "sound/sound.h"
#include "world/events.h"
#include "world/state.h"

namespace {

// Sound events of the frame, played through the recording backend.
class SoundEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_use_headless(true);
    folder_ = std::filesystem::temp_directory_path() / "sound_events_test";
    std::filesystem::create_directories(folder_);
    for (const char* name : {"wpick", "w7", "w51", "yvdead"})
      std::ofstream(folder_ / (std::string(name) + ".wav"), std::ios::binary)
          << std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
    init_sound_from(folder_.string());
    world = WorldState{};
    for (int p = 1; p <= 3; ++p) world.players[p].x = 1000;
    world.players[2].x = 1250;  // 250 px right of the listener
    // Emptied last, so that plays() sees just the calls the test causes and none from loading.
    audio_clear_recorded_calls();
  }
  void TearDown() override {
    free_sound();
    std::filesystem::remove_all(folder_);
  }
  // (sample name, volume, pan) of each play.
  std::vector<std::tuple<std::string, int, int>> plays() const {
    // A play call opens an entry with volume and pan at -1, and later volume or pan calls fill in
    // the newest entry, so each play has to be followed by its own settings.
    std::vector<std::tuple<std::string, int, int>> out;
    for (const AudioCall& c : audio_recorded_calls()) {
      if (c.kind == AudioCall::play) {
        std::string name;
        for (int i = 1; i <= sound.sound_count; ++i)
          if (sound.sound_samples[i] == c.a) name = sound.sound_names[i];
        out.emplace_back(name, -1, -1);
      }
      if (c.kind == AudioCall::volume && !out.empty()) std::get<1>(out.back()) = c.b;
      if (c.kind == AudioCall::pan && !out.empty()) std::get<2>(out.back()) = c.b;
    }
    return out;
  }
  std::filesystem::path folder_;
};

// The order comes from the subject and then the kind, not from the marking: the death marked last
// is played first. Player 2 is off to the right, so its sounds are fainter, 2950 / 20 = 147 in
// whole numbers, and panned from the middle 127 to 215.
TEST_F(SoundEventsTest, PlayedBySubjectAndKindThenCleared) {
  world.players[2].weapon = 7;
  world.players[3].weapon = 5;
  mark_player_event(2, EV_SHOT);
  mark_player_event(2, EV_WEAPON_PICKUP);
  mark_player_event(3, EV_SPIN_UP);
  mark_player_event(1, EV_DEATH);
  play_sound_events(false);
  using P = std::tuple<std::string, int, int>;
  std::vector<P> expected = {
      {"yvdead", 200, 127},                   // subject 1 first
      {"wpick", (4000 - 7 * 150) / 20, 215},  // then subject 2 in kind order
      {"w7", (4000 - 7 * 150) / 20, 215},
      {"w51", 200, 127},
  };
  EXPECT_EQ(plays(), expected);
  EXPECT_FALSE(world.player_event_flags[1][2][EV_SHOT]);
  EXPECT_TRUE(world.player_event_flags[2][2][EV_SHOT]);  // other listeners keep theirs
}

// Player 2 is still 250 away, yet is heard at 195 and in the middle. This one call clears the
// event for every listener, where a call with false leaves listener 2's flag set.
TEST_F(SoundEventsTest, TwoPlayersHearEverythingAtFixedOffsets) {
  mark_player_event(2, EV_WEAPON_PICKUP);
  play_sound_events(true);
  using P = std::tuple<std::string, int, int>;
  EXPECT_EQ(plays(), (std::vector<P>{{"wpick", 195, 127}}));
  for (int l = 1; l <= EVENT_LISTENERS; ++l) EXPECT_FALSE(world.player_event_flags[l][2][EV_WEAPON_PICKUP]);
}

}  // namespace
