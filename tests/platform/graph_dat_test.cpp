// The picture collection file: round trip, and refusal of damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/graph_dat.h"
#include "platform/image_list.h"

namespace {
// Two pictures that differ in shape: the first is 4 by 2 and splits into two 2 by 2 patterns, the
// second is a single pixel with a name outside ASCII. Each has width times height pixels, which
// the writer insists on.
std::vector<GraphPicture> sample() {
  GraphPicture a;
  a.name = "w1";
  a.width = 4;
  a.height = 2;
  a.pattern_w = 2;
  a.pattern_h = 2;
  a.pixels = {0, 1, 2, 0xFFFF, 0x8000, 5, 6, 7};
  GraphPicture b;
  b.name = "\xEC\xE5\xED\xFE";  // a 1251 name
  b.width = b.height = b.pattern_w = b.pattern_h = 1;
  b.pixels = {0x1234};
  return {a, b};
}

std::string temp_path(const char* name) {
  return (std::filesystem::temp_directory_path() / ("platform_test_" + std::to_string(getpid()) + name)).string();
}

std::vector<uint8_t> bytes_of(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(GraphDat, RoundTripKeepsEveryField) {
  std::string path = temp_path("round.dat");
  std::string error;
  ASSERT_TRUE(write_graph_dat(path, sample(), &error)) << error;
  std::vector<GraphPicture> back;
  ASSERT_TRUE(read_graph_dat(path, back, &error)) << error;
  auto want = sample();
  ASSERT_EQ(back.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(back[i].name, want[i].name);
    EXPECT_EQ(back[i].width, want[i].width);
    EXPECT_EQ(back[i].height, want[i].height);
    EXPECT_EQ(back[i].pattern_w, want[i].pattern_w);
    EXPECT_EQ(back[i].pattern_h, want[i].pattern_h);
    EXPECT_EQ(back[i].pixels, want[i].pixels);
  }
  // Header bytes as documented: magic, version 1, two pictures, then "w1".
  std::vector<uint8_t> b = bytes_of(path);
  // Two-byte values are stored low byte first, so version 1 is 1, 0. The single 2 before the name
  // is its length, and the four values after it are the width, height and pattern size.
  const uint8_t head[] = {'Y', 'V', 'G', 'D', 1, 0, 2, 0, 2, 'w', '1', 4, 0, 2, 0, 2, 0, 2, 0};
  // Stops the test on a short file, because std::equal would read past the end of b.
  ASSERT_GE(b.size(), sizeof head);
  EXPECT_TRUE(std::equal(head, head + sizeof head, b.begin()));
  std::remove(path.c_str());
}

TEST(GraphDat, DamagedBytesAreRefusedAndLeaveTheListAlone) {
  std::string path = temp_path("damaged.dat");
  ASSERT_TRUE(write_graph_dat(path, sample(), nullptr));
  const std::vector<uint8_t> good = bytes_of(path);
  std::remove(path.c_str());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message_part;
  };
  // Both helpers work on a copy of good, so every case carries just its own damage.
  auto with = [&](size_t at, uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  auto extra = good;
  extra.push_back(0);
  // The sum follows the layout: magic at 0, version at 4, picture count at 6, name length at 8,
  // name at 9, sizes from 11 and a four-byte field at 19, which puts the data at 23. The offsets
  // in the cases below come from the same layout.
  const size_t zlib_at = 4 + 2 + 2 + 1 + 2 + 8 + 4;  // first byte of the first picture's data
  // Cutting at 12 ends the bytes in the middle of the width. A height of 3 calls for 12 pixels
  // where the data holds 8. The corrupted byte lies past the two-byte zlib header, and the XOR
  // guarantees that it really changes.
  std::vector<Case> cases = {
      {"empty", {}, "magic"},
      {"bad magic", with(0, 'X'), "magic"},
      {"bad version", with(4, 9), "version"},
      {"header cut", cut(12), "truncated"},
      {"data cut", cut(good.size() - 3), "truncated"},
      {"zero width", with(11, 0), "size"},
      {"pattern wider than picture", with(15, 9), "size"},
      {"wrong pixel count", with(13, 3), "damaged"},
      {"corrupt zlib", with(zlib_at + 2, good[zlib_at + 2] ^ 0x55), "damaged"},
      {"trailing bytes", extra, "after the last"},
      {"more pictures than present", with(6, 3), "truncated"},
  };
  for (const Case& c : cases) {
    // The list starts with one marked entry, so a parser that clears or appends to it before it
    // fails is caught.
    std::vector<GraphPicture> pictures(1);
    pictures[0].name = "kept";
    std::string error;
    EXPECT_FALSE(parse_graph_dat(c.bytes.data(), c.bytes.size(), pictures, &error)) << c.what;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.what << ": " << error;
    ASSERT_EQ(pictures.size(), 1u) << c.what;
    EXPECT_EQ(pictures[0].name, "kept") << c.what;
  }
}

TEST(GraphDat, ImageListLoadNamesTheFileAndKeepsOldPictures) {
  std::string path = temp_path("list.dat");
  ASSERT_TRUE(write_graph_dat(path, sample(), nullptr));
  ImageList list;
  std::string error;
  ASSERT_TRUE(list.load(path, &error)) << error;
  EXPECT_EQ(list.count(), 2);
  // The stored name is "w1", so this lookup also shows that case is ignored. Width 4 over pattern
  // width 2 gives the two patterns.
  EXPECT_EQ(list.get("W1").pattern_count(), 2);
  // The magic is right, so the refusal has to come from the bytes after it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "YVGD junk";
  EXPECT_FALSE(list.load(path, &error));
  EXPECT_NE(error.find(path), std::string::npos);
  EXPECT_EQ(list.count(), 2);
  std::remove(path.c_str());
  EXPECT_FALSE(list.load(path, &error));
  EXPECT_NE(error.find(path + ": not found"), std::string::npos);
  // For the same missing file load returns false, while load_pictures throws.
  EXPECT_THROW(load_pictures(path), std::runtime_error);
}

TEST(GraphDat, WriterRefusesPicturesItCouldNotReadBack) {
  auto bad = sample();
  // Leaves 7 pixels for a 4 by 2 picture; the error must name the picture at fault.
  bad[0].pixels.pop_back();
  std::string error;
  EXPECT_FALSE(write_graph_dat(temp_path("bad.dat"), bad, &error));
  EXPECT_NE(error.find("w1"), std::string::npos);
  // Starts from a sound sample again, so the empty name is the only reason left to refuse.
  bad = sample();
  bad[1].name.clear();
  EXPECT_FALSE(write_graph_dat(temp_path("bad.dat"), bad, &error));
}
