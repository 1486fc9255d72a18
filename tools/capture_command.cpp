// vrn capture: the show played offline through the player's own show sequence, every frame written as
// PNG files, a YUV4MPEG2 stream or an MP4, with the music beside it as a WAV file or in the MP4; in one
// process, in chunks run at once (--jobs), or one chunk of many (--chunk) for `vrn capture join`.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/music/wav_writer.h"
#include "platform/processors.h"
#include "tools/atomic_output.h"
#include "tools/capture_chunks.h"
#include "tools/command.h"
#include "tools/film_recorder.h"
#include "tools/interruption.h"
#include "tools/progress_bar.h"
#include "tools/show_run_options.h"
#include "tools/video_writers.h"

namespace {
constexpr uint32_t DEFAULT_FRAMES_PER_SECOND = 30;
constexpr uint32_t SOUND_RATE = 44100;  // the frequency the show opens its music at
constexpr int32_t MAX_SUPERSAMPLE = 4;

constexpr const char* HELP =
    "usage: vrn capture [OPTIONS] (--png DIR | --y4m FILE | --mp4 FILE) [--wav FILE]\n"
    "       vrn capture [OPTIONS] --wav FILE\n"
    "       vrn capture join [--png DIR] [--y4m FILE | --mp4 FILE] [--wav FILE]\n\n"
    "Plays the show (or the part of it from --from to --to) through the player's show sequence on a\n"
    "virtual clock that advances 1000/N ms per frame, draws every frame offscreen and writes it. Frame k\n"
    "shows the screen at show time from + k * 1000 / N ms: while a group of scenes loads the picture stays.\n"
    "The show before --from is played too, without drawing, on the grid of a capture from the start, so\n"
    "that a range starting on one of that capture's frames gives exactly its frames there.\n"
    "The music is mixed offline at 44100 Hz stereo, frame k starting at sample k * 44100 / N, into the MP4\n"
    "or the WAV file. The same options make the same files.\n\n"
    "options:\n"
    "  --data A.klx|DIR     the show's data (default lumavo.klx)\n"
    "  --size WxH           the film's size (default 640x480)\n"
    "  --fps N              frames per second (default 30)\n"
    "  --mode software|hardware\n"
    "                       the rasterizer, or the hardware display on an offscreen OpenGL context\n"
    "  --raster-threads N   software rasterizer threads, 1 to 16 (default: one per usable processor)\n"
    "  --from S, --to S     the range of show time in seconds (default 0 to 210)\n"
    "  --supersample 2|3|4  render at that multiple of the size, each pixel the mean of its block in\n"
    "                       linear light\n"
    "  --png DIR            DIR/00000.png, DIR/00001.png, ...\n"
    "  --y4m FILE           a YUV4MPEG2 stream (4:2:0), without sound\n"
    "  --mp4 FILE           H.264 and AAC through ffmpeg\n"
    "  --wav FILE           the sound as 16-bit stereo WAV\n"
    "  --jobs N             cut the film into N chunks, run each in a process of its own and join them:\n"
    "                       the same files as one process writes\n"
    "  --chunk K/N          record chunk K of N alone, into parts beside the outputs (FILE.K-of-N; PNG\n"
    "                       frames go straight into DIR); once all N have run, `vrn capture join` with\n"
    "                       the same outputs puts the files together. Chunks start on two-second pieces of\n"
    "                       the film, so N is at most its length in seconds over two.\n"
    "  --quiet              no progress bar\n";

constexpr const char* JOIN_HELP =
    "usage: vrn capture join [--png DIR] [--y4m FILE | --mp4 FILE] [--wav FILE]\n\n"
    "Puts together the parts that the chunks of a capture (vrn capture --chunk K/N) wrote beside the\n"
    "outputs named, once all N have run, into the files a capture in one process writes, and removes the\n"
    "parts. The chunk count comes from the parts themselves. PNG frames need no joining.\n";

std::optional<std::filesystem::path> TakePath(ArgList& args, const char* name) {
  // Named relative to where the tool was started, before --data may change directory.
  if (std::optional<std::string> value = args.TakeValue(name)) return std::filesystem::absolute(*value);
  return std::nullopt;
}

CaptureOutputs TakeOutputs(ArgList& args) {
  // Capture and join read their outputs through this one function, so the paths join searches for
  // parts are formed just as those the chunks wrote beside.
  CaptureOutputs outputs;
  outputs.png = TakePath(args, "--png");
  outputs.y4m = TakePath(args, "--y4m");
  outputs.mp4 = TakePath(args, "--mp4");
  outputs.wav = TakePath(args, "--wav");
  return outputs;
}

// A whole number option from `low` to `high`; 0 when it is not given.
uint32_t TakeCount(ArgList& args, const char* name, uint32_t low, uint32_t high, std::string& error) {
  const std::optional<double> value = args.TakeNumber(name);
  // Callers can tell "not given" from a real value only because they pass a `low` of at least 1. A
  // refused value returns 0 as well, so `error` has to be looked at before the result is relied
  // on.
  if (!value) return 0;
  // Written as a negated range so that NaN, which fails every comparison, is refused too. 2.5
  // passes the range but differs from its floor, 2. An earlier error is kept, so the user sees the
  // first bad option.
  if (!(*value >= low && *value <= high) || *value != std::floor(*value)) {
    if (error.empty())
      error = std::string(name) + " is a whole number from " + std::to_string(low) + " to " +
              std::to_string(high);
    return 0;
  }
  return static_cast<uint32_t>(*value);
}

std::unique_ptr<FrameWriter> MakeWriter(const CaptureOutputs& outputs, const FilmFormat& format,
                                        std::optional<Chunk> chunk) {
  // PNG gets the same directory with or without a chunk: the format carries the number of the
  // first frame, so chunks fill one directory without meeting. The other formats need a part of
  // their own for each chunk. With only a WAV asked for there is no writer, and Record has to cope
  // with null.
  if (outputs.png) return MakePngWriter(*outputs.png, format);
  if (outputs.y4m) return MakeY4mWriter(chunk ? PartPath(*outputs.y4m, *chunk) : *outputs.y4m, format);
  if (outputs.mp4)
    return chunk ? MakeMp4PartWriter(PartPath(*outputs.mp4, *chunk), format)
                 : MakeMp4Writer(*outputs.mp4, format);
  return nullptr;
}

struct Recording {
  CaptureOutputs outputs;
  std::optional<Chunk> chunk;
  // The show's width and height have already been multiplied by this when Record runs, and Record
  // divides them back for the film. It must never be 0.
  int32_t supersample = 1;
  bool quiet = false;
};

// Plays the show into the outputs; an error text, empty on success.
std::string Record(OfflineShow& show, const Recording& recording) {
  const OfflineShowOptions& options = show.options;
  const FilmSpan frames = FilmFrames(options);
  // The writer gets the film's size, not the drawn one: a 640x480 film at a supersample of 2 is
  // drawn at 1280x960 and divided back here. The first frame's number is counted in the whole
  // film, so a chunk that starts at frame 60 names its first PNG 00060.
  const FilmFormat format = {options.width / recording.supersample, options.height / recording.supersample,
                             options.framesPerSecond, SOUND_RATE, frames.first};
  std::unique_ptr<FrameWriter> writer = MakeWriter(recording.outputs, format, recording.chunk);
  // Checked before the show is played, so that an output that cannot be opened costs no rendering
  // time.
  if (writer && !writer->error().empty()) return writer->error();
  const uint32_t sampleRate = options.sound ? SOUND_RATE : 0;
  std::unique_ptr<FilmRecorder> recorder;
  {
    // The bar lives only in this block, so it is gone before a warning or error is printed. The
    // recorder is declared outside because its results are read afterwards, but whatever advances
    // the bar, playing and Finish alike, has to happen in here.
    ProgressBar progress(frames.end - frames.first, "frames", recording.quiet);
    recorder =
        std::make_unique<FilmRecorder>(show, writer.get(), progress, sampleRate, recording.supersample);
    show.Run(recorder.get());
    // A display that never started has nothing to finish; that case is reported just below, ahead
    // of the recorder's own error, as the more basic cause.
    if (recorder->started()) recorder->Finish();
  }
  if (!recorder->started())
    return std::string("the display did not start: ") +
           (show.deviceErrorText[0] ? show.deviceErrorText : "no reason given");
  if (!recorder->error().empty()) return recorder->error();
  // Not a failure: the capture goes on and writes silence of the film's length, with a warning on
  // standard error.
  if (options.sound && !recorder->musicPlayed())
    std::fprintf(stderr, "vrn capture: the show's music did not play; the sound is silence\n");
  // Runs after the recorder has finished, since the writer takes the complete sound here.
  if (writer && !writer->Finish(recorder->sound())) return writer->error();
  // The WAV comes last, so it is written only when the frames succeeded. It goes to a part when a
  // chunk is recorded, as the video does.
  if (const std::optional<std::filesystem::path>& wav = recording.outputs.wav) {
    const std::vector<int16_t>& sound = recorder->sound();
    return WriteOutputFile(recording.chunk ? PartPath(*wav, *recording.chunk) : *wav,
                           EncodeWav(sound.data(), sound.size() / 2, SOUND_RATE));
  }
  return {};
}

void PrintOutputs(const CaptureOutputs& outputs) {
  for (const auto& output : {outputs.png, outputs.y4m, outputs.mp4, outputs.wav})
    if (output) std::printf("-> %s\n", output->string().c_str());
}

int Join(const CommandArgs& commandArgs) {
  ArgList args(commandArgs);
  if (args.TakeFlag("--help") || args.TakeFlag("-h")) {
    std::fputs(JOIN_HELP, stdout);
    return 0;
  }
  const CaptureOutputs outputs = TakeOutputs(args);
  // Has to follow the last Take call: an option not yet taken would count as unknown.
  if (!args.failed()) args.RejectUnknownOptions();
  if (args.failed()) return CommandError("capture join", args.error());
  if (!args.positional().empty()) return CommandError("capture join", "takes no arguments (see --help)");
  // PNG alone is accepted although it has nothing to join, so the outputs given to the chunks can
  // be repeated here unchanged.
  if (!outputs.y4m && !outputs.mp4 && !outputs.wav && !outputs.png)
    return CommandError("capture join", "needs the outputs the chunks were given (see --help)");
  uint32_t chunks = 0;
  if (std::string failure = JoinParts(outputs, chunks); !failure.empty())
    return CommandError("capture join", failure);
  std::printf("%u chunks joined\n", chunks);
  PrintOutputs(outputs);
  return 0;
}

int Capture(const CommandArgs& commandArgs) {
  // "join" counts only as the first argument; anywhere later it is a stray positional argument and
  // is refused.
  if (!commandArgs.empty() && commandArgs.front() == "join")
    return Join(CommandArgs(commandArgs.begin() + 1, commandArgs.end()));
  ArgList args(commandArgs);
  if (args.TakeFlag("--help") || args.TakeFlag("-h")) {
    std::fputs(HELP, stdout);
    std::fputs(PARTIAL_OPTION_HELP, stdout);
    return 0;
  }
  ShowRunRequest request = TakeShowRunOptions(args, DEFAULT_FRAMES_PER_SECOND);
  // Gathers the values this function finds wrong. It is reported after the parser's own errors,
  // and before any of the values is used.
  std::string error;
  if (const std::optional<double> from = args.TakeNumber("--from"))
    request.show.from = ShowTimeOption(*from, "--from", error);
  if (const std::optional<double> to = args.TakeNumber("--to"))
    request.show.to = ShowTimeOption(*to, "--to", error);
  Recording recording;
  recording.outputs = TakeOutputs(args);
  const CaptureOutputs& outputs = recording.outputs;
  recording.supersample = static_cast<int32_t>(TakeCount(args, "--supersample", 1, MAX_SUPERSAMPLE, error));
  // An absent option comes back as 0. It becomes 1, drawing at the film's own size, because the
  // sizes are later multiplied and divided by it.
  if (recording.supersample == 0) recording.supersample = 1;
  // Absent (0) and 1 both record in this process; splitting starts at 2.
  const uint32_t jobs = TakeCount(args, "--jobs", 1, 1024, error);
  if (const std::optional<std::string> chunk = args.TakeValue("--chunk")) {
    recording.chunk = ParseChunk(*chunk);
    if (!recording.chunk && error.empty()) error = "--chunk is K/N, chunk K from 1 to N";
  }
  recording.quiet = args.TakeFlag("--quiet");
  if (!args.failed()) args.RejectUnknownOptions();
  if (args.failed()) return CommandError("capture", args.error());
  if (!error.empty()) return CommandError("capture", error);
  if (!args.positional().empty()) return CommandError("capture", "takes no arguments (see --help)");
  if (request.show.from >= request.show.to) return CommandError("capture", "--from must lie before --to");
  // At most one picture format, as Record drives a single writer. A WAV may go with any of them or
  // stand alone.
  if (int(outputs.png.has_value()) + int(outputs.y4m.has_value()) + int(outputs.mp4.has_value()) > 1)
    return CommandError("capture", "writes one of --png, --y4m and --mp4");
  if (!outputs.png && !outputs.y4m && !outputs.mp4 && !outputs.wav)
    return CommandError("capture", "needs an output: --png, --y4m, --mp4 or --wav (see --help)");
  // Asked before anything is played or started, so that a missing ffmpeg does not show up only
  // after a long run.
  if (outputs.mp4 && !FfmpegAvailable())
    return CommandError("capture", "--mp4 needs the ffmpeg program; use --png or --y4m and --wav instead");
  // Even --jobs 1 is refused beside --chunk, as any value given is non-zero.
  if (jobs && recording.chunk) return CommandError("capture", "takes --jobs or --chunk, not both");

  // Counted over the whole range, before a chunk narrows it. Every chunk gets the same --from,
  // --to and --fps and so arrives at the same total, which is what makes their boundaries meet.
  const uint64_t filmFrames =
      FilmFrameCount(request.show.from, request.show.to, request.show.framesPerSecond);
  const uint64_t pieces = FilmPieces(filmFrames, request.show.framesPerSecond);
  if (jobs > 1) {
    // No more chunks than pieces: a film of five seconds has three two-second pieces, so --jobs 8
    // runs three chunks.
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(jobs, pieces));
    std::vector<std::string> chunkArgs = commandArgs;
    // A second parse over a fresh copy takes out what belongs to this process and passes the rest
    // on as the user typed it. A --jobs left in would make each chunk fail, since it is given
    // --chunk as well; --quiet is added again by RunChunks.
    ArgList passed(chunkArgs);
    passed.TakeValue("--jobs");
    passed.TakeFlag("--quiet");
    std::vector<std::string> chunkCommand = passed.positional();
    // The chunks run at once: each taking a rasterizer thread per processor would oversubscribe them.
    if (std::find(chunkCommand.begin(), chunkCommand.end(), "--raster-threads") == chunkCommand.end()) {
      // 16 processors and 4 chunks give 4 threads each; 4 processors and 8 chunks give 0, raised
      // to 1.
      const int32_t share = std::max<int32_t>(1, UsableProcessors() / static_cast<int32_t>(count));
      chunkCommand.insert(chunkCommand.end(), {"--raster-threads", std::to_string(share)});
    }
    {
      // An interruption ends the tool once the chunks are stopped and their parts removed.
      const DeferredInterruption interruption;
      if (std::string failure = RunChunks(chunkCommand, count, recording.quiet, interruption);
          !failure.empty()) {
        RemoveParts(outputs, count);  // a failed capture leaves nothing beside its outputs
        return CommandError("capture", failure);
      }
    }
    uint32_t joined = 0;
    if (std::string failure = JoinParts(outputs, joined); !failure.empty()) {
      RemoveParts(outputs, count);  // the parts were the tool's own to join: no user asked for them
      return CommandError("capture", failure);
    }
    std::printf("%llu frames in %u chunks\n", static_cast<unsigned long long>(filmFrames), count);
    PrintOutputs(outputs);
    return 0;
  }
  // Refused rather than lowered as for --jobs: the other chunks may run elsewhere with the same N,
  // and a different count here would cut the film in other places.
  if (recording.chunk && recording.chunk->count > pieces)
    return CommandError("capture", "--chunk: this film has " + std::to_string(pieces) +
                                       " two-second pieces, so at most that many chunks");
  // Comes after the output paths were made absolute, because opening the data may change the
  // working directory.
  if (std::string prepared = PrepareShowRun(request); !prepared.empty())
    return CommandError("capture", prepared);

