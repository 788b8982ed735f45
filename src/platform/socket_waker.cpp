#include "platform/socket_waker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sdl_events.h"

void SocketWaker::watch(const std::vector<int>& fds) {
  stop();
  fds_ = fds;
  if (fds_.empty()) return;
  wake_fd_ = eventfd(0, EFD_CLOEXEC);
  if (wake_fd_ < 0) return;
  stopping_ = false;
  posted_ = served_ = 0;
  thread_ = std::thread(&SocketWaker::run, this, fds_);
}

void SocketWaker::stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    const uint64_t one = 1;
    if (write(wake_fd_, &one, sizeof one) < 0) {
      // The counter is far from full; the thread also sees stopping_ when it waits.
    }
    thread_.join();
  }
  if (wake_fd_ >= 0) close(wake_fd_);
  wake_fd_ = -1;
}

void SocketWaker::served() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    served_ = posted_;
  }
  cv_.notify_all();
}

void SocketWaker::run(const std::vector<int>& fds) {
  std::vector<pollfd> p;
  p.reserve(fds.size() + 1);
  for (int fd : fds) p.push_back({fd, POLLIN, 0});
  p.push_back({wake_fd_, POLLIN, 0});
  for (;;) {
    const int n = poll(p.data(), p.size(), -1);
    if (n < 0 && errno != EINTR) return;
    if (p.back().revents) return;  // told to end
    bool readable = false;
    for (size_t k = 0; k + 1 < p.size(); ++k) readable |= (p[k].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
    if (!readable) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t mine = ++posted_;
    sdl_post_wake();
    // Level-triggered: wait until the main thread has read, else this
    // descriptor would stay readable and post again at once.
    cv_.wait(lock, [&] { return stopping_ || served_ >= mine; });
    if (stopping_) return;
  }
}
