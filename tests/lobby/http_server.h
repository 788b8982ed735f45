#pragma once
// A tiny HTTP server for the lobby tests: a thread on 127.0.0.1 (a port the
// system picks) that answers each GET with the canned reply of its path and
// records the request targets. A path may also answer late, never, or by
// closing the connection. It stops by itself when destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestHttpServer {
 public:
  enum class Way { answer, never, close };
  struct Reply {
    int status = 200;
    std::string body;
    Way way = Way::answer;
    int delay_ms = 0;  // before answering
  };

  TestHttpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TestHttpServer() { stop(); }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  bool running() const { return fd_ >= 0; }
  int port() const { return port_; }
  // The lobby server setting that reaches this server.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  // The reply to every GET of path (the target up to "?"); 404 for others.
  void answer(const std::string& path, const std::string& body, int status = 200) { set(path, Reply{status, body}); }
  void answer_late(const std::string& path, const std::string& body, int delay_ms) {
    set(path, Reply{200, body, Way::answer, delay_ms});
  }
  // Reads the request and keeps the connection open without a word, until
  // the client gives up.
  void never_answer(const std::string& path) { set(path, Reply{0, "", Way::never}); }
  // Closes the connection as soon as the request is read.
  void close_at_once(const std::string& path) { set(path, Reply{0, "", Way::close}); }
  // The request targets (path and query) in arrival order.
  std::vector<std::string> targets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
  }
  void stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
    ::close(fd_);
    fd_ = -1;
  }

 private:
  void set(const std::string& path, const Reply& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = r;
  }
  // Waits up to ms, or until the client closes its end (never: until then).
  void hold(int c, int ms) {
    for (int waited = 0; !stopping_ && (ms < 0 || waited < ms); waited += 20) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char b;
      if (::recv(c, &b, 1, MSG_PEEK) <= 0) return;
    }
  }

  void serve() {
    while (!stopping_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      handle(c);
      ::close(c);
    }
  }

  void handle(int c) {
    std::string request;
    char buf[1024];
    // A request head of at most 16 KiB, read within about a second.
    for (int waits = 0; request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && waits < 50;) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) {
        ++waits;
        continue;
      }
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    size_t sp1 = request.find(' ');
    size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return;
    std::string target = request.substr(sp1 + 1, sp2 - sp1 - 1);
    Reply r{404, "not here"};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      targets_.push_back(target);
      auto it = replies_.find(target.substr(0, target.find('?')));
      if (it != replies_.end()) r = it->second;
    }
    if (r.way == Way::close) return;
    if (r.way == Way::never) return hold(c, -1);
    if (r.delay_ms > 0) hold(c, r.delay_ms);
    std::string out = "HTTP/1.1 " + std::to_string(r.status) +
                      " X\r\nContent-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" +
                      r.body;
    for (size_t sent = 0; sent < out.size();) {
      ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> targets_;
};
