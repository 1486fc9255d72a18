// vrn bench: the show (or one of its scenes) played offline through the player's own show sequence with
// rendering but no files, timed per frame and summed up per segment: frames, update, draw and present
// times (mean and 95th percentile), polygons queued per frame and resident memory. It is how the
// project's speed is measured.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/bench_instances.h"
#include "tools/command.h"
#include "tools/frame_timer.h"
#include "tools/show_run_options.h"

namespace {
constexpr uint32_t DEFAULT_FRAMES_PER_SECOND = 60;
constexpr double MEBIBYTE = 1024.0 * 1024.0;

constexpr const char* HELP =
    "usage: vrn bench [OPTIONS]\n\n"
    "Plays the show through the player's show sequence on a virtual clock that advances 1000/N ms per\n"
    "frame, draws every frame offscreen and writes nothing. Prints per segment and in total: frames, the\n"
    "mean and 95th-percentile time the show's thread spends in a frame's update (clock and scene), draw\n"
    "(clear, sort, fill and the wait for the other threads' bands) and present, the wall time from the\n"
    "frame before's presentation to its own (frame: the bands of a frame are drawn while the next one is\n"
    "updated, so the stages need not add up to it), polygons queued per frame and the peak resident\n"
    "memory. In hardware mode the device works asynchronously: present lasts until the frame can be read\n"
    "back.\n\n"
    "options:\n"
    "  --data A.klx|DIR     the show's data (default lumavo.klx)\n"
    "  --size WxH           render size (default 640x480)\n"
    "  --fps N              frames per second of show time (default 60)\n"
    "  --mode software|hardware\n"
    "  --raster-threads N   software rasterizer threads, 1 to 16 (default: one per usable processor)\n"
    "  --scene K            only scene K (1 to 11), as its segment plays it; the segments before are\n"
    "                       loaded as the show loads them but not drawn\n"
    "  --threads N          N independent shows at once, each in a process of its own; reports each\n"
    "                       and their combined frames per second\n"
    "  --json               the same as JSON\n";

// The show time of segment `index`'s first frame.
uint32_t SegmentStart(int32_t index) {
  // A segment either sets the clock to a fixed time or carries on from where the one before it
  // ends. The first has none before it and carries on from 0. The index counts from 0, unlike the
  // segment numbers in the reports.
  const ShowSegment& segment = showSegments[index];
  if (segment.clockReset != RESET_TO_NOW) return segment.clockReset;
  return index == 0 ? 0 : showSegments[index - 1].end;
}

// A braced list of pairs that each begin with a string becomes a JSON object, not an array.
nlohmann::json StageJson(const StageSummary& stage) {
  return {{"mean", stage.meanMs}, {"p95", stage.p95Ms}};
}

// Times stay in milliseconds as their keys say, while memory is turned from bytes into MiB:
// 52428800 bytes are written as 50.0.
nlohmann::json SummaryJson(const FramesSummary& summary) {
  return {{"frames", summary.frames},
          {"update_ms", StageJson(summary.update)},
          {"draw_ms", StageJson(summary.draw)},
          {"present_ms", StageJson(summary.present)},
          {"frame_ms", StageJson(summary.frame)},
          {"polygons", {{"mean", summary.meanPolygons}, {"max", summary.maxPolygons}}},
          {"peak_memory_mib", static_cast<double>(summary.peakResidentBytes) / MEBIBYTE}};
}

// Takes the segment number counted from 1 and returns the part of the scene's key after its last
// slash, or the whole key without one. The pointer leads into the scene table, so there is nothing
// to free.
const char* SceneName(int32_t segment) {
  const char* key = showScenes[showSegments[segment - 1].scene].sceneKey;
  const char* slash = std::strrchr(key, '/');
  return slash ? slash + 1 : key;
}

// The widths here must match both heading lines in PrintText. A 13-wide stage heading spans two
// 6-wide numbers and the space between them, and the 16-wide polygons heading spans 8, a space and
// 7.
void PrintSummaryLine(const char* label, const char* scene, const FramesSummary& s) {
  std::printf("%-8s %-22s %6llu %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %8.0f %7u %7.1f\n", label,
              scene, static_cast<unsigned long long>(s.frames), s.update.meanMs, s.update.p95Ms,
              s.draw.meanMs, s.draw.p95Ms, s.present.meanMs, s.present.p95Ms, s.frame.meanMs, s.frame.p95Ms,
              s.meanPolygons, s.maxPolygons, static_cast<double>(s.peakResidentBytes) / MEBIBYTE);
}

void PrintText(const OfflineShowOptions& options, const FrameTimer& timer, uint64_t peakBytes) {
  std::printf("%s %dx%d at %u fps, show time %.3f to %.3f s\n\n",
              options.renderMode == RENDER_HARDWARE ? "hardware" : "software", options.width, options.height,
              options.framesPerSecond, options.from / 1000.0, options.to / 1000.0);
  std::printf("%-8s %-22s %6s %13s %13s %13s %13s %16s %7s\n", "segment", "scene", "frames", "update ms",
              "draw ms", "present ms", "frame ms", "polygons", "memory");
  std::printf("%-8s %-22s %6s %6s %6s %6s %6s %6s %6s %6s %6s %8s %7s %7s\n", "", "", "", "mean", "p95",
              "mean", "p95", "mean", "p95", "mean", "p95", "mean", "max", "MiB");
  for (int32_t segment = 1; segment <= SHOW_SEGMENT_COUNT; ++segment) {
    const FramesSummary summary = timer.Segment(segment);
    // Segments outside the played range have no frames and get no line, which leaves one scene's
    // segment and the total after --scene.
    if (summary.frames == 0) continue;
    PrintSummaryLine(std::to_string(segment).c_str(), SceneName(segment), summary);
  }
  FramesSummary total = timer.Total();
  // The total shows the peak of the whole process, read after the run, in place of the figure the
  // timer gives.
  total.peakResidentBytes = peakBytes;
  PrintSummaryLine("total", "", total);
}

nlohmann::json ReportJson(const OfflineShowOptions& options, const FrameTimer& timer, uint64_t peakBytes) {
  // Made an array from the start, since a default JSON value would print as null if nothing were
  // added.
  nlohmann::json segments = nlohmann::json::array();
  for (int32_t segment = 1; segment <= SHOW_SEGMENT_COUNT; ++segment) {
    const FramesSummary summary = timer.Segment(segment);
    if (summary.frames == 0) continue;
    nlohmann::json entry = SummaryJson(summary);
    entry["segment"] = segment;
    entry["scene"] = showScenes[showSegments[segment - 1].scene].sceneKey;
    segments.push_back(entry);
  }
  FramesSummary total = timer.Total();
  total.peakResidentBytes = peakBytes;
  return {{"mode", options.renderMode == RENDER_HARDWARE ? "hardware" : "software"},
          {"width", options.width},
          {"height", options.height},
          {"fps", options.framesPerSecond},
          {"from_ms", options.from},
          {"to_ms", options.to},
          {"segments", segments},
          {"total", SummaryJson(total)}};
}

// Checks the whole command line before any show is prepared, then either hands over to several
// processes or plays the show here under a timer and reports from that timer.
int Bench(const CommandArgs& commandArgs) {
  ArgList args(commandArgs);
  if (args.TakeFlag("--help") || args.TakeFlag("-h")) {
    std::fputs(HELP, stdout);
    std::fputs(PARTIAL_OPTION_HELP, stdout);
    return 0;
  }
  ShowRunRequest request = TakeShowRunOptions(args, DEFAULT_FRAMES_PER_SECOND);
  const std::optional<double> scene = args.TakeNumber("--scene");
  const std::optional<double> threads = args.TakeNumber("--threads");
  const bool json = args.TakeFlag("--json");
  // Comes after every option has been taken, as what is left over then counts as unknown. An
  // earlier failure skips it and keeps its own message.
  if (!args.failed()) args.RejectUnknownOptions();
  if (args.failed()) return CommandError("bench", args.error());
  if (!args.positional().empty()) return CommandError("bench", "takes no arguments (see --help)");
  // Written as a negated range so that NaN, which fails every comparison, is refused too. The
  // floor test refuses 2.5, and the later casts to integers rely on both.
  if (scene && !(*scene >= 1 && *scene <= SHOW_SCENE_COUNT && *scene == std::floor(*scene)))
    return CommandError("bench", "--scene is a scene of the show, 1 to 11");
  if (threads && !(*threads >= 1 && *threads <= MAX_BENCH_INSTANCES && *threads == std::floor(*threads)))
    return CommandError("bench",
                        "--threads is a whole number from 1 to " + std::to_string(MAX_BENCH_INSTANCES));
  // Passes on the original arguments, because args has already had its options taken out.
  // Preparing the show is left to the instances, and --threads 1 goes on below as an ordinary run.
  if (threads && *threads > 1) return RunBenchInstances(commandArgs, static_cast<int>(*threads), json);
  if (scene) {
    // Scenes count from 1 on the command line and from 0 in the table, so --scene 3 looks for
    // scene 2. The segment's start and end replace the range in the request before PrepareShowRun
    // sees it. Were a scene used by two segments, the later one would win.
    for (int32_t index = 0; index < SHOW_SEGMENT_COUNT; ++index)
      if (showSegments[index].scene == static_cast<int32_t>(*scene) - 1)
        request.show.from = SegmentStart(index), request.show.to = showSegments[index].end;
  }
  if (std::string prepared = PrepareShowRun(request); !prepared.empty())
    return CommandError("bench", prepared);

  // Set after the preparation and before the show is built, so it holds whatever the request said.
  request.show.sound = false;
  OfflineShow show(request.show);
  std::vector<uint32_t> readBack;
  std::function<void()> finishFrame;
  if (request.show.renderMode == RENDER_HARDWARE) {
    // Sized once before the run so that no frame's time includes the allocation; 640x480 takes
    // 307200 values. The lambda refers to both the show and this buffer, so they must outlive the
    // run. In software mode finishFrame stays empty.
    readBack.resize(size_t(request.show.width) * request.show.height);
    finishFrame = [&show, &readBack] { show.ReadFrame(readBack.data()); };
  }
  FrameTimer timer(finishFrame);
  show.Run(&timer);
  // A display that fails to start is recognised by the timer having seen no frame, and the reason
  // is then taken from the show.
  if (timer.Total().frames == 0)
    return CommandError("bench", std::string("no frame was shown; the display did not start: ") +
                                     (show.deviceErrorText[0] ? show.deviceErrorText : "no reason given"));
  // Read before the report is built, so that the report's own memory is not counted.
  const uint64_t peak = PeakResidentBytes();
  if (json)
    std::printf("%s\n", ReportJson(show.options, timer, peak).dump(2).c_str());
  else
    PrintText(show.options, timer, peak);
  return 0;
}

const VrnCommand BENCH_COMMAND("bench",
                               "time the show's frames offline: update, draw, present, polygons, memory",
                               Bench);
}  // namespace
