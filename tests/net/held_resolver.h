#pragma once
// A stand-in name service for the background lookups: it knows one name,
// and answers only once the test lets it. A caller that waited for it
// inside the frame would stall until the ten-second guard gives it nothing,
// so such a caller fails its test instead of hanging it. No lookup leaves
// the machine.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/host_lookup.h"

class HeldResolver {
 public:
  HeldResolver(std::string name, std::string address) : name_(std::move(name)), address_(std::move(address)) {}
  // The worker must never stay held past the test.
  ~HeldResolver() { release(); }
  HeldResolver(const HeldResolver&) = delete;
  HeldResolver& operator=(const HeldResolver&) = delete;

  LookupBackend backend() const {
    return [gate = gate_, name = name_, address = address_](const std::string& host) {
      std::unique_lock<std::mutex> lock(gate->m);
      if (!gate->cv.wait_for(lock, std::chrono::seconds(10), [&] { return gate->open; })) return std::string();
      return host == name ? address : std::string();
    };
  }
  // From now on every lookup is answered at once.
  void release() {
    {
      std::lock_guard<std::mutex> lock(gate_->m);
      gate_->open = true;
    }
    gate_->cv.notify_all();
  }

 private:
  struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::string name_, address_;
};
