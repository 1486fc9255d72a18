#pragma once
// Waiting for what a window test needs, for as long as a loaded machine may take and no longer: a
// condition asked again and again, not a pause that is long enough on a quiet machine only.

#include <chrono>
#include <thread>

// Asks `done` every `interval` milliseconds until it holds or `seconds` have passed (half a minute unless
// told: a loaded machine is slow, never this slow): whether it came to hold.
template <typename Done>
bool Eventually(Done done, int seconds = 30, int interval = 50) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(interval));
  }
  return true;
}
