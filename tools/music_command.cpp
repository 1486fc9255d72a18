// vrn music: writes the show's music module, or renders a module to a WAV file as the player mixes it and
// tells its levels, so that loudness, clipping and section timing can be checked by ear and by number.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/music/module_renderer.h"
#include "platform/music/wav_writer.h"
#include "show/music/show_song.h"
#include "tools/atomic_output.h"
#include "tools/command.h"
#include "tools/options.h"

namespace {
const char kUsage[] =
    "usage: vrn music compose OUT.xm\n"
    "       vrn music render [--rate HZ] [--from SECONDS] [--seconds SECONDS] MODULE OUT.wav\n"
    "\n"
    "compose  writes the show's music module (stored in the archive as d:/lumavo/bgm/mush.mo3).\n"
    "render   mixes MODULE as the player does (16-bit stereo, 44100 Hz unless --rate), from --from seconds\n"
    "         for --seconds seconds or to its end, writes the sound as WAV, and prints its length, peak,\n"
    "         loudness and the number of clipped samples.\n";

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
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
  if (args.RejectUnknownOptions() || args.positional().size() != 1) return CommandError("music", kUsage);
  const std::string& out = args.positional()[0];
  if (std::string failure = WriteOutputFile(out, ComposeShowModule()); !failure.empty())
    return CommandError("music", failure);
  return 0;
}

int Render(ArgList& args) {
  const int32_t rate = static_cast<int32_t>(args.TakeNumber("--rate").value_or(44100));
  const double from = args.TakeNumber("--from").value_or(0.0);
  const std::optional<double> seconds = args.TakeNumber("--seconds");
  if (args.failed()) return CommandError("music", args.error());
  if (args.RejectUnknownOptions() || args.positional().size() != 2 || rate <= 0 || from < 0.0)
    return CommandError("music", kUsage);
  const std::string& modulePath = args.positional()[0];
  const std::string& out = args.positional()[1];
  std::vector<uint8_t> module;
  if (!ReadFile(modulePath, module)) return CommandError("music", modulePath + ": cannot read");
  ModuleRenderer renderer;
  if (!renderer.Load(module.data(), module.size(), rate))
    return CommandError("music", modulePath + ": not a module libopenmpt reads");

  // Everything before --from is mixed too, so that the notes sounding at that time are there.
  constexpr size_t kChunkFrames = 4096;
  const size_t skipFrames = static_cast<size_t>(from * rate);
  const size_t wantFrames = seconds ? static_cast<size_t>(*seconds * rate) : SIZE_MAX;
  std::vector<int16_t> chunk(2 * kChunkFrames), samples;
  size_t mixed = 0;
  while (samples.size() / 2 < wantFrames) {
    const size_t frames = renderer.Render(chunk.data(), kChunkFrames);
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
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.positional().empty()) return CommandError("music", kUsage);
  const std::string verb = args.positional()[0];
  ArgList rest(std::vector<std::string>(args.positional().begin() + 1, args.positional().end()));
  if (verb == "compose") return Compose(rest);
  if (verb == "render") return Render(rest);
  return CommandError("music", "unknown command '" + verb + "'\n" + kUsage);
}

const VrnCommand kMusicCommand("music", "writes the show's music module, renders a module to WAV", RunMusic);
}  // namespace
