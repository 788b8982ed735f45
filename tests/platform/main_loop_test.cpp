// The main loop on its virtual clock: frame-timer timing, activation,
// the plain and periodic timers, socket watches and guarded handlers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/errors.h"
#include "platform/main_loop.h"

namespace {
class Loop : public ::testing::Test {
 protected:
  void SetUp() override {
    display_use_headless(true);
    main_loop.reset();
    reset_errors();
    main_loop.bind_frame_timer(&frame_on, &frame_interval);
    main_loop.bind_plain_timer(&plain_on, &plain_interval);
    main_loop.handlers.frame_timer = [this] { frames.push_back(main_loop.now_ms()); };
    main_loop.handlers.plain_timer = [this] { plain.push_back(main_loop.now_ms()); };
  }
  void TearDown() override { main_loop.reset(); }
  static InputEvent event(InputEvent::Kind k) {
    InputEvent e;
    e.kind = k;
    return e;
  }
  bool frame_on = true, plain_on = false;
  int frame_interval = 22, plain_interval = 22;
  std::vector<int64_t> frames, plain;
};
}  // namespace

TEST_F(Loop, FramesComeEveryIntervalFromTheFirstPass) {
  main_loop.advance(50);
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 22, 44}));
  frame_interval = 30;  // read afresh each pass
  main_loop.advance(60);
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 22, 44, 74, 104}));
}

TEST_F(Loop, AStallGivesOneFrameNotACatchUp) {
  main_loop.handlers.frame_timer = [this] {
    frames.push_back(main_loop.now_ms());
    if (frames.size() == 2) main_loop.stall(100);  // the second frame takes 100 ms
  };
  main_loop.advance(150);
  // 0, 22 (ends at 122), then at once 122 and on from there.
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 22, 122, 144}));
}

