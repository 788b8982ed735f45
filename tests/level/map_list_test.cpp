/*
 * Checks how map and replay files on disk become the lists held in the global level, and how a map
 * file's checksum is formed. The fixture replaces level before each test and points its data
 * folder at a temporary one. The tests put files there, or none, then call the listers and read
 * the lists, whose entries start at index 1.
 */
#include <gtest/gtest.h>

#include "level/map_list.h"
#include "level_fixture.h"

namespace {

std::vector<uint8_t> map_bytes(const std::string& title, const std::string& category, int teams = 1) {
  return encode_map(compile_or_die("category " + category + "\nteams " + std::to_string(teams) + "\nname " + title +
                                   "\nlayer1\nS\nend\n"));
}

class MapLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, since it would wipe the data folder set below.
    level = LevelState{};
    dir = temp_dir("lists");
    level.data_folder = dir;
  }
  std::string dir;
};

TEST_F(MapLists, OnlyReadableTitledMapsOutsideTheArenas) {
  write_file(dir + "maps/a.yvm", map_bytes("Alpha", "team", 2));
  // The title is one letter so that a single erased byte empties it: with the length at 0 and byte
  // 9 gone, the fields after the name still line up.
  std::vector<uint8_t> untitled = map_bytes("X", "takepoints");
  untitled[8] = 0;  // the name's length byte: an empty title
  untitled.erase(untitled.begin() + 9);
  write_file(dir + "maps/b.yvm", untitled);
  write_file(dir + "maps/sheep2.yvm", map_bytes("Arena", "other"));
  write_file(dir + "maps/c.yvm", {0, 0, 0});  // cut short: skipped, not fatal
  write_file(dir + "maps/notes.txt", map_bytes("Text", "ctf"));
  std::filesystem::create_directories(dir + "maps/d.yvm");  // a folder named like a map
  write_file(dir + "maps/sheeps/s1.yvm", map_bytes("Field", "scenario"));

  list_maps();
  ASSERT_EQ(level.map_list_all.count, 1);
  EXPECT_EQ(level.map_list_all.files[1], "a.yvm");
  EXPECT_EQ(level.map_list_all.titles[1], "Alpha");
  EXPECT_EQ(level.map_list_all.teams[1], 1);  // the raw teams byte
  EXPECT_EQ(level.map_list_all.kinds[1], MAP_TEAM_GAME);
  // This count is expected at full capacity though one map passes, so it does not tell how many
  // entries are filled.
  EXPECT_EQ(level.map_list_filtered.count, MAX_LISTED_MAPS);
  EXPECT_EQ(level.map_list_filtered.files[1], "a.yvm");
  ASSERT_EQ(level.map_list_sheep.count, 1);
  EXPECT_EQ(level.map_list_sheep.titles[1], "Field");
  // The arena's category counts for the normal filter too, and so does the
  // untitled map's; ctf was never read.
  EXPECT_TRUE(level.map_type_present[MAP_SCENARIO]);
  EXPECT_TRUE(level.map_type_present[MAP_TEAM_GAME]);
  EXPECT_TRUE(level.map_type_present[MAP_TAKE_POINTS]);
  EXPECT_FALSE(level.map_type_present[MAP_CAPTURE_FLAG]);
  EXPECT_FALSE(level.map_type_present[MAP_DEATHMATCH]);
}

TEST_F(MapLists, ListsStopAtTheirRoom) {
  const std::vector<uint8_t> bytes = map_bytes("M", "deathmatch");
  for (int i = 0; i < MAX_LISTED_MAPS + 5; ++i) write_file(dir + "maps/m" + std::to_string(i) + ".yvm", bytes);
  for (int i = 0; i < MAX_LISTED_REPLAYS + 5; ++i) write_file(dir + "replays/r" + std::to_string(i) + ".yvr", {1});
  write_file(dir + "replays/other.txt", {1});
  list_maps();
  EXPECT_EQ(level.map_list_all.count, MAX_LISTED_MAPS);
  list_replays();
  EXPECT_EQ(level.replay_count, MAX_LISTED_REPLAYS);
  // Folder order is not fixed, so entry 1 can be any of the replays; only its ending is checked.
  EXPECT_EQ(level.replay_files[1].substr(level.replay_files[1].size() - 4), ".yvr");
}

TEST_F(MapLists, MissingFoldersGiveEmptyLists) {
  list_maps();
  list_replays();
  EXPECT_EQ(level.map_list_all.count, 0);
  EXPECT_EQ(level.map_list_sheep.count, 0);
  EXPECT_EQ(level.replay_count, 0);
}

TEST_F(MapLists, ChecksumIsTheByteSumOrAFailure) {
  // 510 does not fit one byte and 70000 * 255 = 17850000 does not fit two, so a sum kept too
  // narrow shows up. An empty file still has a sum, 0.
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t sum;
  } cases[] = {{{1, 2, 3}, 6}, {{}, 0}, {{255, 255}, 510}, {std::vector<uint8_t>(70000, 255), 70000u * 255}};
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "c" + std::to_string(i++) + ".yvm";
    write_file(dir + "maps/" + name, c.bytes);
    const std::optional<uint32_t> sum = map_file_checksum(name);
    ASSERT_TRUE(sum.has_value()) << name;
    EXPECT_EQ(*sum, c.sum) << name;
  }
  // One changed byte changes the sum.
  write_file(dir + "maps/d.yvm", {1, 2, 4});
  EXPECT_NE(*map_file_checksum("d.yvm"), 6u);
  // A failure is not a sum, not even 0.
  std::filesystem::create_directories(dir + "maps/folder.yvm");
  // c0.yvm exists from the loop above, so the last name must fail for its path, not for a missing
  // file.
  for (const char* name : {"missing.yvm", "folder.yvm", "../maps/c0.yvm"})
    EXPECT_FALSE(map_file_checksum(name).has_value()) << name;
}

}  // namespace
