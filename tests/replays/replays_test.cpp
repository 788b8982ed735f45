// Games recorded once and kept with their digests: each replay must play
// back frame for frame as it did when it was recorded, and each scripted
// game must play, and record, as it did then.
#include <gtest/gtest.h>

#include "digest.h"
#include "games.h"

namespace {

// The first frame that differs, with the record and field; empty when equal.
std::string compare_digests(const std::string& expected_text, const std::string& got_text) {
  std::vector<DigestFrame> expected, got;
  std::string error;
  if (!read_digest(expected_text, expected, &error)) return "the kept digest cannot be read: " + error;
  if (!read_digest(got_text, got, &error)) return "the new digest cannot be read: " + error;
  if (expected.empty()) return "the kept digest holds no frame";
  for (size_t i = 0; i < std::min(expected.size(), got.size()); ++i) {
    const std::string d = first_difference(expected[i], got[i]);
    if (!d.empty()) return "frame " + std::to_string(i + 1) + ": " + d;
  }
  if (expected.size() != got.size())
    return "expected " + std::to_string(expected.size()) + " frames, got " + std::to_string(got.size());
  return {};
}

// The first record of two replay files that differs; empty when equal.
std::string compare_replays(const std::string& expected, const std::string& got) {
  if (expected == got) return {};
  // Records after the header: 255 p text (a name), or L and L bytes (a frame).
  auto records = [](const std::string& b) {
    std::vector<std::string> r;
    size_t at = 1;
    for (int text = 0; text < 2 && at < b.size(); ++text) at += 1 + static_cast<unsigned char>(b[at]);
    r.push_back(b.substr(0, std::min(at + 1, b.size())));
    at += 1;
    while (at < b.size()) {
      const unsigned char first = static_cast<unsigned char>(b[at]);
      size_t n = first == 255 ? 3 + (at + 2 < b.size() ? static_cast<unsigned char>(b[at + 2]) : 0) : 1 + first;
      r.push_back(b.substr(at, n));
      at += n;
    }
    return r;
  };
  const std::vector<std::string> e = records(expected), g = records(got);
  for (size_t i = 0; i < std::min(e.size(), g.size()); ++i)
    if (e[i] != g[i]) return i == 0 ? "the header differs" : "record " + std::to_string(i) + " differs";
  return "expected " + std::to_string(e.size()) + " records, got " + std::to_string(g.size());
}

class KeptGame : public ::testing::TestWithParam<GameScript> {};

TEST_P(KeptGame, PlaysBackAsRecorded) {
  const GameScript& s = GetParam();
  if (s.kind == GameScript::sheep) GTEST_SKIP() << "the sheep mode records no replay";
  const std::string replay = read_file(data_path(std::string(s.name) + ".yvr"));
  const std::string kept = gunzip(read_file(data_path(std::string(s.name) + ".digest.gz")));
  ASSERT_FALSE(replay.empty() || kept.empty()) << "no kept replay or digest for " << s.name;
  GameFolder folder;
  const Playback p = play_back(replay, s.seed, folder);
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(compare_digests(kept, p.digest), "");
}

TEST_P(KeptGame, PlaysAndRecordsAsBefore) {
  const GameScript& s = GetParam();
  const std::string kept = gunzip(read_file(data_path(std::string(s.name) + ".live.digest.gz")));
  ASSERT_FALSE(kept.empty()) << "no kept digest for " << s.name;
  GameFolder folder;
  const Recording r = play_script(s, folder);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(compare_digests(kept, r.digest), "");
  if (s.kind != GameScript::sheep) {
    EXPECT_EQ(compare_replays(read_file(data_path(std::string(s.name) + ".yvr")), r.replay), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Recorded, KeptGame, ::testing::ValuesIn(game_scripts()),
                         [](const auto& game) { return std::string(game.param.name); });

// The digest itself: deltas read back into whole frames, and a difference
// named by its record and field.
TEST(Digest, DeltasReadBackAndDifferencesAreNamed) {
  DigestWriter w;
  w.add({{"p1", "x=1 health=100"}, {"rocket3", "owner=2 x=5"}});
  w.add({{"p1", "x=1.5 health=100"}});
  w.add({{"p1", "x=1.5 health=100"}, {"bolt1", "owner=1"}});
  EXPECT_EQ(w.text(),
            "frame 1\np1 x=1 health=100\nrocket3 owner=2 x=5\n"
            "frame 2\nrocket3 -\np1 x=1.5 health=100\n"
            "frame 3\nbolt1 owner=1\n");
  std::vector<DigestFrame> back;
  ASSERT_TRUE(read_digest(w.text(), back, nullptr));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1], (DigestFrame{{"p1", "x=1.5 health=100"}}));
  EXPECT_EQ(back[2].size(), 2u);

  const struct {
    DigestFrame expected, got;
    const char* says;
  } cases[] = {
      {{{"p1", "x=1 health=100"}}, {{"p1", "x=1 health=75"}}, "p1 health: expected 100, got 75"},
      {{{"p1", "x=1"}}, {{"p1", "x=1"}, {"rocket2", "owner=1"}}, "rocket2: not expected, got owner=1"},
      {{{"p1", "x=1"}, {"rocket2", "owner=1"}}, {{"p1", "x=1"}}, "rocket2: expected owner=1, but it is not there"},
      {{{"p1", "x=1"}}, {{"p1", "x=1"}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(first_difference(c.expected, c.got), c.says);

  std::string why;
  EXPECT_FALSE(read_digest("frame 2\n", back, &why));
  EXPECT_FALSE(read_digest("p1 x=1\n", back, &why));
  EXPECT_FALSE(read_digest("frame 1\nrocket1 -\n", back, &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
