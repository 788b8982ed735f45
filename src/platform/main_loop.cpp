/*
 * Drives the program in passes: each pass handles queued events, then readable sockets, then plain
 * and periodic timers, and last the frame timer if nothing else is waiting. Between passes wait()
 * sleeps until the next deadline, or in headless mode moves the virtual clock there. run(),
 * run_modal() and advance() share these steps, and a modal box runs them nested inside a handler.
 * For that reason queue, watches and timers may change during any callback, and the code takes
 * events off the queue, copies callbacks and looks ids up again around each call.
 */
#include "platform/main_loop.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/display.h"
#include "platform/errors.h"
#include "platform/sdl_events.h"

MainLoop main_loop;

namespace {
constexpr int kMaxWatches = 8;
// The most periodic timers called in one pass; others that are due keep their last time and so
// stay due.
constexpr int kMaxPeriodic = 16;
constexpr int64_t kIdleWaitMs = 100;  // no deadline: wake up now and then anyway

int64_t steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void call(const char* what, const std::function<void()>& fn) {
  if (fn) run_guarded(what, fn);
}
}  // namespace

void MainLoop::bind_frame_timer(const bool* enabled, const int* interval_ms) { frame_ = Timer{enabled, interval_ms}; }
void MainLoop::bind_plain_timer(const bool* enabled, const int* interval_ms) { plain_ = Timer{enabled, interval_ms}; }

int MainLoop::add_periodic(int interval_ms, std::function<void()> fn) {
  // last starts at the current time, so the first call comes a full interval later. An interval
  // below 1 is raised to 1, since 0 would leave a deadline that is always due and the loop would
  // not sleep.
  periodic_.push_back(
      {next_id_, std::max(interval_ms, 1), now_ms(), std::make_shared<const std::function<void()>>(std::move(fn))});
  return next_id_++;
}
void MainLoop::remove_periodic(int id) {
  std::erase_if(periodic_, [id](const Periodic& p) { return p.id == id; });
}
int MainLoop::watch_fd(int fd, std::function<void()> fn) {
  watches_.push_back({next_id_, fd, std::make_shared<const std::function<void()>>(std::move(fn))});
  return next_id_++;
}
void MainLoop::unwatch_fd(int id) {
  std::erase_if(watches_, [id](const Watch& w) { return w.id == id; });
  // The caller may close the descriptor now: the waker lets go of it first.
  if (!waker_.watched().empty()) sync_waker();
}

void MainLoop::sync_waker() {
  // Compared in place: this runs before every wait, and the watches rarely change.
  const std::vector<int>& now = waker_.watched();
  const size_t n = std::min(watches_.size(), static_cast<size_t>(kMaxWatches));
  bool same = now.size() == n;
  for (size_t i = 0; same && i < n; ++i) same = now[i] == watches_[i].fd;
  if (same) return;
  std::vector<int> fds;
  for (size_t i = 0; i < n; ++i) fds.push_back(watches_[i].fd);
  waker_.watch(fds);
}

int64_t MainLoop::now_ms() const {
  if (display_is_headless()) return virtual_ms_;
  // The real clock stands at 0 until run() first starts it, so timers added during start-up count
  // from that moment.
  if (real_start_ms_ < 0) return 0;
  return steady_ms() - real_start_ms_;
}

void MainLoop::post(const InputEvent& e) { queue_.push_back(e); }

void MainLoop::reset() {
  handlers = LoopHandlers{};
  frame_ = plain_ = Timer{};
  periodic_.clear();
  watches_.clear();
  waker_.watch({});
  queue_.clear();
  quit_ = false;
  active_ = true;
  virtual_ms_ = 0;
  passes_ = 0;
  modal_input_ = nullptr;
  modal_depth_ = 0;
  modal_close_ = false;
}

