// The headless display: hooks, flips, full-screen state and the PNG of the
// back buffer; the real one on SDL's off-screen driver: the picture both
// display paths show, and what is sent to the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/display.h"
#include "platform/errors.h"
#include "platform/message_box.h"

TEST(Display, HeadlessHooksFlipsAndFullScreen) {
  display_use_headless(true);
  std::vector<std::string> calls;
  std::string error;
  ASSERT_TRUE(display_start(&error)) << error;
  // Hooks put in after the start still see the first initialise.
  display_set_hooks([&] { calls.push_back("init"); }, [&] { calls.push_back("final"); });
  EXPECT_TRUE(display_can_draw());
  EXPECT_EQ(back_buffer().width(), 640);
  EXPECT_EQ(back_buffer().height(), 480);
  int flips = display_flip_count();
  display_flip();
  display_flip();
  EXPECT_EQ(display_flip_count(), flips + 2);

  // The full-screen switch as the key handler does it.
  display_finalize();
  EXPECT_FALSE(display_can_draw());
  display_set_fullscreen(!display_is_fullscreen());
  display_initialize();
  EXPECT_TRUE(display_is_fullscreen());
  display_finalize();
  display_finalize();  // twice: the hook runs once
  display_set_fullscreen(false);
  display_initialize();
  EXPECT_FALSE(display_is_fullscreen());
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "final", "init", "final", "init"}));

  // A failing hook is reported and the display still comes up.
  reset_errors();
  testing::internal::CaptureStderr();
  display_finalize();
  display_set_hooks([] { throw std::runtime_error("no memory"); }, nullptr);
  display_initialize();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no memory"), std::string::npos);
  EXPECT_TRUE(display_can_draw());
  display_set_hooks(nullptr, nullptr);
  display_stop();
  EXPECT_FALSE(display_can_draw());
}

TEST(Display, BackBufferSavesAsPng) {
  display_use_headless(true);
  back_buffer().fill(0);
  back_buffer().put(1, 0, 0xF800);
  std::string path =
      (std::filesystem::temp_directory_path() / ("platform_shot_" + std::to_string(getpid()) + ".png")).string();
  std::string error;
  ASSERT_TRUE(display_save_png(path, &error)) << error;
  std::ifstream f(path, std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::remove(path.c_str());
  EXPECT_FALSE(display_save_png("/nonexistent/dir/x.png", &error));
}

TEST(MessageBox, HeadlessAnswersThroughTheTestHookAndFiresTheOpenedHook) {
  display_use_headless(true);
  int opened = 0;
  set_message_box_opened([&] { ++opened; });
  EXPECT_FALSE(ask_yes_no("caption", "text"));  // no hook: No
  std::string seen;
  set_headless_answer([&](const std::string& caption, const std::string& text) {
    seen = caption + "|" + text;
    return true;
  });
  EXPECT_TRUE(ask_yes_no("Duel", "From someone"));
  EXPECT_EQ(seen, "Duel|From someone");
  EXPECT_EQ(opened, 2);
  set_headless_answer(nullptr);
  set_message_box_opened(nullptr);
}

namespace {
// The real SDL display, on X when there is one, else on SDL's off-screen
// video driver, with the renderer named or, when empty, the one the
// display chooses.
struct RealDisplay {
  bool up = false;
  explicit RealDisplay(const char* renderer) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (*renderer)
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
    else
      SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    display_use_headless(false);
    std::string error;
    up = display_start(&error);
  }
  ~RealDisplay() {
    display_stop();
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    display_use_headless(true);
  }
};

// Every one of the 65536 colours, in a different place on each row.
void paint_every_colour() {
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x) back_buffer().put(x, y, static_cast<uint16_t>(x * 131 + y * 977));
}

uint32_t widened(uint16_t p) {
  const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

struct Shot {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

// One frame through a renderer, in the window and scaled to the full screen.
bool shoot(const char* renderer, Shot* windowed, Shot* full) {
  RealDisplay display(renderer);
  if (!display.up) return false;
  paint_every_colour();
  display_flip();
  windowed->pixels = display_screen_pixels(&windowed->w, &windowed->h);
  display_finalize();
  display_set_fullscreen(true);
  display_initialize();
  display_flip();
  full->pixels = display_screen_pixels(&full->w, &full->h);
  return true;
}
}  // namespace

TEST(RealDisplay, TheSoftwarePathShowsThePictureAsTheOpenGlPathDoes) {
  Shot soft, soft_full, gl, gl_full;
  ASSERT_TRUE(shoot("software", &soft, &soft_full));
  paint_every_colour();
  ASSERT_EQ(soft.w, SCREEN_W);
  ASSERT_EQ(soft.h, SCREEN_H);
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x) ASSERT_EQ(soft.at(x, y), widened(back_buffer().get(x, y))) << x << "," << y;
  // Scaled by whole pixels, each screen pixel the picture's pixel under its
  // centre (a 4:3 screen, so no borders).
  ASSERT_GT(soft_full.w, SCREEN_W);
  ASSERT_EQ(soft_full.w * SCREEN_H, soft_full.h * SCREEN_W);
  for (int y = 0; y < soft_full.h; ++y)
    for (int x = 0; x < soft_full.w; ++x) {
      const int px = (2 * x + 1) * SCREEN_W / (2 * soft_full.w), py = (2 * y + 1) * SCREEN_H / (2 * soft_full.h);
      ASSERT_EQ(soft_full.at(x, y), widened(back_buffer().get(px, py))) << x << "," << y;
    }

#if defined(__SANITIZE_ADDRESS__)
  // Mesa leaves allocations behind in libraries it has unloaded, which the
  // leak checker cannot be told about.
  GTEST_SKIP() << "the OpenGL path is compared in the build without sanitizers";
#endif
  if (!shoot("opengl", &gl, &gl_full)) GTEST_SKIP() << "no OpenGL renderer here";
  EXPECT_TRUE(gl.pixels == soft.pixels);
  // Full screen only on X: the off-screen driver's OpenGL surface keeps the
  // first window size.
  if (std::getenv("DISPLAY")) {
    ASSERT_EQ(gl_full.w, soft_full.w);
    ASSERT_EQ(gl_full.h, soft_full.h);
    EXPECT_TRUE(gl_full.pixels == soft_full.pixels);
  }
}
TEST(RealDisplay, OnlyAChangedPictureOrAChangedWindowIsSentAgain) {
  RealDisplay display("");
  ASSERT_TRUE(display.up);
  // No GPU here: no renderer is accelerated, so the software one is chosen.
  if (!std::filesystem::exists("/dev/dri")) {
    EXPECT_EQ(display_path_name(), "software");
  }
  paint_every_colour();
  display_flip();
  const int sent = display_present_count();
  display_flip();
  display_flip();
  EXPECT_EQ(display_present_count(), sent);
  back_buffer().put(639, 479, 0x1234);
  display_flip();
  EXPECT_EQ(display_present_count(), sent + 1);
  // The overlay is part of the picture.
  display_set_overlay([](Surface& s) { s.put(0, 0, 0xFFFF); });
  display_flip();
  display_flip();
  EXPECT_EQ(display_present_count(), sent + 2);
  display_set_overlay(nullptr);
  // A resized window shows the picture again though it did not change.
  display_finalize();
  display_set_fullscreen(true);
  display_initialize();
  display_flip();
  EXPECT_EQ(display_present_count(), sent + 3);
}
