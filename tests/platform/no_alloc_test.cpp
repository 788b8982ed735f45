// The per-frame draws and a pass of the loop allocate nothing once warm.
#include <gtest/gtest.h>

#include "alloc_counter.h"

#include "platform/display.h"
#include "platform/image_list.h"
#include "platform/main_loop.h"
#include "platform/surface.h"

#if defined(ALLOC_COUNTER)
using alloc_counter::allocations;
using alloc_counter::counting;

// Runs one lambda that draws a frame's worth of pictures and text and then advances the loop. The
// first run fills the caches uncounted, a deliberate allocation proves that the counter works, and
// five more runs must add nothing. The counting flag is on only around the measured code, which
// keeps the test macros' own allocations out of the total.
TEST(NoAllocation, FrameDrawsAndLoopPasses) {
  display_use_headless(true);
  Surface screen(640, 480), level(2000, 1000);
  GraphPicture g;
  g.name = "w1";
  g.width = 40;
  g.height = 20;
  g.pattern_w = g.pattern_h = 20;
  // 800 is 40 x 20 pixels. With 20 x 20 patterns that makes two, so both pattern 0 and pattern 1
  // used below exist.
  g.pixels.assign(800, 0x1234);
  ImageList list;
  list.assign({g});
  Canvas& c = screen.canvas();
  bool on = true;
  int interval = 22;
  main_loop.reset();
  main_loop.bind_frame_timer(&on, &interval);
  int frames = 0;
  main_loop.handlers.frame_timer = [&] { ++frames; };
  auto frame = [&] {
    copy_rect(screen, 0, 0, level, {100, 50, 740, 530}, false);
    copy_rect(screen, 0, 0, level, {100, 50, 740, 530}, true);
    const Picture& p = list.get("w1");
    p.draw(screen, 10, 10, 1);
    p.draw_rotate(screen, 50, 50, 10, 6, 0, 0.5, 0.5, 77);
    p.draw_stretch(screen, {0, 0, 30, 30}, 0);
    p.draw_alpha(screen, {0, 0, 10, 10}, 0, 100);
    c.font.name = "Verdana";
    c.font.size = 10;
    c.font.bold = true;
    c.brush_clear = true;
    c.text_out(10, 18, "Player1 fragged Player2");
    c.font.name = "Arial";
    c.text_out(270, 100, "Red team");
    c.pen_color = 0x28;
    c.line(0, 0, 639, 479);
    c.set_pixel(5, 5, c.pixel(6, 6));
    // Advancing by the full timer interval makes a frame fall due in each run, so the handler call
    // is measured too.
    main_loop.advance(22);
  };
  frame();                           // warm: glyphs cached, fonts opened
  counting = true;                   // the counter itself works
  int* volatile probe = new int(1);  // volatile: the pair may not be elided
  delete probe;
  counting = false;
  ASSERT_EQ(allocations, 1);
  // The probe left the count at 1, which would otherwise be added to the real run.
  allocations = 0;
  counting = true;
  for (int i = 0; i < 5; ++i) frame();
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_GE(frames, 5);
  main_loop.reset();
}
#endif
