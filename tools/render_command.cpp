// vrn render: frames of a scene drawn by the software rasterizer as the show draws them, written as PNG
// files: one frame, a numbered sequence, or a contact sheet of evenly spaced frames.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "raster/offscreen_target.h"
#include "raster/raster_bands.h"
#include "raster/span_kernels.h"
#include "tools/command.h"
#include "tools/hardware_frames.h"
#include "tools/options.h"
#include "tools/playback_session.h"
#include "tools/png_writer.h"

namespace {
constexpr const char* HELP =
    "usage: vrn render [OPTIONS] SCENE --frame F OUT.png\n"
    "       vrn render [OPTIONS] SCENE --frames A:B:STEP OUTDIR/\n"
    "       vrn render [OPTIONS] SCENE --sheet COLSxROWS OUT.png\n\n"
    "Loads the scene SCENE (a data-file key) as the show does, with its draw-order track when the data\n"
    "holds one, plays it with the fixed-step clock from its first frame and draws frames with the\n"
    "software rasterizer, or with --mode hardware by the hardware device offscreen. --frame writes\n"
    "frame F; --frames writes frames A, A + STEP, ... up to B (at most 100000 of them) into OUTDIR as\n"
    "00000.png, 00001.png, ...; --sheet writes COLS x ROWS frames spread evenly over the scene's frame\n"
    "range side by side, each of the render size.\n\n"
    "options:\n"
    "  --data A.klx|DIR     mount the archive, or read plain files relative to DIR\n"
    "  --size WxH           render size the 640 x 480 layout is scaled to (default 640x480)\n"
    "  --mode software|hardware  the rasterizer (default software)\n"
    "  --world-scale S      positions are multiplied by S (default: the show's value for the scene)\n"
    "  --key-scale K        depth-to-sort-key factor (default: the show's value for the scene)\n"
    "  --fog                switch on the fog and depth buffer the scene asks for\n"
    "  --raster-threads N   software rasterizer threads, 1 to 16 (default: one per usable processor)\n"
    "  --scalar             software spans drawn pixel by pixel instead of with the processor's vector\n"
    "                       instructions (the same pictures, for comparisons)\n";

// The sequence's files are numbered with five digits.
constexpr size_t MAX_SEQUENCE_FRAMES = 100000;

// What to draw and where. For a contact sheet, frames stays empty until the scene is loaded,
// because its frames are derived from the scene's range.
struct Request {
  std::vector<float> frames;
  std::string output;  // a file, or the directory of a sequence
  bool sequence = false;
  int columns = 0, rows = 0;  // a contact sheet when set
};

// Fills the frames of `request` from --frame, --frames or --sheet; an error text when that fails.
std::string TakeFrames(ArgList& list, Request& request) {
  // All three options are taken before they are counted, so that a combination is reported as such
  // and not as an unknown option.
  const std::optional<double> frame = list.TakeNumber("--frame");
  const std::optional<std::string> frames = list.TakeValue("--frames");
  const std::optional<std::string> sheet = list.TakeValue("--sheet");
  if (int(frame.has_value()) + int(frames.has_value()) + int(sheet.has_value()) != 1)
    return "needs exactly one of --frame, --frames and --sheet";
  if (frame) request.frames = {static_cast<float>(*frame)};
  if (frames) {
    double first, last, step;
    char tail;
    // The extra %c raises the count to 4 when text follows the step, so "0:10:1x" is refused. The
    // form !(step > 0) also refuses a NaN step.
    if (std::sscanf(frames->c_str(), "%lf:%lf:%lf%c", &first, &last, &step, &tail) != 3 || !(step > 0) ||
        last < first)
      return "--frames is FIRST:LAST:STEP with STEP > 0, not '" + *frames + "'";
    // A step too small to move FIRST on would never reach LAST.
    for (double f = first; f <= last; f += step) {
      // Tested before adding, so exactly 100000 frames pass and one more fails.
      if (request.frames.size() == MAX_SEQUENCE_FRAMES)
        return "--frames names more than " + std::to_string(MAX_SEQUENCE_FRAMES) + " frames: '" + *frames +
               "'";
      // 0:10:4 gives 0, 4 and 8; LAST is drawn only when a step lands on it. Stepping runs in
      // double and only the stored frame is rounded to float.
      request.frames.push_back(static_cast<float>(f));
    }
    request.sequence = true;
  }
  if (sheet) {
    char tail;
    // Each side is limited to 1024 before the two are multiplied, so the product cannot overflow
    // int. 32x32 passes with 1024 frames, 33x32 is refused with 1056.
    if (std::sscanf(sheet->c_str(), "%dx%d%c", &request.columns, &request.rows, &tail) != 2 ||
        request.columns <= 0 || request.rows <= 0 || request.columns > 1024 || request.rows > 1024 ||
        request.columns * request.rows > 1024)
      return "--sheet is COLSxROWS with at most 1024 frames, not '" + *sheet + "'";
  }
  return {};
}

// The contact sheet's frames: the frame range divided evenly, starting at the first frame.
std::vector<float> SheetFrames(const Scene& scene, int count) {
  // Dividing by count and not by count - 1 leaves out lastFrame, which PlayTo refuses. Four frames
  // over 0 to 100 are 0, 25, 50 and 75.
  std::vector<float> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back(scene.firstFrame + (scene.lastFrame - scene.firstFrame) * static_cast<float>(i) / count);
  return frames;
}

std::string FrameRangeError(float frame, const Scene& scene) {
  char text[128];
  std::snprintf(text, sizeof text, "frame %g lies outside the scene's frames %g to %g", frame,
                scene.firstFrame, scene.lastFrame);
  return text;
}

int Render(const CommandArgs& args) {
  // Help is looked for in the raw arguments, so it is shown even when other arguments are wrong.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", HELP);
      return 0;
    }
  ArgList list(args);
  const ContentOptions options = TakeContentOptions(list);
  const bool fog = list.TakeFlag("--fog");
  const std::optional<double> threads = list.TakeNumber("--raster-threads");
  const bool scalar = list.TakeFlag("--scalar");
  Request request;
  // Skipped when a shared option has already failed, so that the earlier error is the one
  // reported.
  std::string error = list.failed() ? std::string() : TakeFrames(list, request);
  if (!error.empty()) return CommandError("render", error);
  // Must come after every known option has been taken, since any option still in the list counts
  // as unknown.
  if (!list.failed()) list.RejectUnknownOptions();
  if (list.failed()) return CommandError("render", list.error());
  if (threads && !(*threads >= 1 && *threads <= MAX_RASTER_THREADS && *threads == std::floor(*threads)))
    return CommandError("render",
                        "--raster-threads is a whole number from 1 to " + std::to_string(MAX_RASTER_THREADS));
  if (options.mode != RENDER_SOFTWARE && options.mode != RENDER_HARDWARE)
    return CommandError("render", "--mode is software or hardware");
  if (list.positional().size() != 2) return CommandError("render", "needs SCENE and an output (see --help)");
  const std::string& name = list.positional()[0];
  // Outputs are named relative to where the tool was started, before --data may change directory.
  const std::filesystem::path output = std::filesystem::absolute(list.positional()[1]);
  if (std::string source = OpenDataSource(options.data); !source.empty())
    return CommandError("render", source);

