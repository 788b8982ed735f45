// The headless display: hooks, flips, full-screen state and the PNG of the back buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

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
  std::string path = (std::filesystem::temp_directory_path() / ("platform_shot_" + std::to_string(getpid()) + ".png")).string();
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
