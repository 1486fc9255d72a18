/*
 * Turns the command line of a show run into a request and then readies the process to play it.
 * TakeShowRunOptions parses and records bad values on the ArgList, so the caller should check that
 * list before handing the request to PrepareShowRun, which opens the data and checks it.
 * PrepareShowRun and ShowTimeOption report through strings, where empty means success.
 */
#include "tools/show_run_options.h"

#include <cmath>
#include <vector>

#include "display/device/gl_context.h"
#include "driver/show_table.h"
#include "images/mul_table.h"
#include "raster/raster_bands.h"

namespace {
constexpr double MAX_FRAMES_PER_SECOND = 1000;  // the grid's step is a whole millisecond at most this fine

// The show's files the data lacks, the first of them named; empty when it has them all.
std::string MissingShowFiles(const std::string& data) {
  std::vector<const char*> missing;
  if (!DataHasFile(SHOW_MUSIC_KEY)) missing.push_back(SHOW_MUSIC_KEY);
  for (const ShowSceneEntry& entry : showScenes) {
    if (!DataHasFile(entry.sceneKey)) missing.push_back(entry.sceneKey);
    if (entry.trackKey && !DataHasFile(entry.trackKey)) missing.push_back(entry.trackKey);
  }
  if (missing.empty()) return {};
  std::string message = data + ": the show's " + missing[0] + " is missing";
  // The named file is not counted again: three missing files give "(and 2 more of its files)".
  if (missing.size() > 1) message += " (and " + std::to_string(missing.size() - 1) + " more of its files)";
  return message + "; --partial plays what there is";
}
}  // namespace

ShowRunRequest TakeShowRunOptions(ArgList& args, uint32_t defaultFramesPerSecond) {
  const ContentOptions content = TakeContentOptions(args);
  ShowRunRequest request;
  request.data = content.data.empty() ? SHOW_DATA_FILE : content.data;
  if (content.worldScale || content.keyScale) args.Fail("the show plays its scenes at its own scales");
  request.show.width = content.width;
  request.show.height = content.height;
  request.show.renderMode = content.mode;
  request.show.framesPerSecond = defaultFramesPerSecond;
  request.partial = args.TakeFlag("--partial");
  if (const std::optional<double> fps = args.TakeNumber("--fps")) {
    // The negated range also rejects NaN, for which every comparison is false. 24.5 fails the
    // floor test, so the cast below loses nothing.
    if (!(*fps >= 1 && *fps <= MAX_FRAMES_PER_SECOND) || *fps != std::floor(*fps))
      args.Fail("--fps is a whole number from 1 to 1000");
    else
      request.show.framesPerSecond = static_cast<uint32_t>(*fps);
  }
  if (const std::optional<double> threads = args.TakeNumber("--raster-threads")) {
    if (!(*threads >= 1 && *threads <= MAX_RASTER_THREADS) || *threads != std::floor(*threads))
      args.Fail("--raster-threads is a whole number from 1 to " + std::to_string(MAX_RASTER_THREADS));
    else
      request.show.rasterThreads = static_cast<int32_t>(*threads);
  }
  return request;
}

std::string PrepareShowRun(const ShowRunRequest& request) {
  // The graphics check comes first, so a machine without the context is told so before any data is
  // opened.
  if (request.show.renderMode == RENDER_HARDWARE) {
    const char* reason = "";
    if (!OffscreenGlAvailable(&reason))
      return std::string("hardware mode needs an offscreen OpenGL 3.3 context, and there is none here: ") +
             reason;
  }
  if (std::string error = OpenDataSource(request.data); !error.empty()) return error;
  if (!request.partial)
    if (std::string missing = MissingShowFiles(request.data); !missing.empty()) return missing;
  BuildMulTable();
  return {};
}

uint32_t ShowTimeOption(double seconds, const char* name, std::string& error) {
  // SHOW_LENGTH is in milliseconds. Only the first error is kept, and the 0 returned with it is
  // also a valid time, so callers must look at error.
  if (!(seconds >= 0 && seconds <= SHOW_LENGTH / 1000.0)) {
    if (error.empty()) error = std::string(name) + " lies outside the show's 0 to 210 seconds";
    return 0;
  }
  // Rounds to the nearest millisecond: 12.3456 seconds becomes 12346, where truncation would give
  // 12345.
  return static_cast<uint32_t>(std::lround(seconds * 1000));
}
