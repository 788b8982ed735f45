/*
 * Drives sample loading, name lookup and the volume and pan arithmetic through the headless
 * backend, which records audio calls that the tests read back. Each test fills its own temporary
 * folder with tiny WAV files, loads it with init_sound_from and then plays sounds by name. The
 * sample table, the world state and the call record are globals shared by the tests, so the
 * fixture resets them around each one. Loading has to come before playing, and the record is
 * cleared in between so that it holds only what the test itself caused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/errors.h"
#include "sound/sound.h"
#include "world/state.h"

namespace fs = std::filesystem;

namespace {

// The fatal assertion leaves only this helper, so a caller carries on after a failed open and the
// test is still marked as failed.
void write_file(const fs::path& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The smallest file the headless backend accepts as a WAV.
const std::string kWav = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_use_headless(true);
    folder_ =
        fs::temp_directory_path() / ("sound_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an interrupted run would be loaded too and upset the sample counts.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    world = WorldState{};
  }
  void TearDown() override {
    free_sound();
    fs::remove_all(folder_);
    // Cleared last, because free_sound records a free call for each sample it releases.
    audio_clear_recorded_calls();
  }
  // Leaves the samples loaded but the record empty. A test that wants to see the calls of the
  // loading itself must call init_sound_from again.
  void start(const std::vector<std::string>& files) {
    for (const auto& f : files) write_file(folder_ / f, kWav);
    init_sound_from(folder_.string());
    audio_clear_recorded_calls();
  }
  // The (volume, pan) of every play so far.
  static std::vector<std::pair<int, int>> plays() {
    // A play opens an entry at (-1, -1), and the volume and pan calls after it fill the newest
    // entry. Channels are not compared, so this relies on each play being given its settings
    // before the next play starts. A -1 left in the result means the setting was never made.
    std::vector<std::pair<int, int>> out;
    for (const AudioCall& c : audio_recorded_calls()) {
      if (c.kind == AudioCall::play) out.push_back({-1, -1});
      if (c.kind == AudioCall::volume && !out.empty()) out.back().first = c.b;
      if (c.kind == AudioCall::pan && !out.empty()) out.back().second = c.b;
    }
    return out;
  }
  fs::path folder_;
};

TEST_F(SoundTest, StartsAt44100HzWith64Channels) {
  start({"w82.wav"});
  // The first load's init call was wiped by start, so a second load is needed to have one in the
  // record.
  init_sound_from(folder_.string());
  const auto& calls = audio_recorded_calls();
  ASSERT_FALSE(calls.empty());
  bool found = false;
  for (const auto& c : calls)
    if (c.kind == AudioCall::init) found = c.a == 44100 && c.b == 64;
  EXPECT_TRUE(found);
}

// The expected volumes fit (4000 + vo) / 20 held within 0 to 230: -7 gives 3993 / 20 = 199, and
// 2000 gives 300, cut to 230. The pans fit 127 + po / 45 with the division cut toward zero: 4000 /
// 45 = 88 gives 215, while -44 / 45 = 0 leaves 127, where rounding down would give 126.
TEST_F(SoundTest, VolumeAndPanOfTheOffsets) {
  start({"w82.wav"});
  struct Case {
    int vo, po, volume, pan;
  } cases[] = {
      {0, 0, 200, 127},              // at the listener
      {-100, 0, 195, 127},           // two players on one machine
      {-7, 0, 199, 127},             // 101 px away
      {-4200, 0, 0, 127},            // 700 px away: silent, the channel still starts
      {2000, 0, 230, 127},           // never above 230
      {0, 200, 200, 131},            // 10 px to the right
      {0, -4000, 200, 39},           // far left
      {0, 4000, 200, 215},           // far right
      {0, -44, 200, 127},            // truncation toward zero
      {-2147483647 - 1, 0, 0, 127},  // no overflow on any offset
  };
  for (const Case& c : cases) {
    audio_clear_recorded_calls();
    play_sound("w82", c.vo, c.po);
    auto p = plays();
    ASSERT_EQ(p.size(), 1u) << c.vo << " " << c.po;
    EXPECT_EQ(p[0].first, c.volume) << c.vo;
    EXPECT_EQ(p[0].second, c.pan) << c.po;
  }
}

// The volume offset is -7 for each pixel beyond 100, so 700 px gives 600 * -7 = -4200, and far
// points stop at -100000. The point (60, 80) is exactly 100 px away and still costs nothing.
TEST_F(SoundTest, DistanceAndPanOffsets) {
  struct Case {
    double dx, dy;
    int volume;
  } volumes[] = {
      {0, 0, 0},     {99.4, 0, 0}, {100, 0, 0},     {101, 0, -7},
      {0, -101, -7}, {60, 80, 0},  {700, 0, -4200}, {1e12, 1e12, -100000},  // far points: no overflow
  };
  for (const auto& c : volumes) EXPECT_EQ(sound_volume_from_distance(c.dx, c.dy), c.volume) << c.dx;
  // The pan offset is 20 per pixel, held within -4000 and 4000, so it stops growing at 200 px. The
  // pair 0.5 and 1.5 gives 40, not 20, which fits rounding each coordinate to the nearest even
  // number first: 0 and 2.
  struct Pan {
    double lx, sx;
    int pan;
  } pans[] = {
      {100, 110, 200},  {100, 90, -200}, {0, 200, 4000},      {0, 201, 4000},       {0, 199, 3980},
      {300, 50, -4000}, {0.5, 1.5, 40},  {-1e15, 1e15, 4000}, {1e15, -1e15, -4000},
  };
  for (const auto& c : pans) EXPECT_EQ(sound_pan_from_dx(c.lx, c.sx), c.pan) << c.lx << " " << c.sx;
}

// The second sound is 100 px past the free range, so its offset is -700 and its volume 3300 / 20 =
// 165. Player 2 is the viewer here; measured from a player at the origin, both sounds would be
// silent.
TEST_F(SoundTest, AttenuatedForTheViewPlayer) {
  start({"bum.wav"});
  world.view_player = 2;
  world.players[2].x = 1000;
  world.players[2].y = 500;
  play_sound_at("bum", 1010, 500);        // 10 px right, within 100 px
  play_sound_at("bum", 1000, 500 + 200);  // 200 px below
  auto p = plays();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0], std::make_pair(200, 131));
  EXPECT_EQ(p[1], std::make_pair((4000 - 700) / 20, 127));
}

TEST_F(SoundTest, NamesAndLookup) {
  // Needs a file system that tells case apart, or w82.wav and W82.wav would be one file and the
  // count 4.
  start({"w82.wav", "ttop.WAV", "dup.b.wav", "dup.a.wav", "notes.txt", "W82.wav"});
  // Names end at the first "."; case counts; other files are not samples.
  EXPECT_EQ(sound.sound_count, 5);
  play_sound("missing", 0, 0);
  play_sound("w82", 0, 0);
  play_sound("ttop", 0, 0);
  play_sound("W82", 0, 0);
  EXPECT_EQ(plays().size(), 3u);
  // Two files named "dup": the first one found plays.
  int first_dup = 0;
  // Counting down lets the lowest index win. The folder's listing order is not fixed, so the
  // expected sample is taken from the table and not from a file name.
  for (int i = sound.sound_count; i >= 1; --i)
    if (sound.sound_names[i] == "dup") first_dup = sound.sound_samples[i];
  audio_clear_recorded_calls();
  play_sound("dup", 0, 0);
  ASSERT_FALSE(audio_recorded_calls().empty());
  EXPECT_EQ(audio_recorded_calls()[0].a, first_dup);
}

TEST_F(SoundTest, PlainPlayUsesTheGivenVolumeAndPan) {
  start({"w2.wav"});
  play_sound_plain("w2", 77, 12);
  auto p = plays();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0], std::make_pair(77, 12));
}

// The loaded count must match the table as well, which shows that the surplus files leave no
// sample loaded.
TEST_F(SoundTest, MoreFilesThanTheTableHoldsStopAtItsCapacity) {
  std::vector<std::string> files;
  for (int i = 0; i < 130; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "s%d.wav", 1000 + i);
    files.push_back(name);
  }
  start(files);
  EXPECT_EQ(sound.sound_count, MAX_SOUNDS);
  EXPECT_EQ(audio_loaded_samples(), MAX_SOUNDS);
}

TEST_F(SoundTest, FreeSoundFreesEverySample) {
  start({"a.wav", "b.wav", "c.wav", "d.wav"});
  EXPECT_EQ(audio_loaded_samples(), 4);
  // The fixture frees again at the end of the test, so a second call with nothing loaded has to be
  // harmless.
  free_sound();
  EXPECT_EQ(audio_loaded_samples(), 0);
  int frees = 0;
  for (const auto& c : audio_recorded_calls()) frees += c.kind == AudioCall::free;
  EXPECT_EQ(frees, 4);
  play_sound("a", 0, 0);
  EXPECT_TRUE(plays().empty());
}

TEST_F(SoundTest, MissingFolderAndBrokenSample) {
  init_sound_from((folder_ / "nowhere").string());
  EXPECT_EQ(sound.sound_count, 0);
  play_sound("w82", 0, 0);  // nothing loaded: nothing plays, nothing fails
  EXPECT_TRUE(plays().empty());

  // A file that is no sound is left out with a notice; the others play.
  write_file(folder_ / "bad.wav", "not a wave");
  write_file(folder_ / "good.wav", kWav);
  write_file(folder_ / "zgood.wav", kWav);
  // Earlier errors are dropped so that the notice checked below comes from this load.
  reset_errors();
  init_sound_from(folder_.string());
  EXPECT_TRUE(sound.sound_running);
  EXPECT_EQ(sound.sound_count, 2);
  EXPECT_EQ(audio_loaded_samples(), 2);
  EXPECT_NE(error_notice().find("bad.wav"), std::string::npos) << error_notice();
  audio_clear_recorded_calls();
  play_sound("good", 0, 0);
  play_sound("zgood", 0, 0);
  play_sound("bad", 0, 0);
  EXPECT_EQ(plays().size(), 2u);
}

}  // namespace
