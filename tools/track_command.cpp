// vrn track: draw-order tracks for content authors.
//   build  plays a scene over its frame range and writes the track of the polygons it shows

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/order_track_builder.h"
#include "engine/order_track_format.h"
#include "tools/atomic_output.h"
#include "tools/command.h"
#include "tools/frame_load.h"
#include "tools/options.h"
#include "tools/playback_session.h"

namespace {
constexpr const char* BUILD_HELP =
    "usage: vrn track build [OPTIONS] SCENE [OUT.moa]\n\n"
    "Plays the scene SCENE (a data-file key) with the fixed-step clock over its frame range in the\n"
    "640 x 480 layout and writes its draw-order track: for every window of 40 frames, every mesh\n"
    "polygon that passed back-face removal and clipping at any frame or half frame of the window.\n"
    "OUT.moa defaults to the scene's name with .lws replaced by .moa, in the current directory.\n\n"
    "It also lists every sample whose queue exceeds the polygon or vertex pool the player sizes for the\n"
    "scene (frame, counts, pool sizes); the player drops what does not fit. Such a scene still gets\n"
    "its track, and the command exits with 3.\n\n"
    "options:\n"
    "  --data A.klx|DIR     mount the archive, or read plain files relative to DIR\n"
    "  --world-scale S      positions are multiplied by S (default: the show's value for the scene)\n"
    "  --key-scale K        depth-to-sort-key factor (default: the show's value for the scene)\n";

// Given to BuildOrderTrack as its observer, it adds one measurement of the renderer's queue per
// Sampled call. It holds the renderer by reference, so the session the renderer comes from has to
// outlive it.
struct LoadCollector final : TrackSampleObserver {
  const Renderer& renderer;
  FrameLoadReport report;
  explicit LoadCollector(const Renderer& r) : renderer(r), report(r) {}
  void Sampled(const Scene& scene) override {
    report.frames.push_back(MeasureQueue(renderer, scene.currentFrame));
  }
};

// Cuts the track's key after its last slash or backslash, so a scene `scenes/a.lws` writes `a.moa`
// into the current directory rather than into a `scenes` directory that may not exist there.
std::string DefaultOutput(const std::string& scene) {
  const std::string key = TrackKeyFor(scene);
  const size_t slash = key.find_last_of("/\\");
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

// Goes from the arguments to the written track and gives up at the first failure, so nothing is
// written unless the build succeeded. Returns 0, 3 when samples overflowed the pools, or what
// CommandError yields.
int Build(const CommandArgs& args) {
  // Help is looked for before parsing, so it is shown even next to a bad option or without a
  // scene.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", BUILD_HELP);
      return 0;
    }
  ArgList list(args);
  ContentOptions options = TakeContentOptions(list);
  // Runs after TakeContentOptions, so an option still left counts as unknown. It is skipped after
  // a failure, which keeps the first error as the one reported.
  if (!list.failed()) list.RejectUnknownOptions();
  if (list.failed()) return CommandError("track build", list.error());
  const std::vector<std::string>& positional = list.positional();
  if (positional.empty() || positional.size() > 2)
    return CommandError("track build", "needs SCENE and at most one OUT.moa (see --help)");
  const std::string& name = positional[0];
  // The output is named relative to where the tool was started, before --data may change directory.
  const std::string output =
      std::filesystem::absolute(positional.size() == 2 ? positional[1] : DefaultOutput(name)).string();
  if (std::string error = OpenDataSource(options.data); !error.empty())
    return CommandError("track build", error);

  // The layout size: clipping happens in layout units, so the render size changes nothing here.
  options.width = LAYOUT_WIDTH, options.height = LAYOUT_HEIGHT;
  PlaybackSession session;
  std::string error;
  if (!session.Open(name, options, false, 1, error)) return CommandError("track build", error);
  OrderTrackBuild build;
  LoadCollector loads(session.renderer());
  if (!BuildOrderTrack(session.scene(), build, error, &loads))
    return CommandError("track build", name + ": " + error);
  const std::vector<uint8_t> bytes = EncodeOrderTrack(build.windows);
  if (std::string failure = WriteOutputFile(output, bytes); !failure.empty())
    return CommandError("track build", failure);

  // A polygon counts once for every window that lists it: 10 polygons listed in each of 3 windows
  // make 30 entries, so the sum can exceed the scene's polygon total.
  size_t entries = 0, widest = 0;
  for (const auto& window : build.windows) entries += window.size(), widest = std::max(widest, window.size());
  std::printf("%s: %zu windows from %u samples, %zu entries (at most %zu per window, of %u polygons) -> %s\n",
              name.c_str(), build.windows.size(), build.samples, entries, widest,
              session.scene().polygonTotal, output.c_str());
  // The track is already written at this point; 3 tells a calling script that the player would
  // drop polygons, not that the build failed.
  return loads.report.PrintOverflows(name) ? 3 : 0;
}

// Drops the word `build` before handing the rest on, so Build sees SCENE as its first positional.
// Usage that was asked for goes to stdout with 0; a missing or unknown subcommand gets it on
// stderr with 2.
int RunTrack(const CommandArgs& args) {
  if (!args.empty() && args[0] == "build") return Build(CommandArgs(args.begin() + 1, args.end()));
  const bool help = !args.empty() && (args[0] == "--help" || args[0] == "-h");
  std::fprintf(help ? stdout : stderr, "usage: vrn track build [OPTIONS] SCENE [OUT.moa]   (see --help)\n");
  return help ? 0 : 2;
}

const VrnCommand TRACK_COMMAND("track", "build a scene's draw-order track", RunTrack);
}  // namespace