TEST_F(Loop, WaitingEventsGoFirstAndFramesNeverNest) {
  int moves = 0;
  bool in_frame = false;
  main_loop.handlers.mouse_move = [&](uint8_t, int x, int) {
    ++moves;
    EXPECT_FALSE(in_frame);
    // A handler that keeps the queue busy holds the frame back.
    if (x < 3) {
      InputEvent e = event(InputEvent::mouse_move);
      e.x = x + 1;
      main_loop.post(e);
    }
  };
  main_loop.handlers.frame_timer = [&] {
    in_frame = true;
    frames.push_back(main_loop.now_ms());
    EXPECT_EQ(moves, 4);
    in_frame = false;
  };
  main_loop.post(event(InputEvent::mouse_move));
  main_loop.advance(0);
  EXPECT_EQ(moves, 4);
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(Loop, FramesStopWhileInactiveOrDisabled) {
  main_loop.post(event(InputEvent::deactivate));
  main_loop.advance(100);
  EXPECT_TRUE(frames.empty());
  EXPECT_FALSE(main_loop.active());
  main_loop.post(event(InputEvent::activate));
  main_loop.advance(10);
  EXPECT_EQ(frames, (std::vector<int64_t>{100}));
  frame_on = false;
  main_loop.advance(100);
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(Loop, PlainTimerCountsFromItsEnablingAndRunsWhileInactive) {
  main_loop.handlers.deactivate = [this] {
    frame_on = false;
    plain_on = true;
  };
  main_loop.advance(10);  // frame at 0
  main_loop.post(event(InputEvent::deactivate));
  main_loop.advance(70);  // enabled at 10: fires at 32, 54, 76
  EXPECT_EQ(plain, (std::vector<int64_t>{32, 54, 76}));
  EXPECT_EQ(frames, (std::vector<int64_t>{0}));
}

TEST_F(Loop, PeriodicTimersAndRemoval) {
  std::vector<int64_t> ticks;
  int id = main_loop.add_periodic(67, [&] { ticks.push_back(main_loop.now_ms()); });
  main_loop.advance(140);
  EXPECT_EQ(ticks, (std::vector<int64_t>{67, 134}));
  main_loop.remove_periodic(id);
  main_loop.advance(200);
  EXPECT_EQ(ticks.size(), 2u);
  // A timer that replaces itself from inside its own call.
  std::vector<std::string> order;
  int first = 0;
  first = main_loop.add_periodic(10, [&] {
    order.push_back("first");
    main_loop.remove_periodic(first);
    main_loop.add_periodic(10, [&] { order.push_back("second"); });
  });
  main_loop.advance(25);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Loop, FdWatchCallsBackWhenReadable) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int reads = 0;
  int id = main_loop.watch_fd(fds[0], [&] {
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    ++reads;
  });
  main_loop.advance(30);
  EXPECT_EQ(reads, 0);
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  main_loop.advance(30);
  EXPECT_EQ(reads, 2);
  main_loop.unwatch_fd(id);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(Loop, AThrowingHandlerIsLoggedOnceShownEachTimeAndTheLoopGoesOn) {
  bool fail = true;
  main_loop.handlers.frame_timer = [this, &fail] {
    frames.push_back(main_loop.now_ms());
    if (fail) throw std::runtime_error("Image 'x' not found");
  };
  testing::internal::CaptureStderr();
  main_loop.advance(50);
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_EQ(error_notice(), "frame: Image 'x' not found");
  fail = false;
  main_loop.advance(6000);
  EXPECT_EQ(error_notice(), "");  // the notice goes after a while
  fail = true;
  main_loop.advance(22);
  EXPECT_EQ(error_notice(), "frame: Image 'x' not found");  // and comes back when it happens again
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: frame: Image 'x' not found\n");
}

TEST_F(Loop, InputReachesItsHandlersAndCloseEndsTheLoop) {
  std::vector<std::string> seen;
  auto& h = main_loop.handlers;
  h.key_down = [&](int k, uint8_t s, bool r) {
    seen.push_back("down " + std::to_string(k) + " " + std::to_string(s) + (r ? " r" : ""));
  };
  h.key_up = [&](int k, uint8_t) { seen.push_back("up " + std::to_string(k)); };
  h.key_press = [&](char c) { seen.push_back(std::string("press ") + c); };
  h.mouse_down = [&](int b, uint8_t, int x, int y) {
    seen.push_back("mdown " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  h.mouse_up = [&](int b, uint8_t, int, int) { seen.push_back("mup " + std::to_string(b)); };
  h.close = [&] { seen.push_back("close"); };
  InputEvent e = event(InputEvent::key_down);
  e.key = 13;
  e.shift = MOD_ALT;
  e.repeat = true;
  main_loop.post(e);
  e = event(InputEvent::key_up);
  e.key = 13;
  main_loop.post(e);
  e = event(InputEvent::key_press);
  e.ch = 'q';
  main_loop.post(e);
  e = event(InputEvent::mouse_down);
  e.button = BUTTON_RIGHT;
  e.x = 639;
  e.y = 479;
  main_loop.post(e);
  e = event(InputEvent::mouse_up);
  e.button = BUTTON_LEFT;
  main_loop.post(e);
  main_loop.post(event(InputEvent::close));
  main_loop.post(e);  // after the close: never delivered
  main_loop.advance(100);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 13 2 r", "up 13", "press q", "mdown 3 639,479", "mup 1", "close"}));
  EXPECT_TRUE(main_loop.quitting());
  EXPECT_TRUE(frames.empty());
}

TEST_F(Loop, ABoxKeepsTimersRunningButNoFramesAndTakesTheInput) {
  main_loop.advance(0);  // frame at 0
  int ticks = 0, game_keys = 0;
  main_loop.add_periodic(67, [&] {
    if (++ticks == 2) {
      InputEvent e = event(InputEvent::key_down);
      e.key = 13;
      main_loop.post(e);
    }
  });
  main_loop.handlers.key_down = [&](int, uint8_t, bool) { ++game_keys; };
  std::vector<int> box_keys;
  main_loop.run_modal([&](const InputEvent& e) { box_keys.push_back(e.key); }, [&] { return !box_keys.empty(); },
                      nullptr);
  EXPECT_EQ(box_keys, (std::vector<int>{13}));
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(main_loop.now_ms(), 134);
  EXPECT_EQ(frames, (std::vector<int64_t>{0}));
  EXPECT_EQ(game_keys, 0);
  main_loop.advance(0);
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 134}));  // the game goes on after the box

  // Closing the window inside two nested boxes ends both, then closes the game.
  bool closed = false;
  main_loop.handlers.close = [&] { closed = true; };
  int depth = 0;
  main_loop.post(event(InputEvent::mouse_move));
  main_loop.run_modal(
      [&](const InputEvent&) {
        main_loop.post(event(InputEvent::close));
        ++depth;
        main_loop.run_modal([](const InputEvent&) {}, [] { return false; }, nullptr);
      },
      [] { return false; }, nullptr);
  EXPECT_EQ(depth, 1);
  EXPECT_FALSE(closed);
  main_loop.advance(0);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(main_loop.quitting());
}

// The real loop (SDL's off-screen video driver): it sleeps until its next
// frame or until a watched descriptor has data, instead of waking up in
// short slices to look at the descriptors.
TEST(RealLoop, WakesForFramesAndDataOnly) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  display_use_headless(false);
  std::string error;
  ASSERT_TRUE(display_start(&error)) << error;
  main_loop.reset();
  bool frame_on = true;
  int interval = 22;
  main_loop.bind_frame_timer(&frame_on, &interval);
  int frames = 0;
  main_loop.handlers.frame_timer = [&] {
    if (++frames == 10) main_loop.quit();
  };
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string got;
  const int watch = main_loop.watch_fd(fds[0], [&] {
    char c;
    if (read(fds[0], &c, 1) == 1) got += c;
  });
  // Data arrives between frames, from another thread, as datagrams do.
  std::thread writer([&] {
    for (const char* c : {"a", "b", "c"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (write(fds[1], c, 1) != 1) return;
    }
  });
  main_loop.run();
  writer.join();
  // What was written before the tenth frame was read; each frame and each
  // byte is about one pass (2 ms slices would make about 100).
  EXPECT_FALSE(got.empty());
  EXPECT_EQ(got, std::string("abc").substr(0, got.size()));
  EXPECT_LE(main_loop.passes(), 2 * (frames + 3) + 2);

  // With no frames running the loop sleeps until the data comes.
  frame_on = false;
  main_loop.handlers.frame_timer = nullptr;
  main_loop.unwatch_fd(watch);
  main_loop.reset();
  main_loop.watch_fd(fds[0], [&] {
    char c;
    if (read(fds[0], &c, 1) == 1) main_loop.quit();
  });
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    if (write(fds[1], "d", 1) != 1) return;
  });
  main_loop.run();
  late.join();
  EXPECT_LE(main_loop.passes(), 3);
  main_loop.reset();
  close(fds[0]);
  close(fds[1]);
  display_stop();
  display_use_headless(true);
}