void MainLoop::dispatch(const InputEvent& e) {
  auto& h = handlers;
  // Inside a box only focus events go on to the second switch. A close just sets the flag here;
  // run_modal queues it again for the normal handler.
  if (modal_input_) {
    switch (e.kind) {
      case InputEvent::activate:
      case InputEvent::deactivate: break;  // the application's focus events still reach the game
      case InputEvent::close: modal_close_ = true; return;
      default: run_guarded("message box", [&] { (*modal_input_)(e); }); return;
    }
  }
  switch (e.kind) {
    case InputEvent::key_down:
      if (h.key_down) run_guarded("key down", [&] { h.key_down(e.key, e.shift, e.repeat); });
      break;
    case InputEvent::key_up:
      if (h.key_up) run_guarded("key up", [&] { h.key_up(e.key, e.shift); });
      break;
    case InputEvent::key_press:
      if (h.key_press) run_guarded("key press", [&] { h.key_press(e.ch); });
      break;
    case InputEvent::mouse_down:
      if (h.mouse_down) run_guarded("mouse down", [&] { h.mouse_down(e.button, e.shift, e.x, e.y); });
      break;
    case InputEvent::mouse_move:
      if (h.mouse_move) run_guarded("mouse move", [&] { h.mouse_move(e.shift, e.x, e.y); });
      break;
    case InputEvent::mouse_up:
      if (h.mouse_up) run_guarded("mouse up", [&] { h.mouse_up(e.button, e.shift, e.x, e.y); });
      break;
    case InputEvent::activate:
      active_ = true;
      call("activate", h.activate);
      break;
    case InputEvent::deactivate:
      active_ = false;
      call("deactivate", h.deactivate);
      break;
    case InputEvent::close:
      call("close", h.close);
      // Set after the handler whatever it did, so the close handler cannot keep the loop going.
      quit_ = true;
      break;
  }
}

void MainLoop::run_timers(int64_t now) {
  // The plain timer counts from its enabling, like a window timer.
  bool on = plain_.enabled && *plain_.enabled;
  // With an interval of 250, a timer first seen enabled at 1000 is due at 1250. If the pass comes
  // at 1300, last becomes 1300 and the next firing is due at 1550, so lost time is not made up.
  if (on && !plain_.was_enabled) plain_.last = now;
  plain_.was_enabled = on;
  if (on && now - plain_.last >= std::max(*plain_.interval, 1)) {
    // Set before the call: the handler may open a box, whose loop runs this function again and
    // would otherwise fire the timer at once.
    plain_.last = now;
    call("plain timer", handlers.plain_timer);
  }
  // Handlers may add or remove timers: take the due ones first, then call
  // each that still exists.
  int due[kMaxPeriodic];
  int n = 0;
  for (Periodic& p : periodic_)
    if (n < kMaxPeriodic && now - p.last >= p.interval) {
      p.last = now;
      due[n++] = p.id;
    }
  for (int k = 0; k < n && !quit_; ++k)
    for (const Periodic& p : periodic_)
      if (p.id == due[k]) {
        // The copy keeps the function alive if it removes its own timer. The break is needed too,
        // since the call may have changed periodic_ and made this iteration invalid.
        Callback fn = p.fn;
        call("timer", *fn);
        break;
      }
}

bool MainLoop::event_waiting(bool headless) {
  if (!queue_.empty()) return true;
  if (!headless && sdl_event_waiting()) return true;
  if (watches_.empty()) return false;
  pollfd fds[kMaxWatches];
  int n = 0;
  for (const Watch& w : watches_)
    if (n < kMaxWatches) fds[n++] = {w.fd, POLLIN, 0};
  return poll(fds, n, 0) > 0;
}

bool MainLoop::handle_pending(bool headless) {
  bool any = false;
  if (!headless) sdl_take_events(queue_);
  // Events posted by a handler wait for the next pass. Each is taken off the
  // queue before it runs, since a handler may open a box that takes events.
  const size_t n = queue_.size();
  // n is fixed beforehand so that handlers which post events cannot hold up sockets and timers.
  // The empty test is still needed, as a box opened by a handler may have used up the queue.
  for (size_t k = 0; k < n && !quit_ && !modal_close_ && !queue_.empty(); ++k) {
    InputEvent e = queue_.front();
    queue_.erase(queue_.begin());
    dispatch(e);
    any = true;
  }
  if (!watches_.empty() && !quit_) {
    pollfd fds[kMaxWatches];
    int ids[kMaxWatches];
    int count = 0;
    for (const Watch& w : watches_)
      if (count < kMaxWatches) {
        ids[count] = w.id;
        fds[count++] = {w.fd, POLLIN, 0};
      }
    if (poll(fds, count, 0) > 0)
      for (int k = 0; k < count; ++k) {
        // Errors and hang-ups count as readable, so the callback runs and can find out that the
        // connection ended.
        if (!(fds[k].revents & (POLLIN | POLLERR | POLLHUP))) continue;
        // The watch is looked up by id because an earlier callback may have removed it; it is then
        // skipped even though poll reported it.
        for (const Watch& w : watches_)
          if (w.id == ids[k]) {
            Callback fn = w.fn;
            call("socket", *fn);
            any = true;
            break;
          }
      }
    if (!headless) waker_.served();
  }
  if (!quit_) run_timers(now_ms());
  return any;
}

