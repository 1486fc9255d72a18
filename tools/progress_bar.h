#pragma once
// A one-line progress bar on a terminal's standard error: done of total, the rate per second of wall time
// and the time left at that rate, redrawn at most ten times a second. Silent when standard error is no
// terminal or when asked to be.

#include <chrono>
#include <cstdint>
#include <string>

class ProgressBar {
 public:
  ProgressBar(uint64_t total, const char* unit, bool quiet);
  ~ProgressBar();  // ends the line it drew on

  void Update(uint64_t done);

 private:
  using Clock = std::chrono::steady_clock;

  uint64_t total_;
  std::string unit_;
  bool shown_;
  bool drawn_ = false;
  Clock::time_point start_ = Clock::now(), lastDrawn_{};
};

// "1:05" for 65 seconds, "1:02:03" from an hour on.
std::string FormatDuration(double seconds);
