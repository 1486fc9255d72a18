/*
 * Times each presented frame by stage and condenses the records of a segment, or of the whole
 * show, into means and 95th percentiles. Two records are in progress at once: update time and the
 * first part of drawing go to building_, which FrameStarted hands over to started_, where the rest
 * of drawing and the presenting are added. FramePresented completes that record and files it under
 * its segment. The stage calls and the two frame callbacks share one running stage clock, so each
 * of them first closes the stage that is open.
 */
#include "tools/frame_timer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/renderer.h"

void FrameTimer::SegmentStarting(int32_t, const Scene&) {
  // The first frame after a load is timed from its own update, not from the frame before the load.
  presented_ = false;
}

// Clearing timing_ makes a second close harmless: after FrameStarted has closed a stage, the next
// FrameStageStarting adds nothing. Times are added up, so a stage entered twice for a frame counts
// in full.
void FrameTimer::CloseStage(Clock::time_point now) {
  if (!timing_) return;
  timing_ = false;
  const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - stageStart_).count();
  switch (stage_) {
    case FRAME_UPDATE:
      building_.updateNs += ns;
      break;
    case FRAME_START:
      building_.drawNs += ns;
      break;
    case FRAME_FINISH:
      started_.drawNs += ns;
      break;
    case FRAME_PRESENT:
      started_.presentNs += ns;
      break;
  }
}

void FrameTimer::FrameStageStarting(FrameStage stage) {
  const Clock::time_point now = Clock::now();
  CloseStage(now);
  // The record is reset only after CloseStage, or time belonging to the closing stage could land
  // in the new frame's record.
  if (stage == FRAME_UPDATE) building_ = FrameRecord{.updateStart = now};
  stage_ = stage;
  stageStart_ = now;
  timing_ = true;
}

bool FrameTimer::FrameStarted(const ShowFrame& frame) {
  CloseStage(Clock::now());
  // The draw has emptied the queue: what it draws is counted as the previous frame's.
  building_.polygons = frame.renderer.previousPolygonCount;
  building_.segment = frame.segment;
  // A frame that was not drawn leaves started_ as it is, and its own times are dropped with the
  // reset below.
  if (frame.drawn) started_ = building_;
  building_ = FrameRecord{};
  return true;
}

bool FrameTimer::FramePresented(const ShowFrame&) {
  // This runs before the clock is read, so the time it takes counts in the open stage and in
  // frameNs.
  if (finishFrame_) finishFrame_();
  const Clock::time_point end = Clock::now();
  CloseStage(end);
  FrameRecord record = started_;
  started_ = FrameRecord{};
  // The frame time runs from one present to the next, waits included: presents at 100 ms and 120
  // ms give 20 ms.
  record.frameNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       end - (presented_ ? lastPresent_ : record.updateStart))
                       .count();
  lastPresent_ = end;
  presented_ = true;
  // Memory is read after the end time was taken, so the reading is not charged to this frame; it
  // falls into the next one's frameNs.
  record.residentBytes = ResidentBytes();
  if (record.segment >= 1 && record.segment <= SHOW_SEGMENT_COUNT)
    segments_[record.segment - 1].push_back(record);
  return true;
}

// Segments are numbered from 1 to SHOW_SEGMENT_COUNT, and the argument must lie in that range.
FramesSummary FrameTimer::Segment(int32_t segment) const {
  std::vector<const FrameRecord*> frames;
  for (const FrameRecord& record : segments_[segment - 1]) frames.push_back(&record);
  return Summarise(frames);
}

// Pools the single frames instead of averaging the segments' summaries, so a longer segment weighs
// more.
FramesSummary FrameTimer::Total() const {
  std::vector<const FrameRecord*> frames;
  for (const std::vector<FrameRecord>& segment : segments_)
    for (const FrameRecord& record : segment) frames.push_back(&record);
  return Summarise(frames);
}

FramesSummary FrameTimer::Summarise(const std::vector<const FrameRecord*>& frames) {
  FramesSummary summary;
  summary.frames = frames.size();
  // Returning here keeps the divisions and the percentile index below from meeting an empty list.
  if (frames.empty()) return summary;
  auto stage = [&frames](auto nanoseconds) {
    std::vector<int64_t> values;
    for (const FrameRecord* record : frames) values.push_back(nanoseconds(*record));
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (int64_t value : values) sum += static_cast<double>(value);
    // The rank counts from 1 in the sorted values: 10 frames give ceil(9.5) = 10, thus index 9,
    // the largest. The division by 1e6 turns nanoseconds into milliseconds.
    const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(values.size())));
    return StageSummary{sum / static_cast<double>(values.size()) / 1e6,
                        static_cast<double>(values[std::max<size_t>(rank, 1) - 1]) / 1e6};
  };
  summary.update = stage([](const FrameRecord& r) { return r.updateNs; });
  summary.draw = stage([](const FrameRecord& r) { return r.drawNs; });
  summary.present = stage([](const FrameRecord& r) { return r.presentNs; });
  summary.frame = stage([](const FrameRecord& r) { return r.frameNs; });
  double polygons = 0;
  for (const FrameRecord* record : frames) {
    polygons += record->polygons;
    summary.maxPolygons = std::max(summary.maxPolygons, record->polygons);
    summary.peakResidentBytes = std::max(summary.peakResidentBytes, record->residentBytes);
  }
  summary.meanPolygons = polygons / static_cast<double>(frames.size());
  return summary;
}

// Gives 0 when the file cannot be opened or parsed.
uint64_t ResidentBytes() {
  // The second number of statm is the resident set in pages.
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long long size = 0, resident = 0;
  const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
  std::fclose(statm);
  return read ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// The kernel's high-water mark for the whole process, which can exceed the peak in a summary, as
// that one is sampled only at presents. It is 0 when no line matches.
uint64_t PeakResidentBytes() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  unsigned long long kilobytes = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %llu kB", &kilobytes) == 1) break;
  std::fclose(status);
  return kilobytes * 1024;
}
