/*
 * Runs queued jobs on a single detached thread, one at a time in the order they were queued.
 */
#include "platform/background_task.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
struct Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool started = false;
};

// Never destroyed: the detached worker may still be waiting on it at exit.
Worker& worker() {
  static Worker* w = new Worker;
  return *w;
}

[[noreturn]] void work_forever(Worker& w) {
  for (;;) {
    std::function<void()> job;
    {
      // The lock covers only the taking of a job, so callers can queue more while one runs.
      std::unique_lock<std::mutex> lock(w.mutex);
      w.wake.wait(lock, [&] { return !w.jobs.empty(); });
      job = std::move(w.jobs.front());
      w.jobs.pop_front();
    }
    job();
  }
}
}  // namespace

bool run_in_background(std::function<void()> job) {
  Worker& w = worker();
  std::lock_guard<std::mutex> lock(w.mutex);
  // Set only once the thread exists: after a failed start nothing is queued and the next call
  // tries again.
  if (!w.started) {
    try {
      std::thread([&w] { work_forever(w); }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    w.started = true;
  }
  w.jobs.push_back(std::move(job));
  w.wake.notify_one();
  return true;
}
