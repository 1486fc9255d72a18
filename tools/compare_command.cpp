// vrn compare: each scene drawn by both rasterizers at sampled frames and compared tile by tile; the
// tiles a viewer would see differ are listed, the worst of them collected in a contact image.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/show_table.h"
#include "raster/offscreen_target.h"
#include "tools/command.h"
#include "tools/hardware_frames.h"
#include "tools/options.h"
#include "tools/playback_session.h"
#include "tools/png_writer.h"
#include "tools/tile_compare.h"

namespace {
constexpr const char* HELP =
    "usage: vrn compare [OPTIONS] SCENE...\n"
    "       vrn compare [OPTIONS] --show\n\n"
    "Plays each scene SCENE (a data-file key) as vrn render does and draws the same frames with the\n"
    "software rasterizer and with the hardware device, then compares both frames in square tiles. A\n"
    "tile fails when it is near black in one frame and lit in the other (a hole), or when the mean of\n"
    "one colour channel differs by more than a limit. Each failing tile is printed with its scene,\n"
    "frame, tile and both mean colours; then one summary line per scene. A tile brighter on the device\n"
    "by a grey (the highlight pass, which software leaves out) is allowed up to its own limit and\n"
    "counted apart. Exits with 1 when a tile fails.\n"
    "With --show, every segment of the show is compared: its scene at the frames the show plays during\n"
    "the segment, with the segment's fog. Without it, each scene is played from its first frame.\n\n"
    "options:\n"
    "  --data A.klx|DIR     mount the archive, or read plain files relative to DIR\n"
    "  --size WxH           render size (default 320x240)\n"
    "  --per-second N       frames sampled per second of playing time (default 1)\n"
    "  --seconds S          only the first S seconds of each segment or scene (default all)\n"
    "  --tile N             tile edge in pixels (default 16)\n"
    "  --dark L             mean luma (0-255) at or under which a tile is near black (default 12)\n"
    "  --lit L              mean luma at or over which a tile is lit (default 48)\n"
    "  --mean-limit D       largest allowed difference of a channel's mean (default 40)\n"
    "  --highlight-limit H  a tile brighter on the device by a grey of at most H (default 64; its\n"
    "                       channels at most 12 apart) is taken for the highlight pass and allowed\n"
    "  --sheet OUT.png      a contact image of the worst tiles: software left, hardware right, the tile\n"
    "                       outlined in magenta, one tile of context around it, twice the size\n"
    "  --worst N            tiles in the contact image (default 24)\n"
    "  --keep DIR           write both frames of every frame with a failing tile into DIR, as\n"
    "                       SCENE-FRAME-software.png and SCENE-FRAME-hardware.png\n"
    "  --fog                switch on the fog and depth buffer the scenes ask for (without --show)\n";

// One scene to compare. `frames` starts empty; the software pass fills it and the hardware pass
// finds it filled, so both draw the same frames.
struct Job {
  std::string scene;
  std::vector<float> frames;
  bool fog = false;
  std::string label;  // the scene, with the segment when comparing the show
};

struct Settings {
  ContentOptions content;
  TileLimits limits;
  double perSecond = 1.0;
  double seconds = 0.0;  // > 0: only the first seconds of each segment or scene
  bool fog = false;
};

// The frame the show's clock shows `ms` milliseconds after the scene's clock reset: frames at the
// scene's rate, wrapped to 0 at the last frame.
float ShowFrame(const Scene& scene, double ms) {
  // At 15 frames per second and a step of 1, 3000 ms from frame 0 give frame 45; with a last frame
  // of 40 that wraps to 5. A last frame of 0 skips the loop, which would otherwise never end.
  double frame = scene.firstFrame + ms * scene.framesPerSecond * scene.frameStep / 1000.0;
  const double range = scene.lastFrame;
  while (range > 0 && frame >= range) frame -= range;
  return static_cast<float>(frame);
}

// Every frame of `job` drawn in one mode, with rand seeded alike before each so that both modes play
// the same sparks. False, with `error`, when the scene does not load.
bool DrawFrames(Job& job, int32_t mode, const Settings& settings, HardwareFrames* hardware,
                const std::vector<double>& showTimes, std::vector<std::vector<uint32_t>>& frames,
                std::string& error) {
  ContentOptions options = settings.content;
  options.mode = mode;
  // A new session for each mode, so that nothing the software pass changed in the scene carries
  // over into the hardware pass.
  PlaybackSession session;
  if (!session.Open(job.scene, options, true, POOL_DIVISOR, error)) return false;
  Scene& scene = session.scene();
  Renderer& renderer = session.renderer();
  OffscreenTarget frame(options.width, options.height);
  frame.Attach(session.target);
  renderer.frameTarget = &frame;
  // Null in the software pass; the renderer then draws into `frame` alone.
  if (hardware) {
    hardware->AttachTo(renderer);
    hardware->Upload(scene);
  }
  if (job.fog) scene.PrepareDepthAndFog();
  // Runs in the first pass only. The frames are chosen here and not in Compare because both ways
  // of choosing need the loaded scene's rate and range.
  if (job.frames.empty()) {
    for (double ms : showTimes) job.frames.push_back(ShowFrame(scene, ms));
    if (showTimes.empty()) {
      // Scenes named on the command line are sampled evenly over their playing time. Frames 0 to
      // 90 at a rate of 15 last 6 s; at 2 samples per second that makes 12 frames: 0, 7.5, 15 and
      // so on up to 82.5.
      const double rate = scene.framesPerSecond * scene.frameStep;  // frames per second of playing time
      double seconds = rate > 0 ? (scene.lastFrame - scene.firstFrame) / rate : 0.0;
      if (settings.seconds > 0) seconds = std::min(seconds, settings.seconds);
      // At least one, so a scene with no playing time, or one shorter than the sampling step, is
      // still compared at its first frame.
      const int count = std::max(1, static_cast<int>(seconds * settings.perSecond));
      for (int i = 0; i < count; ++i)
        job.frames.push_back(scene.firstFrame + static_cast<float>(i / settings.perSecond * rate));
    }
  }
  for (size_t i = 0; i < job.frames.size(); ++i) {
    // The seed depends on the position in the list alone, so frame i draws the same random numbers
    // in both passes however many the frames before it used.
    std::srand(static_cast<unsigned>(i + 1));
    if (!session.PlayTo(job.frames[i])) {
      error = "frame " + std::to_string(job.frames[i]) + " lies outside the scene's frames";
      return false;
    }
    renderer.DrawFrame();
    renderer.Present();
    // The picture is added after Present and in the order of `job.frames`; Compare pairs the two
    // passes by that index.
    std::vector<uint32_t>& pixels = frames.emplace_back(size_t(options.width) * options.height);
    // Both branches leave rows exactly `options.width` pixels apart. The software target's rows
    // lie `pitch()` apart, so they are copied one by one to drop any padding.
    if (hardware)
      hardware->Read(pixels.data(), options.width);
    else
      for (int32_t y = 0; y < options.height; ++y)
        std::copy_n(frame.pixels() + size_t(y) * frame.pitch(), options.width,
                    pixels.data() + size_t(y) * options.width);
  }
  return true;
}

struct SceneFigures {
  size_t tiles = 0, failed = 0, holes = 0, highlights = 0;
  double worst = 0;
  // Every tile's difference is kept, passing ones too, as the percentiles in the summary need them
  // all.
  std::vector<double> differences;
};

// A scene key's file name without its extension, for file names.
std::string KeyStem(const std::string& key) {
  // Keys may use either slash: both "a/one.x" and "a\one.x" give "one". Without a dot the whole
  // name is kept, because substr takes npos as "to the end".
  const size_t slash = key.find_last_of("/\\");
  std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
  return name.substr(0, name.find_last_of('.'));
}

std::string FrameText(float frame) {
  char text[32];
  // %g drops needless zeros, giving "45" and "7.5" where std::to_string would give "45.000000".
  std::snprintf(text, sizeof text, "%g", frame);
  return text;
}

// Takes a copy because nth_element reorders it. For 1, 2, 3, 4 and p = 0.5 the index is 2 and the
// result 3, the upper of the middle two. The min keeps a p of 1 inside the list.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
  std::nth_element(values.begin(), values.begin() + at, values.end());
  return values[at];
}

