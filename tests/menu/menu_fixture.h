#pragma once
// The menu driven as a player drives it: a game folder of its own (settings,
// maps/ made in code, replays/), the shipped pictures and sounds, mouse
// moves and presses between menu_run calls, keys through the key handlers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "app/state.h"
#include "app/state_reset.h"
#include "level/map_list.h"
#include "level/state.h"
#include "menu/menu_frame.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/image_list.h"
#include "platform/input.h"
#include "render/draw.h"
#include "sound/sound.h"
#include "world/session.h"
#include "world/state.h"

namespace fs = std::filesystem;

// A map file: category, teams byte, title, and layer-1 codes by cell
// (column-major, w x h cells); no script, no objects.
inline std::string map_bytes(int category, int teams_byte, const std::string& title, int w, int h,
                             const std::vector<uint8_t>& layer1 = {}) {
  std::string b;
  b += static_cast<char>(category);
  b += '\0';
  b += '\0';  // default back code
  b += '\1';  // decoration
  b += '\1';  // respawn
  b += static_cast<char>(teams_byte);
  b += '\0';  // team scoring
  b += '\0';  // no script lines
  b += static_cast<char>(title.size()) + title;
  b += std::string("\x02") + "Me";    // author
  b += std::string("\x04") + "Test";  // about
  b += std::string(2, '\0');
  b += static_cast<char>(w - 1);
  b += static_cast<char>(h - 1);
  std::string l1(static_cast<size_t>(w * h), '\0');
  for (size_t i = 0; i < layer1.size() && i < l1.size(); ++i) l1[i] = static_cast<char>(layer1[i]);
  b += l1;
  b += std::string(static_cast<size_t>(w * h), '\0');  // layer 2
  b += '\5';
  b += std::string(5, '\0');
  return b;
}

class MenuTest : public ::testing::Test {
 protected:
  std::string dir;

  static void SetUpTestSuite() {
    display_use_headless(true);
    audio_use_headless(true);
    load_pictures(std::string(GAME_DIR) + "/graph.dat");
    init_sound_from(std::string(GAME_DIR) + "/sound");
  }

  void SetUp() override {
    dir = (fs::temp_directory_path() / ("menu_test_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(dir);
    fs::create_directories(dir + "maps/sheeps");
    fs::create_directories(dir + "replays");
    reset_game_state();
    paths.exe_dir = dir;
    level.data_folder = dir;
    session.game_mode = MODE_MENU;
    session.local_game_started = true;  // no full-screen switch
    load_settings();
    session.frag_limit_index = 1;
    for (int p = 1; p <= 8; ++p) {
      session.player_team[p] = p % 2 == 1 ? 1 : 2;
      world.players[p].skill = 3;
    }
    if (map_surface.width() < 400) map_surface.resize(2000, 1000);
    audio_clear_recorded_calls();
    draw_recording(false);
  }
  void TearDown() override {
    draw_recording(false);
    fs::remove_all(dir);
  }

  // -- input between frames
  void move(int x, int y) { DXDraw1MouseMove(0, x, y); }
  void press() { DXDraw1MouseDown(BUTTON_LEFT, 0, input.mouse_x, input.mouse_y); }
  void release() { DXDraw1MouseUp(BUTTON_LEFT, 0, input.mouse_x, input.mouse_y); }
  // A press and release around one frame at (x, y).
  void click(int x, int y) {
    move(x, y);
    press();
    menu_run();
    release();
  }
  // A point inside a text button whose caption is drawn at (x, y).
  void click_button(int x, int y) { click(x + 3, y - 7); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) menu_run();
  }
  void key(int vk) {
    FormKeyDown(vk, 0);
    FormKeyUp(vk);
  }

  // Names of the samples played since the last clear.
  static std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const AudioCall& c : audio_recorded_calls()) {
      if (c.kind != AudioCall::play) continue;
      for (int i = 1; i <= sound.sound_count; ++i)
        if (sound.sound_samples[i] == c.a) out.push_back(sound.sound_names[i]);
    }
    return out;
  }
  static TColor pixel(int x, int y) { return tcolor_from_rgb565(back_buffer().get(x, y)); }
  static uint16_t raw(int x, int y) { return back_buffer().get(x, y); }
  // The back buffer's pixels in [x1, x2) x [y1, y2), after a frame with the
  // mouse out of the way.
  std::vector<uint16_t> region(int x1, int y1, int x2, int y2) {
    move(1, 1);
    menu_run();
    std::vector<uint16_t> px;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) px.push_back(raw(x, y));
    return px;
  }

  void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string settings_text() { return read_file(dir + "yvsetup.ini"); }
  void add_map(const std::string& file, const std::string& bytes) { write_file(dir + "maps/" + file, bytes); }
  void copy_shipped_map(const std::string& file) {
    fs::copy_file(std::string(GAME_DIR) + "/maps/" + file, dir + "maps/" + file);
  }
};
