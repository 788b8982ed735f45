// Files far larger than any the game makes (a 1 GiB map, settings file,
// words.txt, graph.dat or sound) are refused with their name and the reason,
// and refused before they are read: the process never grows by their size.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "app/state_reset.h"
#include "level/map_file.h"
#include "level/map_list.h"
#include "level/state.h"
#include "platform/audio.h"
#include "platform/errors.h"
#include "platform/graph_dat.h"
#include "platform/ini_file.h"
#include "render/messages.h"
#include "sound/sound.h"
#include "world/map_entry.h"

namespace fs = std::filesystem;

namespace {
constexpr off_t kHuge = off_t{1} << 30;

long peak_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A file of kHuge bytes that takes no room on disk.
void make_huge(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p).put('x');
  ASSERT_EQ(truncate(p.c_str(), kHuge), 0);
}
}  // namespace

TEST(OversizedFiles, AreRefusedUnreadWithTheirNameAndWhy) {
  const fs::path dir = fs::temp_directory_path() / ("oversized_" + std::to_string(getpid()));
  fs::remove_all(dir);
  reset_game_state();
  level.data_folder = dir.string() + "/";
  for (const char* f : {"maps/huge.yvm", "yvsetup.ini", "words.txt", "graph.dat", "sound/huge.wav"}) make_huge(dir / f);
  const long before = peak_kib();

  // Each reader's refusal: its message, or "refused" where it gives none.
  struct Case {
    const char* what;
    const char* file;                      // named in the message
    std::function<std::string()> refusal;  // "" when the file was taken
  } cases[] = {
      {"map at a start", "huge.yvm",
       [] {
         MapData m;
         std::string error;
         return read_map("huge.yvm", false, m, error) ? "" : error;
       }},
      {"map preview", "huge.yvm", [&] { return load_map((dir / "maps/huge.yvm").string()) ? "" : last_map_error(); }},
      {"map list header", nullptr,
       [&] {
         MapHeader h;
         return read_map_header((dir / "maps/huge.yvm").string(), h) ? "" : "refused";
       }},
      {"map checksum", nullptr, [] { return map_file_checksum("huge.yvm") ? "" : "refused"; }},
      {"settings", "yvsetup.ini",
       [&] {
         IniFile ini((dir / "yvsetup.ini").string());
         std::string error;
         return ini.load(&error) ? "" : error;
       }},
      {"words.txt", "words.txt",
       [&]() -> std::string {
         try {
           load_words_from((dir / "words.txt").string());
         } catch (const std::runtime_error& e) {
           return e.what();
         }
         return "";
       }},
      {"graph.dat", "graph.dat",
       [&] {
         std::vector<GraphPicture> pictures;
         std::string error;
         return read_graph_dat((dir / "graph.dat").string(), pictures, &error) ? "" : error;
       }},
      {"sound", "huge.wav",
       [&] {
         audio_use_headless(true);
         reset_errors();
         init_sound_from((dir / "sound").string());
         std::string shown = sound.sound_count == 0 ? error_notice() : "";
         free_sound();
         return shown;
       }},
  };
  for (const Case& c : cases) {
    const std::string why = c.refusal();
    ASSERT_FALSE(why.empty()) << c.what << " was read";
    if (!c.file) continue;
    EXPECT_NE(why.find(c.file), std::string::npos) << c.what << ": " << why;
    EXPECT_NE(why.find("is 1073741824 bytes, more than the"), std::string::npos) << c.what << ": " << why;
  }
  // Reading any of them whole would have taken a gigabyte.
  EXPECT_LT(peak_kib() - before, 256 * 1024);
  fs::remove_all(dir);
}
