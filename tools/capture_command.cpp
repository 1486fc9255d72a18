// vrn capture: the show played offline through the player's own show sequence, every frame written as
// PNG files, a YUV4MPEG2 stream or an MP4, with the music beside it as a WAV file or in the MP4.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/music/wav_writer.h"
#include "tools/atomic_output.h"
#include "tools/command.h"
#include "tools/film_recorder.h"
#include "tools/progress_bar.h"
#include "tools/show_run_options.h"
#include "tools/video_writers.h"

namespace {
constexpr uint32_t DEFAULT_FRAMES_PER_SECOND = 30;
constexpr uint32_t SOUND_RATE = 44100;  // the frequency the show opens its music at

constexpr const char* HELP =
    "usage: vrn capture [OPTIONS] (--png DIR | --y4m FILE | --mp4 FILE) [--wav FILE]\n"
    "       vrn capture [OPTIONS] --wav FILE\n\n"
    "Plays the show (or the part of it from --from to --to) through the player's show sequence on a\n"
    "virtual clock that advances 1000/N ms per frame, draws every frame offscreen and writes it. Frame k\n"
    "shows the screen at show time from + k * 1000 / N ms: while a group of scenes loads the picture stays.\n"
    "The music is mixed offline at 44100 Hz stereo, frame k starting at sample k * 44100 / N, into the MP4\n"
    "or the WAV file. The same options make the same files.\n\n"
    "options:\n"
    "  --data A.klx|DIR     the show's data (default lumavo.klx)\n"
    "  --size WxH           render size (default 640x480)\n"
    "  --fps N              frames per second (default 30)\n"
    "  --mode software|hardware\n"
    "                       the rasterizer, or the hardware display on an offscreen OpenGL context\n"
    "  --from S, --to S     the range of show time in seconds (default 0 to 210)\n"
    "  --png DIR            DIR/00000.png, DIR/00001.png, ...\n"
    "  --y4m FILE           a YUV4MPEG2 stream (4:2:0), without sound\n"
    "  --mp4 FILE           H.264 and AAC through ffmpeg\n"
    "  --wav FILE           the sound as 16-bit stereo WAV\n"
    "  --quiet              no progress bar\n";

struct Outputs {
  std::optional<std::filesystem::path> png, y4m, mp4, wav;
};

std::optional<std::filesystem::path> TakePath(ArgList& args, const char* name) {
  // Named relative to where the tool was started, before --data may change directory.
  if (std::optional<std::string> value = args.TakeValue(name)) return std::filesystem::absolute(*value);
  return std::nullopt;
}

std::unique_ptr<FrameWriter> MakeWriter(const Outputs& outputs, const FilmFormat& format) {
  if (outputs.png) return MakePngWriter(*outputs.png, format);
  if (outputs.y4m) return MakeY4mWriter(*outputs.y4m, format);
  if (outputs.mp4) return MakeMp4Writer(*outputs.mp4, format);
  return nullptr;
}

// Plays the show into the outputs; an error text, empty on success.
std::string Record(OfflineShow& show, const Outputs& outputs, bool quiet) {
  const OfflineShowOptions& options = show.options;
  const FilmFormat format = {options.width, options.height, options.framesPerSecond, SOUND_RATE};
  std::unique_ptr<FrameWriter> writer = MakeWriter(outputs, format);
  if (writer && !writer->error().empty()) return writer->error();
  const uint32_t sampleRate = options.sound ? SOUND_RATE : 0;
  std::unique_ptr<FilmRecorder> recorder;
  {
    ProgressBar progress(FilmFrameCount(options.from, options.to, options.framesPerSecond), "frames", quiet);
    recorder = std::make_unique<FilmRecorder>(show, writer.get(), progress, sampleRate);
    show.Run(recorder.get());
    if (recorder->started()) recorder->Finish();
  }
  if (!recorder->started())
    return std::string("the display did not start: ") +
           (show.deviceErrorText[0] ? show.deviceErrorText : "no reason given");
  if (!recorder->error().empty()) return recorder->error();
  if (options.sound && !recorder->musicPlayed())
    std::fprintf(stderr, "vrn capture: the show's music did not play; the sound is silence\n");
  if (writer && !writer->Finish(recorder->sound())) return writer->error();
  if (outputs.wav)
    return WriteOutputFile(*outputs.wav,
                           EncodeWav(recorder->sound().data(), recorder->sound().size() / 2, SOUND_RATE));
  return {};
}

int Capture(const CommandArgs& commandArgs) {
  ArgList args(commandArgs);
  if (args.TakeFlag("--help") || args.TakeFlag("-h")) {
    std::fputs(HELP, stdout);
    return 0;
  }
  ShowRunRequest request = TakeShowRunOptions(args, DEFAULT_FRAMES_PER_SECOND);
  std::string error;
  if (const std::optional<double> from = args.TakeNumber("--from"))
    request.show.from = ShowTimeOption(*from, "--from", error);
  if (const std::optional<double> to = args.TakeNumber("--to"))
    request.show.to = ShowTimeOption(*to, "--to", error);
  Outputs outputs;
  outputs.png = TakePath(args, "--png");
  outputs.y4m = TakePath(args, "--y4m");
  outputs.mp4 = TakePath(args, "--mp4");
  outputs.wav = TakePath(args, "--wav");
  const bool quiet = args.TakeFlag("--quiet");
  if (!args.failed()) args.RejectUnknownOptions();
  if (args.failed()) return CommandError("capture", args.error());
  if (!error.empty()) return CommandError("capture", error);
  if (!args.positional().empty()) return CommandError("capture", "takes no arguments (see --help)");
  if (request.show.from >= request.show.to) return CommandError("capture", "--from must lie before --to");
  if (int(outputs.png.has_value()) + int(outputs.y4m.has_value()) + int(outputs.mp4.has_value()) > 1)
    return CommandError("capture", "writes one of --png, --y4m and --mp4");
  if (!outputs.png && !outputs.y4m && !outputs.mp4 && !outputs.wav)
    return CommandError("capture", "needs an output: --png, --y4m, --mp4 or --wav (see --help)");
  if (outputs.mp4 && !FfmpegAvailable())
    return CommandError("capture", "--mp4 needs the ffmpeg program; use --png or --y4m and --wav instead");
  if (std::string prepared = PrepareShowRun(request); !prepared.empty())
    return CommandError("capture", prepared);

  request.show.sound = outputs.mp4 || outputs.wav;
  OfflineShow show(request.show);
  if (std::string failure = Record(show, outputs, quiet); !failure.empty())
    return CommandError("capture", failure);
  const OfflineShowOptions& options = show.options;
  std::printf(
      "%llu frames of %dx%d at %u fps, show time %.3f to %.3f s\n",
      static_cast<unsigned long long>(FilmFrameCount(options.from, options.to, options.framesPerSecond)),
      options.width, options.height, options.framesPerSecond, options.from / 1000.0, options.to / 1000.0);
  for (const auto& output : {outputs.png, outputs.y4m, outputs.mp4, outputs.wav})
    if (output) std::printf("-> %s\n", output->string().c_str());
  return 0;
}

const VrnCommand family("capture", "play the show offline and write it as PNG frames, Y4M or MP4, and WAV",
                        Capture);
}  // namespace