bool MainLoop::frame_due(int64_t now) const {
  if (!frame_.enabled || !*frame_.enabled || !active_) return false;
  // The first frame is due at once, without waiting for an interval.
  return !frame_.fired_once || now - frame_.last >= *frame_.interval;
}

// The result lies between now and now + 100. At 1000, a frame last fired at 990 with interval 16
// gives 1006; a periodic timer overdue since 950 gives 1000.
int64_t MainLoop::next_deadline(int64_t now) const {
  int64_t next = now + kIdleWaitMs;
  // The frame timer does not fire inside a box, so its overdue deadline is left out there; it
  // would end each wait immediately.
  if (frame_.enabled && *frame_.enabled && active_ && modal_depth_ == 0)
    next = std::min(next, frame_.fired_once ? frame_.last + *frame_.interval : now);
  // A plain timer just enabled asks for a pass now, so that run_timers notes its starting time.
  if (plain_.enabled && *plain_.enabled)
    next = std::min(next, plain_.was_enabled ? plain_.last + std::max(*plain_.interval, 1) : now);
  for (const Periodic& p : periodic_) next = std::min(next, p.last + p.interval);
  return std::max(next, now);
}

void MainLoop::wait(bool headless, int64_t until) {
  if (event_waiting(headless)) return;
  if (headless) {
    // The clock jumps straight to the deadline and never runs backwards.
    virtual_ms_ = std::max(virtual_ms_, until);
    return;
  }
  sync_waker();
  // sdl_wait_event may return with nothing to handle, so the remaining time is worked out again
  // from the clock each round.
  for (;;) {
    const int64_t left = until - now_ms();
    if (left <= 0) return;
    sdl_wait_event(static_cast<int>(left));
    if (event_waiting(false)) return;
  }
}

bool MainLoop::pass(bool headless, int64_t limit_ms) {
  ++passes_;
  handle_pending(headless);
  if (quit_) return false;
  int64_t now = now_ms();
  if (frame_due(now) && !event_waiting(headless)) {
    // Taken before the handler, so the interval runs from the start of a frame. If a frame at 100
    // with interval 40 takes 70, the next is due at 140 and fires once, at 170 or later.
    frame_.last = now;
    frame_.fired_once = true;
    call("frame", handlers.frame_timer);
  }
  return !quit_;
}

void MainLoop::run() {
  const bool headless = display_is_headless();
  if (!headless && real_start_ms_ < 0) real_start_ms_ = steady_ms();
  quit_ = false;
  while (pass(headless, 0)) wait(headless, next_deadline(now_ms()));
}

void MainLoop::run_modal(const std::function<void(const InputEvent&)>& on_input, const std::function<bool()>& done,
                         const std::function<void()>& redraw) {
  const bool headless = display_is_headless();
  // Boxes can nest: the outer box's input function is put back when this one ends. on_input is
  // held by pointer, so it must stay valid for the whole call.
  const auto* outer = modal_input_;
  modal_input_ = &on_input;
  ++modal_depth_;
  while (!quit_ && !modal_close_ && !done()) {
    handle_pending(headless);
    // Checked again after the events, so a box that has just been answered is not redrawn.
    if (quit_ || modal_close_ || done()) break;
    if (redraw) run_guarded("message box", redraw);
    wait(headless, next_deadline(now_ms()));
  }
  --modal_depth_;
  modal_input_ = outer;
  // The flag stays set until the outermost box returns, which ends the boxes around this one too.
  // The close then goes to the front of the queue, ahead of events already waiting.
  if (modal_close_ && modal_depth_ == 0) {
    modal_close_ = false;
    InputEvent close;
    close.kind = InputEvent::close;
    queue_.insert(queue_.begin(), close);
  }
}

void MainLoop::advance(int ms) {
  const int64_t limit = virtual_ms_ + std::max(ms, 0);
  while (pass(true, limit)) {
    // At the limit, events still waiting are handled before stopping.
    if (virtual_ms_ >= limit && !event_waiting(true)) break;
    wait(true, std::min(next_deadline(virtual_ms_), limit));
  }
}
