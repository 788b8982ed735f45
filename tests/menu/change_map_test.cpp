// The map choice: the type filter, pages and the preview.
#include "menu/state.h"
#include "menu_fixture.h"
#include "world/session.h"

namespace {
// Where the entries of a page and the filter buttons are.
constexpr int ENTRY_X = 400;
int entry_y(int row) { return 150 + 15 * row; }  // row 1..5
}  // namespace

class ChangeMapTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    session.menu_screen = "change_map";
    menu.map_select_return = "single";
  }
  // n deathmatch maps "D01".. and m team maps "T01"..
  void make_maps(int deathmatch, int team) {
    for (int i = 1; i <= deathmatch; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "D%02d", i);
      add_map(std::string("d") + name + ".yvm", map_bytes(0, 0, name, 2, 2));
    }
    for (int i = 1; i <= team; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "T%02d", i);
      add_map(std::string("t") + name + ".yvm", map_bytes(1, 1, name, 2, 2));
    }
    list_maps();
  }
  // Player 1's team after each of n clicks on his team button of "single".
  std::vector<int> team_clicks(int n) {
    session.menu_screen = "single";
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
      click_button(440, 240);
      seen.push_back(session.player_team[1]);
    }
    return seen;
  }
  std::vector<std::string> shown_entries() {
    std::vector<std::string> out;
    const TMapList& f = level.map_list_filtered;
    int first = 5 * menu.map_page + 1;
    for (int i = first; i <= std::min(first + 4, f.count); ++i) out.push_back(f.titles[i]);
    return out;
  }
};

TEST_F(ChangeMapTest, FirstVisitListsAllMapsAndTheFilterNarrowsThem) {
  make_maps(3, 2);
  ASSERT_EQ(level.map_list_all.count, 5);
  menu_run();
  EXPECT_EQ(level.map_list_filtered.count, 5);
  // Type buttons only for the types present: "DeathMatch" at r 0, "TeamGame" at r 1.
  click_button(405, 295 + 15);
  EXPECT_EQ(level.map_list_filtered.count, 2);
  EXPECT_EQ(level.map_list_filtered.titles[1], "T01");
  EXPECT_EQ(level.map_list_filtered.teams[2], 1);
  click_button(405, 280);  // "All maps"
  EXPECT_EQ(level.map_list_filtered.count, 5);
}

TEST_F(ChangeMapTest, PagesOfFiveWithNextOnlyForMore) {
  struct Case {
    int maps;
    bool next_on_first_page;
  } cases[] = {{5, false}, {6, true}, {10, true}, {11, true}};
  for (const Case& c : cases) {
    fs::remove_all(dir + "maps");
    fs::create_directories(dir + "maps");
    make_maps(c.maps, 0);
    menu.map_filter_built = false;
    menu.map_page = 0;
    menu_run();
    click_button(405, 147);  // "Next"
    EXPECT_EQ(menu.map_page, c.next_on_first_page ? 1 : 0) << c.maps;
  }
  // 11 maps: pages 0, 1, 2; the last holds one entry; "Prev" steps back.
  click_button(405, 147);
  EXPECT_EQ(menu.map_page, 2);
  EXPECT_EQ(shown_entries(), std::vector<std::string>{"D11"});
  click_button(405, 147);
  EXPECT_EQ(menu.map_page, 2);
  click_button(465, 147);
  EXPECT_EQ(menu.map_page, 1);
}

TEST_F(ChangeMapTest, AListOfExactlyTwoHundredMapsCanBePaged) {
  make_maps(0, 0);
  TMapList& all = level.map_list_all;
  all.count = MAX_LISTED_MAPS;
  for (int i = 1; i <= all.count; ++i) {
    all.files[i] = "m" + std::to_string(i) + ".yvm";
    all.titles[i] = "M" + std::to_string(i);
  }
  menu_run();
  ASSERT_EQ(level.map_list_filtered.count, 200);
  click_button(405, 147);
  menu_run();
  EXPECT_EQ(menu.map_page, 1);
  EXPECT_EQ(shown_entries().front(), "M6");
}