  OfflineShowOptions& show = request.show;
  // Keeps the start of the whole film before a chunk moves `from`: the chunk's times are worked
  // out from it and its frames stay on the film's grid.
  show.gridFrom = show.from;
  if (recording.chunk) {
    const FilmSpan frames = ChunkFrames(filmFrames, show.framesPerSecond, *recording.chunk);
    // Frame numbers turn back into show time. At 30 frames per second a chunk starting at frame 60
    // begins 60 * 1000 / 30 = 2000 ms after the film does.
    show.from = GridFrameTime(show.gridFrom, show.framesPerSecond, frames.first);
    // The last chunk keeps the end the user asked for, which need not fall on a frame of the grid.
    if (frames.end < filmFrames) show.to = GridFrameTime(show.gridFrom, show.framesPerSecond, frames.end);
  }
  // Must precede the making of the show from these options; from here on width and height are the
  // drawn size, and the summary below divides them back.
  show.width *= recording.supersample;
  show.height *= recording.supersample;
  // Sound is asked for only when an output can hold it; PNG or Y4M alone are captured without it.
  show.sound = outputs.mp4 || outputs.wav;
  OfflineShow offline(show);
  if (std::string failure = Record(offline, recording); !failure.empty()) {
    // The files that stand whole or not at all were not written; say so of those the reason leaves out.
    for (const auto& output : {outputs.y4m, outputs.mp4, outputs.wav})
      if (output && failure.find(output->string()) == std::string::npos)
        failure += "; " + output->string() + " not written";
    return CommandError("capture", failure);
  }
  // Worked out again from the options as they now stand, so a chunk reports its own frames and
  // times, not the film's.
  const FilmSpan frames = FilmFrames(show);
  std::printf("%llu frames of %dx%d at %u fps, show time %.3f to %.3f s\n",
              static_cast<unsigned long long>(frames.end - frames.first), show.width / recording.supersample,
              show.height / recording.supersample, show.framesPerSecond, show.from / 1000.0,
              show.to / 1000.0);
  PrintOutputs(outputs);
  return 0;
}

// Nothing refers to this object by name; constructing it at program start is what registers the
// command.
const VrnCommand CAPTURE_COMMAND("capture",
                                 "play the show offline and write it as PNG frames, Y4M or MP4, and WAV",
                                 Capture);
}  // namespace
