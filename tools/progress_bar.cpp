/*
 * Draws progress over a single terminal line by returning to its start on each redraw. Whether to
 * show anything is settled once in the constructor, and the clock for the rate starts there too.
 * Update does the throttling and the arithmetic; the destructor ends the line if something was
 * drawn.
 */
#include "tools/progress_bar.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {
constexpr int BAR_WIDTH = 30;
constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(100);
}  // namespace

ProgressBar::ProgressBar(uint64_t total, const char* unit, bool quiet)
    : total_(total), unit_(unit), shown_(!quiet && isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() {
  if (drawn_) std::fputc('\n', stderr);
}

void ProgressBar::Update(uint64_t done) {
  if (!shown_) return;
  // Keeps the unsigned total_ - done below from wrapping.
  if (done > total_) done = total_;
  const Clock::time_point now = Clock::now();
  // The first and the final update skip the throttle, so a finished bar shows its full count.
  if (done < total_ && drawn_ && now - lastDrawn_ < REDRAW_INTERVAL) return;
  lastDrawn_ = now;
  drawn_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
  // A total of 0 counts as complete, which avoids dividing by zero.
  const double fraction = total_ ? static_cast<double>(done) / static_cast<double>(total_) : 1.0;
  const int filled = static_cast<int>(fraction * BAR_WIDTH);
  const std::string left = rate > 0.0 ? FormatDuration(static_cast<double>(total_ - done) / rate) : "?";
  // The closing escape erases what a longer earlier line left behind.
  std::fprintf(stderr, "\r[%s%s] %llu/%llu %s, %.1f per s, %s left \x1b[K", std::string(filled, '#').c_str(),
               std::string(BAR_WIDTH - filled, '.').c_str(), static_cast<unsigned long long>(done),
               static_cast<unsigned long long>(total_), unit_.c_str(), rate, left.c_str());
  std::fflush(stderr);
}

std::string FormatDuration(double seconds) {
  // Rounded before splitting, so 59.6 seconds gives 1:00 and not 0:60.
  const auto whole = static_cast<long long>(std::llround(seconds));
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}