TEST_F(ChangeMapTest, AClickChoosesTheMapAndPaintsItsPreview) {
  // 3 x 2 cells, column by column: the colours of the preview.
  add_map("p.yvm", map_bytes(2, 2, "Preview", 3, 2, {1, 2, 15, 22, 7, 0}));
  list_maps();
  menu_run();
  click_button(ENTRY_X, entry_y(1));
  EXPECT_EQ(session.map_name, "Preview");
  EXPECT_EQ(session.map_file_name, "p.yvm");
  EXPECT_EQ(menu.map_teams, 2);
  ASSERT_EQ(level.map_w, 2);
  menu_run();
  struct Cell {
    int cx, cy;
    TColor colour;
  } cells[] = {
      {0, 0, rgb(160, 160, 160)}, {0, 1, rgb(90, 90, 90)}, {1, 0, rgb(200, 0, 0)},
      {1, 1, rgb(240, 220, 0)},   {2, 0, rgb(7, 0, 0)},    {2, 1, rgb(0, 0, 0)},
  };
  int left = 200 - level.map_w, top = 130;
  for (const Cell& c : cells)
    for (int dx = 0; dx < 2; ++dx)
      for (int dy = 0; dy < 2; ++dy)
        EXPECT_EQ(raw(left + 2 * c.cx + dx, top + 2 * c.cy + dy), rgb565_from_tcolor(c.colour)) << c.cx << "," << c.cy;
  // Team choices cycle through the map's three teams: 1, 2, 3, 1.
  EXPECT_EQ(team_clicks(3), (std::vector<int>{2, 3, 1}));
}

TEST_F(ChangeMapTest, TeamsByteIsClampedToTheTeamsThereAre) {
  add_map("odd.yvm", map_bytes(1, 9, "Odd", 2, 2));
  add_map("two.yvm", map_bytes(1, 1, "Two", 2, 2));
  list_maps();
  menu_run();
  click_button(ENTRY_X, entry_y(1));
  EXPECT_EQ(session.map_name, "Odd");
  EXPECT_EQ(menu.map_teams, 2);
  click_button(ENTRY_X, entry_y(2));
  EXPECT_EQ(menu.map_teams, 1);
  EXPECT_EQ(team_clicks(3), (std::vector<int>{2, 1, 2}));
}

TEST_F(ChangeMapTest, AnEmptyFilterShowsNoPreviewAndABrokenMapKeepsTheChoice) {
  add_map("a.yvm", map_bytes(0, 0, "A", 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
  add_map("b.yvm", map_bytes(4, 0, "B", 2, 2));
  list_maps();
  menu_run();
  click_button(ENTRY_X, entry_y(1));
  ASSERT_EQ(session.map_name, "A");
  // "Scenario" is the second type shown; it holds B only.
  click_button(405, 295 + 15);
  ASSERT_EQ(level.map_list_filtered.count, 1);
  // Break B on disk after it was listed: the choice stays, a notice says why.
  write_file(dir + "maps/b.yvm", "\x04");
  click_button(ENTRY_X, entry_y(1));
  EXPECT_EQ(session.map_name, "B");
  EXPECT_FALSE(menu.menu_notice.empty());
  EXPECT_EQ(level.map_w, 2);  // A's level stays
  // A type with no maps: no entries, no preview.
  for (int k = 0; k < 6; ++k) level.map_type_present[k] = true;
  click_button(405, 295 + 15 * 3);  // "Capture the flag": no such map
  EXPECT_EQ(level.map_list_filtered.count, 0);
  draw_recording(false);
  back_buffer().fill(0);
  menu_run();
  EXPECT_NE(raw(200 - level.map_w, 130), rgb565_from_tcolor(rgb(160, 160, 160)));
}
