/*
 * Checks the picture table as a whole, then a set of named entries against the pattern sizes and
 * counts listed here, then the check that compares a list of loaded pictures with the table. That
 * check returns an empty string for a match and otherwise a message about the first fault. The
 * last test gets a matching list from pictures_from_manifest and spoils a fresh copy for each
 * case, so each message has a single cause.
 */
#include "render/picture_manifest.h"

#include <gtest/gtest.h>

#include <set>

#include "manifest_pictures.h"

namespace {}  // namespace

TEST(PictureManifest, NamesAreUniqueAndTheBannerSitsAtItsPosition) {
  const auto& m = picture_manifest();
  std::set<std::string> names;
  for (const PictureEntry& s : m) {
    EXPECT_TRUE(names.insert(s.name).second) << "twice: " << s.name;
    EXPECT_GT(s.pattern_w, 0) << s.name;
    EXPECT_GT(s.pattern_h, 0) << s.name;
    EXPECT_GT(s.count, 0) << s.name;
  }
  // Stops the test here if the table is too short, because the next two lines index it at this
  // position.
  ASSERT_GT(m.size(), size_t(BANNER_PICTURE_INDEX));
  EXPECT_EQ(m[BANNER_PICTURE_INDEX].name, BANNER_PICTURE_NAME);
  EXPECT_GE(m[BANNER_PICTURE_INDEX].count, 3);
}

TEST(PictureManifest, HoldsThePatternLayoutsTheDrawingCodeIndexes) {
  struct Case {
    const char* name;
    int w, h, count;
  };
  // Each row gives pattern width, pattern height and count; vorla_back1 needs 486 patterns for
  // each back texture.
  const Case cases[] = {
      {"block1", 10, 10, 128}, {"vorla_back1", 10, 10, 486 * BACK_TEXTURE_COUNT},
      {"font1", 14, 16, 27},   {"font2", 11, 16, 41},
      {"t_lapka2", 8, 7, 8},   {"t_golova", 11, 15, 2},
      {"w4", 30, 5, 1},        {"ww0", 30, 8, 1},
      {"w3a", 30, 7, 1},       {"doors", 10, 10, 21},
      {"flags", 14, 20, 24},   {"strelki", 15, 15, 11},
      {"lllrrr", 10, 10, 16},  {"sg1", 14, 14, 96},
      {"upr", 20, 20, 14},     {"weaps", 24, 18, 10},
      {"patrons", 20, 20, 6},  {"meds12", 12, 12, 1},
      {"b7", 30, 30, 1},       {"e6", 20, 20, 1},
  };
  for (const Case& c : cases) {
    const PictureEntry* s = find_picture_entry(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->pattern_w, c.w) << c.name;
    EXPECT_EQ(s->pattern_h, c.h) << c.name;
    EXPECT_EQ(s->count, c.count) << c.name;
  }
  // A name outside the manifest gives null, so callers must test the result before using it.
  EXPECT_EQ(find_picture_entry("w1a"), nullptr);
}

TEST(PictureManifest, StartUpCheckNamesTheFirstFault) {
  auto good = pictures_from_manifest();
  EXPECT_EQ(check_picture_manifest(good), "");

  auto missing = good;
  missing.erase(missing.begin() + 3);  // "newbrons"
  EXPECT_NE(check_picture_manifest(missing).find("\"newbrons\" is missing"), std::string::npos)
      << check_picture_manifest(missing);

  auto wrong_size = good;
  for (auto& p : wrong_size)
    if (p.name == "muska") p.pattern_w = p.width = 8;
  // The message reports the size found in the picture: the new width 8 with the untouched height
  // 7.
  EXPECT_NE(check_picture_manifest(wrong_size).find("\"muska\" has patterns of 8x7"), std::string::npos);

  auto too_few = good;
  for (auto& p : too_few)
    if (p.name == "font2") p.width = 11 * 40;
  // A sheet of 11 * 40 = 440 pixels holds 40 patterns 11 wide, one fewer than the 41 required.
  EXPECT_NE(check_picture_manifest(too_few).find("\"font2\" has 40 patterns"), std::string::npos);

  auto moved = good;
  // Both pictures keep their names and sizes, so only the order can be reported.
  std::swap(moved[BANNER_PICTURE_INDEX], moved[BANNER_PICTURE_INDEX + 1]);
  EXPECT_NE(check_picture_manifest(moved).find("not at position 177"), std::string::npos);

  EXPECT_NE(check_picture_manifest({}).find("is missing"), std::string::npos);
}
