#pragma once
// Work that may block (a web request, a host-name lookup) run off the frame
// by the one background worker, a thread that takes the tasks in turn. The
// work sees only what its function captured (copies, never game state) and
// hands back one result; the frame polls for it.
//
// Nothing ever waits for the worker: abandoning a task (or destroying it, at
// exit too) raises the work's cancel flag and forgets it. A task abandoned
// before it started is skipped; one under way should stop soon after its
// flag rises (a web request does within a second; a name lookup cannot, and
// holds up the tasks behind it until the resolver gives up), and its result
// is thrown away. Work must therefore capture by value.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Queues job for the worker, started on first use; false when no thread can be made.
bool run_in_background(std::function<void()> job);

template <class Result>
class BackgroundTask {
 public:
  using Work = std::function<Result(const std::atomic<bool>& cancelled)>;

  BackgroundTask() = default;
  // Queues work for the worker; when no thread can be made, the task is done
  // at once with no_thread as its result.
  BackgroundTask(Work work, Result no_thread) : shared_(std::make_shared<Shared>()) {
    bool queued = run_in_background([s = shared_, w = std::move(work)] {
      if (!s->cancelled.load(std::memory_order_relaxed)) s->result = w(s->cancelled);
      s->done.store(true, std::memory_order_release);
    });
    if (queued) return;
    shared_->result = std::move(no_thread);
    shared_->done.store(true, std::memory_order_release);
  }
  BackgroundTask(BackgroundTask&& other) noexcept : shared_(std::move(other.shared_)) {}
  BackgroundTask& operator=(BackgroundTask&& other) noexcept {
    if (this != &other) {
      abandon();
      shared_ = std::move(other.shared_);
    }
    return *this;
  }
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;
  ~BackgroundTask() { abandon(); }

  // Started and its result not yet taken.
  bool running() const { return shared_ != nullptr; }
  // The result, once, when the work has finished; nothing before.
  std::optional<Result> poll() {
    if (!shared_ || !shared_->done.load(std::memory_order_acquire)) return std::nullopt;
    std::optional<Result> r(std::move(shared_->result));
    shared_.reset();
    return r;
  }
  void abandon() {
    if (!shared_) return;
    shared_->cancelled.store(true, std::memory_order_relaxed);
    shared_.reset();
  }

 private:
  struct Shared {
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    Result result{};
  };
  std::shared_ptr<Shared> shared_;
};
