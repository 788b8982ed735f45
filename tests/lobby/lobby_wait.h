#pragma once
// Waiting for the lobby's request under way, as the menu frames do: a step
// (a frame, or a bare lobby_poll) every few milliseconds until nothing is
// under way any more, for at most ten seconds (twice the web time limit).
#include <chrono>
#include <functional>
#include <thread>

#include "net/lobby.h"

// True when the request (and any it led to) was applied in time.
inline bool run_until_answered(const std::function<void()>& step = lobby_poll) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (lobby_busy()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    step();
  }
  return true;
}
