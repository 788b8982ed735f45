// The built picture collection against the manifest the game checks at start-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/graph_dat.h"
#include "render/picture_manifest.h"

namespace {

// A file that cannot be opened gives an empty result rather than an error, so callers have to
// check the size.
std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

const std::string graph_path = std::string(GAME_DIR) + "/graph.dat";

// Reads the collection once for the whole suite, since the tests only look at it. A failed read is
// kept in loaded and load_error, and each test asserts loaded first, so the reason is printed
// instead of a run of failures on an empty list.
class BuiltGraph : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    loaded = read_graph_dat(graph_path, pictures, &error);
    load_error = error;
  }
  static inline std::vector<GraphPicture> pictures;
  static inline bool loaded = false;
  static inline std::string load_error;
};

}  // namespace

TEST_F(BuiltGraph, HoldsExactlyTheManifestInItsOrder) {
  ASSERT_TRUE(loaded) << load_error;
  EXPECT_EQ(check_picture_manifest(pictures), "");
  const auto& m = picture_manifest();
  ASSERT_EQ(pictures.size(), m.size());
  // Compares field by field even after the check above, so that a mismatch names the picture. The
  // order matters because the game also finds pictures by index, as the banner below.
  for (size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(pictures[i].name, m[i].name) << i;
    EXPECT_EQ(pictures[i].pattern_w, m[i].pattern_w) << m[i].name;
    EXPECT_EQ(pictures[i].pattern_h, m[i].pattern_h) << m[i].name;
    EXPECT_EQ(pictures[i].pattern_count(), m[i].count) << m[i].name;
  }
  EXPECT_EQ(pictures[BANNER_PICTURE_INDEX].name, BANNER_PICTURE_NAME);
}

TEST_F(BuiltGraph, EveryPatternShowsSomething) {
  ASSERT_TRUE(loaded) << load_error;
  for (const GraphPicture& p : pictures) {
    const int per_row = p.width / p.pattern_w;
    for (int i = 0; i < p.pattern_count(); ++i) {
      if (p.name == "font1" && i == 26) continue;  // the space glyph
      // Patterns lie in rows from the top left: with 4 to a row, pattern 6 starts at column 2 of
      // row 1. Pixel value 0 counts as transparent.
      const int ox = (i % per_row) * p.pattern_w, oy = (i / per_row) * p.pattern_h;
      int opaque = 0;
      for (int y = 0; y < p.pattern_h; ++y)
        for (int x = 0; x < p.pattern_w; ++x) opaque += p.pixels[static_cast<size_t>(oy + y) * p.width + ox + x] != 0;
      EXPECT_GT(opaque, 0) << p.name << " pattern " << i << " is blank";
    }
  }
}

TEST_F(BuiltGraph, TeamColoursOfTheFigureDiffer) {
  ASSERT_TRUE(loaded) << load_error;
  const GraphPicture* body = nullptr;
  for (const GraphPicture& p : pictures)
    if (p.name == "t_spina2") body = &p;
  ASSERT_NE(body, nullptr);
  // Mean colour of the right-facing body of each team (patterns 0, 2, 4, 6).
  double mean[4][3] = {};
  const int per_row = body->width / body->pattern_w;
  for (int t = 0; t < 4; ++t) {
    int i = 2 * t, n = 0;
    const int ox = (i % per_row) * body->pattern_w, oy = (i / per_row) * body->pattern_h;
    // Only the top 12 rows enter the mean.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < body->pattern_w; ++x) {
        uint16_t c = body->pixels[static_cast<size_t>(oy + y) * body->width + ox + x];
        if (!c) continue;
        // Pixels are 16 bits with 5 for red, 6 for green and 5 for blue. The shifts bring all
        // three to a common scale of about 0 to 255, so their differences can be added up.
        mean[t][0] += (c >> 11) << 3;
        mean[t][1] += ((c >> 5) & 63) << 2;
        mean[t][2] += (c & 31) << 3;
        ++n;
      }
    for (double& v : mean[t]) v /= n;
  }
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      // The three channel differences are summed, so 30 in each gives 90 and passes, while 25 in
      // each gives 75 and does not.
      double d =
          std::abs(mean[a][0] - mean[b][0]) + std::abs(mean[a][1] - mean[b][1]) + std::abs(mean[a][2] - mean[b][2]);
      EXPECT_GT(d, 80) << "teams " << a << " and " << b << " look alike";
    }
}

TEST_F(BuiltGraph, StartUpCheckNamesAPictureTheFileLacks) {
  ASSERT_TRUE(loaded) << load_error;
  // Works on a copy, because the loaded list is shared by the suite.
  auto without_panel = pictures;
  std::erase_if(without_panel, [](const GraphPicture& p) { return p.name == "panel"; });
  std::string msg = check_picture_manifest(without_panel);
  EXPECT_NE(msg.find("\"panel\""), std::string::npos) << msg;
}

// A refused file must leave three marks: a false result, an error text, and the caller's list
// exactly as it was. The list therefore starts with one named entry, which would vanish if the
// parser cleared or filled it before it had checked everything.
TEST(GraphFile, DamagedFileIsRefusedAndLeavesTheListAlone) {
  const std::vector<uint8_t> good = read_bytes(graph_path);
  ASSERT_GT(good.size(), 100u);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Returns a changed copy, so each case differs from the good file in one respect only.
  auto with = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  const Case cases[] = {
      {"empty", {}},
      {"wrong magic", with([](auto& b) { b[0] = 'X'; })},
      {"cut in half", with([](auto& b) { b.resize(b.size() / 2); })},
      {"last byte missing", with([](auto& b) { b.resize(b.size() - 1); })},
      {"pixel data scrambled", with([](auto& b) {
         // XOR with a value other than 0 changes each of these 100 bytes, while the file keeps its
         // size, so a check of lengths alone would not catch it.
         for (size_t i = b.size() - 200; i < b.size() - 100; ++i) b[i] ^= 0x5A;
       })},
  };
  for (const Case& c : cases) {
    std::vector<GraphPicture> list(1);
    list[0].name = "kept";
    std::string error;
    EXPECT_FALSE(parse_graph_dat(c.bytes.data(), c.bytes.size(), list, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    ASSERT_EQ(list.size(), 1u) << c.what;
    EXPECT_EQ(list[0].name, "kept") << c.what;
  }
}

// Runs the generator a second time and expects the same bytes as the built file, so anything that
// varies between runs, such as a time or an unseeded random number, would fail here.
TEST(GraphFile, GeneratorIsDeterministic) {
  const std::string again = (std::filesystem::temp_directory_path() / "graph_again_test.dat").string();
  const std::string cmd = std::string(TOOLS_DIR) + "/make_graph " + again;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Compared as a plain condition, so a mismatch does not print both files byte by byte.
  EXPECT_TRUE(read_bytes(again) == read_bytes(graph_path));
  std::filesystem::remove(again);
}
