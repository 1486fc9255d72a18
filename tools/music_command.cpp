// vrn music: writes the show's music module, or renders a module to a WAV file as the player mixes it and
// tells its levels, so that loudness, clipping and section timing can be checked by ear and by number.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/music/module_renderer.h"
#include "platform/music/wav_writer.h"
#include "platform/whole_file.h"
#include "show/music/show_song.h"  // compose writes the show's own module: one composer
#include "tools/atomic_output.h"
#include "tools/command.h"
#include "tools/options.h"

namespace {
const char USAGE[] =
    "usage: vrn music compose OUT.xm\n"
    "       vrn music render [--rate HZ] [--from SECONDS] [--seconds SECONDS] MODULE OUT.wav\n"
    "\n"
    "compose  writes the show's music module (stored in the archive as d:/lumavo/bgm/mush.mo3).\n"
    "render   mixes MODULE as the player does (16-bit stereo at 44100 Hz, or at --rate HZ from 8000 to\n"
    "         192000), from --from seconds for --seconds seconds or to its end, writes the sound as WAV,\n"
    "         and prints its length, peak, loudness and the number of clipped samples.\n";

// Sound cards and the WAV files players take mix from 8 kHz (telephone) to 192 kHz.
constexpr double LOWEST_RATE = 8000, HIGHEST_RATE = 192000;
constexpr double LONGEST = 24 * 3600;  // seconds: far beyond any module, and a bound on what is mixed

// The value of the option `name`, which must lie from `low` to `high` (and be whole when `whole` is set);
// a value outside fails `args`, naming it.
std::optional<double> TakeRange(ArgList& args, const char* name, double low, double high, bool whole,
                                const char* kind) {
  const std::optional<std::string> text = args.TakeValue(name);
  if (!text) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text->c_str(), &end);
  if (text->empty() || *end != '\0' || !(value >= low && value <= high) ||
      (whole && value != std::floor(value))) {
    char range[64];
    std::snprintf(range, sizeof range, "from %g to %g", low, high);
    args.Fail(std::string(name) + " is " + kind + " " + range + ", not '" + *text + "'");
    return std::nullopt;
  }
  return value;
}

// The reason `path` could not be read into `bytes`, empty when it was.
std::string ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  return ReadWholeFile(path, bytes) ? std::string() : FileError(path, "cannot be read", errno);
}

double Decibels(double level) {
  return level > 0.0 ? 20.0 * std::log10(level / 32768.0) : -INFINITY;
}

void PrintLevels(const std::vector<int16_t>& samples, int32_t rate) {
  double energy = 0.0;
  int32_t peak = 0;
  size_t clipped = 0;
  for (int16_t value : samples) {
    const int32_t magnitude = std::abs(static_cast<int32_t>(value));
    energy += static_cast<double>(value) * value;
    peak = std::max(peak, magnitude);
    clipped += magnitude >= 32767;
  }
  const double rms = samples.empty() ? 0.0 : std::sqrt(energy / static_cast<double>(samples.size()));
  std::printf("length %.3f s, peak %.1f dBFS, rms %.1f dBFS, clipped samples %zu\n",
              static_cast<double>(samples.size() / 2) / rate, Decibels(peak), Decibels(rms), clipped);
}

int Compose(ArgList& args) {
  if (args.RejectUnknownOptions() || args.positional().size() != 1) return CommandError("music", USAGE);
  const std::string& out = args.positional()[0];
  if (std::string failure = WriteOutputFile(out, ComposeShowModule()); !failure.empty())
    return CommandError("music", failure);
  return 0;
}

int Render(ArgList& args) {
  const int32_t rate = static_cast<int32_t>(
      TakeRange(args, "--rate", LOWEST_RATE, HIGHEST_RATE, true, "a whole number of Hz").value_or(44100));
  const double from = TakeRange(args, "--from", 0, LONGEST, false, "a number of seconds").value_or(0.0);
  const std::optional<double> seconds =
      TakeRange(args, "--seconds", 0, LONGEST, false, "a number of seconds");
  if (!args.failed()) args.RejectUnknownOptions();
  if (args.failed()) return CommandError("music", args.error());
  if (args.positional().size() != 2)
    return CommandError("music", "render needs MODULE and OUT.wav (see --help)");
  const std::string& modulePath = args.positional()[0];
  const std::string& out = args.positional()[1];
  std::vector<uint8_t> module;
  if (std::string failure = ReadFile(modulePath, module); !failure.empty())
    return CommandError("music", failure);
  ModuleRenderer renderer;
  if (!renderer.Load(module.data(), module.size(), rate))
    return CommandError("music", modulePath + ": not a module libopenmpt reads");

  // Everything before --from is mixed too, so that the notes sounding at that time are there.
  constexpr size_t CHUNK_FRAMES = 4096;
  const size_t skipFrames = static_cast<size_t>(from * rate);
  const size_t wantFrames = seconds ? static_cast<size_t>(*seconds * rate) : SIZE_MAX;
  std::vector<int16_t> chunk(2 * CHUNK_FRAMES), samples;
  size_t mixed = 0;
  while (samples.size() / 2 < wantFrames) {
    const size_t frames = renderer.Render(chunk.data(), CHUNK_FRAMES);
    if (frames == 0) break;
    const size_t keepFrom = std::min(frames, skipFrames - std::min(skipFrames, mixed));
    const size_t keep = std::min(frames - keepFrom, wantFrames - samples.size() / 2);
    samples.insert(samples.end(), chunk.begin() + 2 * keepFrom, chunk.begin() + 2 * (keepFrom + keep));
    mixed += frames;
  }
  if (std::string failure = WriteOutputFile(out, EncodeWav(samples.data(), samples.size() / 2, rate));
      !failure.empty())
    return CommandError("music", failure);
  PrintLevels(samples, rate);
  return 0;
}

int RunMusic(const CommandArgs& commandArgs) {
  ArgList args(commandArgs);
  if (args.TakeFlag("--help")) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (args.positional().empty()) return CommandError("music", USAGE);
  const std::string verb = args.positional()[0];
  ArgList rest(std::vector<std::string>(args.positional().begin() + 1, args.positional().end()));
  if (verb == "compose") return Compose(rest);
  if (verb == "render") return Render(rest);
  return CommandError("music", "unknown command '" + verb + "'\n" + USAGE);
}

const VrnCommand MUSIC_COMMAND("music", "writes the show's music module, renders a module to WAV", RunMusic);
}  // namespace