  HardwareFrames hardware;
  const bool hardwareMode = options.mode == RENDER_HARDWARE;
  if (hardwareMode && !hardware.Open(options.width, options.height, error))
    return CommandError("render", error);
  PlaybackSession session;
  // The show's pool divisor gives the renderer pools of the show's size, unlike vrn scene check,
  // which makes room for every polygon.
  if (!session.Open(name, options, true, POOL_DIVISOR, error)) return CommandError("render", error);
  Scene& scene = session.scene();
  Renderer& renderer = session.renderer();
  OffscreenTarget frame(options.width, options.height);
  frame.Attach(session.target);
  // The renderer receives the addresses of locals, here and for the bands below, so both have to
  // live until the last frame is drawn.
  renderer.frameTarget = &frame;
  UseVectorKernels(!scalar);
  RasterBands bands(RasterThreadCount(threads ? static_cast<int32_t>(*threads) : 0), options.width);
  renderer.rasterBands = &bands;
  if (hardwareMode) {
    // Has to follow session.Open, which installs the software drawer and would otherwise replace
    // the device's. The upload needs the loaded scene as well.
    hardware.AttachTo(renderer);
    hardware.Upload(scene);
  }
  if (fog) scene.PrepareDepthAndFog();
  // Only now is the scene's frame range known.
  if (request.columns) request.frames = SheetFrames(scene, request.columns * request.rows);
  if (request.sequence) {
    // With an error_code the call reports failure instead of throwing; a directory that already
    // exists is no error.
    std::error_code made;
    std::filesystem::create_directories(output, made);
    if (made)
      return CommandError("render", FileError(output.string(), "cannot be made a directory", made.value()));
  }

