#pragma once
// Wakes the real main loop when a watched descriptor (the game's socket)
// becomes readable: a thread of its own sleeps in poll() on the descriptors
// and posts one SDL event, so the main thread sleeps in one wait that
// covers window events, datagrams and its next timer. The main thread reads
// the descriptors itself and then calls served(); until then the thread
// posts nothing more.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class SocketWaker {
 public:
  SocketWaker() = default;
  ~SocketWaker() { watch({}); }
  SocketWaker(const SocketWaker&) = delete;
  SocketWaker& operator=(const SocketWaker&) = delete;

  // Watches these descriptors from now on (none: the thread ends). Returns
  // only when the thread no longer looks at the old ones, so they may be
  // closed at once.
  void watch(const std::vector<int>& fds);
  const std::vector<int>& watched() const { return fds_; }
  // The main thread has read what was waiting.
  void served();

 private:
  void run(const std::vector<int>& fds);
  void stop();

  std::vector<int> fds_;
  std::thread thread_;
  int wake_fd_ = -1;  // tells the thread to end
  std::mutex mutex_;
  std::condition_variable cv_;
  uint64_t posted_ = 0, served_ = 0;
  bool stopping_ = false;
};
