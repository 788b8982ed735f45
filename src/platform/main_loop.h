#pragma once
// The one main loop: waits for window events, socket data and timer
// deadlines and runs every handler on the one thread, each guarded so that
// an exception is reported and the loop goes on.
//
// The real loop sleeps in one wait for window events, socket data (a thread
// watches the sockets and wakes it, see socket_waker.h) and its next timer
// deadline, and serves everything on the one thread.
//
// Frame timer: fires only when no event is waiting, at least its interval
// after its previous firing, at most once per pass, never catching up,
// never inside another handler, and only while enabled and the application
// is active. Plain timer: an ordinary window timer (counts from its enabling,
// fires at most once per pass). Periodic timers and file-descriptor watches
// serve the network transport.
//
// Headless (display_is_headless()) the loop takes events only from post()
// and runs on a virtual clock that advance() moves.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/input.h"
#include "platform/socket_waker.h"

struct LoopHandlers {
  std::function<void()> frame_timer;                                  // the frame timer fired
  std::function<void()> plain_timer;                                  // the plain timer fired
  std::function<void()> activate;                                     // the application got the focus
  std::function<void()> deactivate;                                   // the application lost the focus
  std::function<void(int key, uint8_t shift, bool repeat)> key_down;  // virtual-key code 0..255
  std::function<void(int key, uint8_t shift)> key_up;
  std::function<void(char ch)> key_press;                                   // one typed Windows-1251 character
  std::function<void(int button, uint8_t shift, int x, int y)> mouse_down;  // game coordinates
  std::function<void(uint8_t shift, int x, int y)> mouse_move;
  std::function<void(int button, uint8_t shift, int x, int y)> mouse_up;
  std::function<void()> close;  // the window is being closed; the loop then ends
};

class MainLoop {
 public:
  LoopHandlers handlers;

  // The timers read their switch and interval (ms) through these every pass.
  void bind_frame_timer(const bool* enabled, const int* interval_ms);
  void bind_plain_timer(const bool* enabled, const int* interval_ms);
  // A timer firing every interval_ms while it exists (at most once per pass); returns its id.
  int add_periodic(int interval_ms, std::function<void()> fn);
  void remove_periodic(int id);
  // Calls fn whenever fd is readable; returns the watch id.
  int watch_fd(int fd, std::function<void()> fn);
  void unwatch_fd(int id);

  // Runs passes until quit() or the window's close. A quit() before run()
  // (during start-up) is forgotten: the window is only now being shown.
  void run();
  // A nested loop for a modal box, until done(): window input goes to
  // on_input instead of the handlers, activation still reaches its handlers,
  // socket watches, the plain and the periodic timers keep running (as a
  // window timer does in a box), the frame timer stands still; redraw runs
  // after every pass. A close of the window
  // ends every open box and is handled again once the outermost returns.
  void run_modal(const std::function<void(const InputEvent&)>& on_input, const std::function<bool()>& done,
                 const std::function<void()>& redraw);
  // Ends run() after the current pass.
  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }
  // The application has the focus (activate/deactivate events).
  bool active() const { return active_; }
  // Milliseconds of the loop's clock (virtual when headless).
  int64_t now_ms() const;

  // -- tests (headless)
  // Queues an event as if the window had sent it.
  void post(const InputEvent& e);
  // Runs passes until the virtual clock has moved on by ms, jumping from
  // deadline to deadline; posted events are handled first.
  void advance(int ms);
  // Lets virtual time pass inside a handler (a slow frame).
  void stall(int ms) { virtual_ms_ += ms; }
  // Back to a fresh loop: no handlers, no timers, clock 0, active.
  void reset();
  // Passes of run() since the reset: how often the loop woke up.
  int passes() const { return passes_; }

 private:
  struct Timer {
    const bool* enabled = nullptr;
    const int* interval = nullptr;
    bool was_enabled = false;
    bool fired_once = false;
    int64_t last = 0;
  };
  // Callbacks are shared so that one may add or remove timers and watches
  // while it runs, without the running one moving or going away.
  using Callback = std::shared_ptr<const std::function<void()>>;
  struct Periodic {
    int id;
    int interval;
    int64_t last;
    Callback fn;
  };
  struct Watch {
    int id;
    int fd;
    Callback fn;
  };
  bool pass(bool headless, int64_t limit_ms);
  bool handle_pending(bool headless);
  void dispatch(const InputEvent& e);
  bool event_waiting(bool headless);
  int64_t next_deadline(int64_t now) const;
  bool frame_due(int64_t now) const;
  void run_timers(int64_t now);
  void wait(bool headless, int64_t until);
  // The waker thread watches the descriptors of the watches (real loop).
  void sync_waker();

  Timer frame_, plain_;
  std::vector<Periodic> periodic_;
  std::vector<Watch> watches_;
  std::vector<InputEvent> queue_;
  int next_id_ = 1;
  bool quit_ = false;
  bool active_ = true;
  const std::function<void(const InputEvent&)>* modal_input_ = nullptr;
  int modal_depth_ = 0;
  bool modal_close_ = false;
  int64_t virtual_ms_ = 0;
  int64_t real_start_ms_ = -1;
  int passes_ = 0;
  SocketWaker waker_;
};

// The program's one loop.
extern MainLoop main_loop;