  const int width = options.width, height = options.height;
  // Left empty unless a sheet is wanted. The first factor is size_t, so the whole product is
  // computed in that type and not in int.
  std::vector<uint32_t> sheet(request.columns ? size_t(width) * height * request.columns * request.rows : 0);
  int status = 0;
  for (size_t i = 0; i < request.frames.size() && status == 0; ++i) {
    const float f = request.frames[i];
    // PlayTo leaves the frame's queue undrawn, so DrawFrame and Present must follow it. A frame
    // outside the range ends the run, but files of a sequence written before it remain.
    if (!session.PlayTo(f)) {
      status = CommandError("render", FrameRangeError(f, scene));
      break;
    }
    renderer.DrawFrame();
    renderer.Present();
    // Brings the device's picture into the same pixels the software rasterizer fills, so the
    // copying and writing below serve both modes.
    if (hardwareMode) hardware.Read(frame.pixels(), frame.pitch());
    if (request.columns) {
      // With 4 columns of 640 x 480 frames, i = 5 is column 1 of row 1, so left is 640 and top is
      // 480.
      const size_t left = (i % request.columns) * width, top = (i / request.columns) * height;
      const size_t sheetPitch = size_t(width) * request.columns;
      for (int y = 0; y < height; ++y)
        std::copy_n(frame.pixels() + size_t(y) * frame.pitch(), width,
                    sheet.data() + (top + y) * sheetPitch + left);
      continue;
    }
    char file[32];
    // Files are numbered by position in the sequence, not by scene frame: 0:10:5 writes 00000.png,
    // 00001.png and 00002.png.
    std::snprintf(file, sizeof file, "%05zu.png", i);
    const std::string path = request.sequence ? (output / file).string() : output.string();
    if (std::string failure = WritePng(path, frame.pixels(), width, height, frame.pitch()); !failure.empty())
      status = CommandError("render", failure);
    else if (request.sequence)
      std::printf("frame %g -> %s\n", f, path.c_str());
  }
  // The sheet is written once every cell is filled; after a failed frame no file is made.
  if (status == 0 && request.columns) {
    const std::string failure = WritePng(output.string(), sheet.data(), width * request.columns,
                                         height * request.rows, width * request.columns);
    if (!failure.empty()) status = CommandError("render", failure);
  }
  // Locals are destroyed in reverse order, so frame goes before session. Freeing here releases the
  // depth buffer while the frame attached to the target still exists, ahead of the session's
  // destructor.
  session.target.FreeDepthBuffer();
  return status;
}

const VrnCommand RENDER_COMMAND("render", "draw frames of a scene with either rasterizer into PNG files",
                                Render);
}  // namespace