int Compare(const CommandArgs& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", HELP);
      return 0;
    }
  ArgList list(args);
  Settings settings;
  // Looked up in the raw arguments, in both spellings, because TakeContentOptions fills in a size
  // either way and the result no longer tells whether the user chose it.
  const bool sizeGiven =
      std::find(args.begin(), args.end(), "--size") != args.end() ||
      std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.rfind("--size=", 0) == 0; });
  settings.content = TakeContentOptions(list);
  if (!sizeGiven) settings.content.width = 320, settings.content.height = 240;
  const bool show = list.TakeFlag("--show");
  settings.fog = list.TakeFlag("--fog");
  settings.perSecond = list.TakeNumber("--per-second").value_or(1.0);
  settings.seconds = list.TakeNumber("--seconds").value_or(0.0);
  settings.limits.size = static_cast<int32_t>(list.TakeNumber("--tile").value_or(16));
  settings.limits.dark = list.TakeNumber("--dark").value_or(settings.limits.dark);
  settings.limits.lit = list.TakeNumber("--lit").value_or(settings.limits.lit);
  settings.limits.meanLimit = list.TakeNumber("--mean-limit").value_or(settings.limits.meanLimit);
  settings.limits.highlightLimit =
      list.TakeNumber("--highlight-limit").value_or(settings.limits.highlightLimit);
  const std::optional<std::string> sheet = list.TakeValue("--sheet");
  const int worstCount = static_cast<int>(list.TakeNumber("--worst").value_or(24));
  const std::optional<std::string> keep = list.TakeValue("--keep");
  if (!list.failed()) list.RejectUnknownOptions();
  if (list.failed()) return CommandError("compare", list.error());
  // Negating the comparison also refuses NaN. The sampling rate is a divisor below, and a tile
  // needs at least one pixel.
  if (!(settings.perSecond > 0) || settings.limits.size < 1 || worstCount < 0)
    return CommandError("compare", "--per-second, --tile and --worst must be positive");
  // True when both or neither were given: --show takes its scenes from the show table, so exactly
  // one source of scenes is allowed.
  if (show == !list.positional().empty())
    return CommandError("compare", "needs SCENEs or --show (see --help)");
  // Made absolute before OpenDataSource, which may change the working directory when the data is a
  // plain directory.
  const std::filesystem::path sheetPath = sheet ? std::filesystem::absolute(*sheet) : std::filesystem::path();
  const std::filesystem::path keepPath = keep ? std::filesystem::absolute(*keep) : std::filesystem::path();
  if (keep) std::filesystem::create_directories(keepPath);
  if (std::string source = OpenDataSource(settings.content.data); !source.empty())
    return CommandError("compare", source);

  std::vector<Job> jobs;
  std::vector<std::vector<double>> times;  // per job: ms after the scene's clock reset (show only)
  if (show) {
    // Segments store only their end, so each starts where the one before it ended.
    uint32_t start = 0;
    for (const ShowSegment& segment : showSegments) {
      // A reset is a show time in ms and may lie before the segment. One starting at 10000 with a
      // reset of 8000 joins its scene 2000 ms in; with a reset of 12000 it is sampled from 12000
      // on, at scene time 0.
      const uint32_t reset = segment.clockReset == RESET_TO_NOW ? start : segment.clockReset;
      Job job;
      job.scene = showScenes[segment.scene].sceneKey;
      job.fog = segment.flags & SEGMENT_DEPTH_AND_FOG;
      char label[64];
      // The scene plays from its clock reset; a group load's wait before it shows the previous picture.
      const uint32_t first = std::max(start, reset);
      std::snprintf(label, sizeof label, " (%.1f-%.1f s)", first / 1000.0, segment.end / 1000.0);
      job.label = job.scene + label;
      std::vector<double>& at = times.emplace_back();
      const double step = 1000.0 / settings.perSecond;
      // --seconds shortens a segment but never runs past its end. The end itself is not sampled,
      // as it belongs to the next segment.
      const double end = settings.seconds > 0
                             ? std::min<double>(segment.end, first + 1000.0 * settings.seconds)
                             : segment.end;
      for (double t = first; t < end; t += step) at.push_back(t - reset);
      jobs.push_back(job);
      start = segment.end;
    }
  } else {
    for (const std::string& name : list.positional()) {
      jobs.push_back({name, {}, settings.fog, name});
      // The empty list keeps `times` in step with `jobs`, and tells DrawFrames to spread the
      // samples over the scene itself.
      times.emplace_back();
    }
  }

  // Opened once and used for every scene, at the one size that all frames share.
  HardwareFrames hardware;
  std::string error;
  if (!hardware.Open(settings.content.width, settings.content.height, error))
    return CommandError("compare", error);
  const int32_t width = settings.content.width, height = settings.content.height;
  std::vector<TileCrop> crops;
  bool failed = false;
  for (size_t j = 0; j < jobs.size(); ++j) {
    Job& job = jobs[j];
    std::vector<std::vector<uint32_t>> software, hardwareFrames;
    // The software pass must come first, because it fills in the job's frames. A scene that fails
    // to load or play ends the whole command, since a partial comparison could pass for a full
    // one.
    if (!DrawFrames(job, RENDER_SOFTWARE, settings, nullptr, times[j], software, error) ||
        !DrawFrames(job, RENDER_HARDWARE, settings, &hardware, times[j], hardwareFrames, error))
      return CommandError("compare", job.scene + ": " + error);
    SceneFigures figures;
    std::vector<TileResult> tiles;
    for (size_t i = 0; i < job.frames.size(); ++i) {
      tiles.clear();
      CompareTiles(software[i].data(), hardwareFrames[i].data(), width, height, width, job.frames[i],
                   settings.limits, tiles);
      bool frameFailed = false;
      for (const TileResult& t : tiles) {
        // The figures cover every tile, while only failing ones are printed. A tile taken for a
        // highlight is counted whether or not it failed.
        ++figures.tiles;
        figures.differences.push_back(t.difference);
        figures.worst = std::max(figures.worst, t.difference);
        if (t.hole) ++figures.holes;
        if (t.highlight) ++figures.highlights;
        if (!t.failed) continue;
        ++figures.failed;
        frameFailed = true;
        std::printf(
            "%s: frame %g tile %d,%d (pixels %d,%d): software #%06X luma %.0f, hardware #%06X luma %.0f: %s "
            "%.0f\n",
            job.scene.c_str(), t.frame, t.column, t.row, t.column * settings.limits.size,
            t.row * settings.limits.size, t.software, t.softwareLuma, t.hardware, t.hardwareLuma,
            t.hole ? "hole, mean difference" : "mean difference", t.difference);
      }
      if (keep && frameFailed) {
        // Scene key "a/one.x" at frame 7.5 gives one-7.5-software.png and one-7.5-hardware.png.
        // Keys that differ only in directory or extension share these names, and the later one
        // replaces the earlier.
        const std::string stem = (keepPath / (KeyStem(job.scene) + "-" + FrameText(job.frames[i]))).string();
        for (const auto& [frames, mode] : {std::pair{&software, "software"}, {&hardwareFrames, "hardware"}})
          if (std::string failure =
                  WritePng(stem + "-" + mode + ".png", (*frames)[i].data(), width, height, width);
              !failure.empty())
            return CommandError("compare", failure);
      }
      // Keep the frame's worst tiles as crops: the contact image takes the worst of all scenes.
      std::sort(tiles.begin(), tiles.end(), [](const TileResult& a, const TileResult& b) {
        // Holes come before everything else, whatever their difference; within each group the
        // larger difference comes first.
        return a.hole != b.hole ? a.hole : a.difference > b.difference;
      });
      // At most two tiles per frame, so that one bad frame cannot fill the contact image. The
      // tiles need not have failed, so the image shows the closest calls when all pass. They are
      // cut out now because both sets of pictures go away with this job.
      for (size_t k = 0; k < tiles.size() && k < 2 && sheet; ++k)
        crops.push_back(CropTile(software[i].data(), hardwareFrames[i].data(), width, height, width, tiles[k],
                                 settings.limits, job.label));
    }
    std::printf(
        "%s: %zu frames, %zu tiles, %zu failing (%zu holes), %zu taken for highlights; channel mean "
        "difference: median %.1f, 99th percentile %.1f, largest %.1f\n",
        job.label.c_str(), job.frames.size(), figures.tiles, figures.failed, figures.holes,
        figures.highlights, Percentile(figures.differences, 0.5), Percentile(figures.differences, 0.99),
        figures.worst);
    if (figures.failed) failed = true;
  }
  if (sheet) {
    // The same order again, now over the crops of all scenes; it has to precede the cut to
    // --worst, which drops the tail.
    std::sort(crops.begin(), crops.end(), [](const TileCrop& a, const TileCrop& b) {
      return a.tile.hole != b.tile.hole ? a.tile.hole : a.tile.difference > b.tile.difference;
    });
    if (crops.size() > size_t(worstCount)) crops.resize(worstCount);
    // The cells are numbered in the order the crops are handed to WriteContactImage, so the list
    // and the image must be made from the same sorted vector.
    for (size_t i = 0; i < crops.size(); ++i)
      std::printf("sheet cell %zu: %s frame %g tile %d,%d, mean difference %.0f%s\n", i,
                  crops[i].label.c_str(), crops[i].tile.frame, crops[i].tile.column, crops[i].tile.row,
                  crops[i].tile.difference, crops[i].tile.hole ? ", hole" : "");
    if (std::string failure = WriteContactImage(sheetPath.string(), crops, 4); !failure.empty())
      return CommandError("compare", failure);
  }
  // Failing tiles give 1 only after every scene has been compared and the image written, so one
  // bad scene does not hide the others.
  return failed ? 1 : 0;
}

const VrnCommand COMPARE_COMMAND("compare", "draw scenes in both modes and compare them tile by tile",
                                 Compare);
}  // namespace
