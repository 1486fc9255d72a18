// The capture's MP4 writer. ffmpeg encodes the frames as they come, piped to it as raw video, into a
// video-only file beside the output; the sound is only complete at the end, so Finish writes it as a WAV
// file and a second ffmpeg run puts both into the MP4, the video copied. Two plain steps instead of two
// pipes into one ffmpeg, which could block on one pipe while we write the other. The parts are removed
// afterwards, whatever the outcome.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/music/wav_writer.h"
#include "tools/atomic_output.h"
#include "tools/video_writers.h"

extern char** environ;

namespace {
// Bit-exact encoders and muxers and no metadata: the same frames make the same file.
const std::vector<std::string> kExact = {"-fflags",  "+bitexact", "-flags:v",      "+bitexact",
                                         "-flags:a", "+bitexact", "-map_metadata", "-1"};

// ffmpeg with `args`; its standard input is a pipe whose writing end is returned in `input` (or /dev/null
// when `input` is null). -1 when it cannot be started.
pid_t StartFfmpeg(const std::vector<std::string>& args, int* input) {
  std::vector<std::string> all = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int ends[2] = {-1, -1};
  if (input && pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input)
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = -1;
  if (posix_spawnp(&child, "ffmpeg", &actions, nullptr, argv.data(), environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (input) {
    close(ends[0]);
    if (child < 0)
      close(ends[1]);
    else
      *input = ends[1];
  }
  return child;
}

bool Succeeded(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteAll(int fd, const void* bytes, size_t size) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    const ssize_t written = write(fd, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

class Mp4Writer final : public FrameWriter {
 public:
  Mp4Writer(const std::filesystem::path& file, const FilmFormat& format)
      : output_(file),
        video_(file.string() + ".video.mp4"),
        sound_(file.string() + ".sound.wav"),
        format_(format) {
    // A dead encoder makes our writes fail instead of ending the program.
    signal(SIGPIPE, SIG_IGN);
    const std::string size = std::to_string(format.width) + "x" + std::to_string(format.height);
    std::vector<std::string> args = {
        "-f", "rawvideo", "-pix_fmt", "bgr0", "-video_size", size, "-framerate",
        std::to_string(format.framesPerSecond), "-i", "pipe:0",
        // 4:2:0 needs even sizes: an odd last row or column is repeated.
        "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2,scale=out_color_matrix=bt709:out_range=tv", "-c:v", "libx264",
        "-preset", "fast", "-crf", "18", "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries",
        "bt709", "-color_trc", "bt709"};
    args.insert(args.end(), kExact.begin(), kExact.end());
    args.push_back(video_.string());
    if (!output_.ok()) {
      Fail(output_.error());
      return;
    }
    encoder_ = StartFfmpeg(args, &pipe_);
    if (encoder_ < 0) Fail("ffmpeg cannot be started");
  }

  ~Mp4Writer() override {
    CloseEncoder();
    std::error_code ignored;
    std::filesystem::remove(video_, ignored);
    std::filesystem::remove(sound_, ignored);
  }

  bool Write(const uint32_t* pixels) override {
    if (pipe_ < 0) return false;
    if (!WriteAll(pipe_, pixels, size_t(format_.width) * format_.height * 4)) {
      CloseEncoder();
      return Fail(FileError(output_.shown(), "cannot be written (ffmpeg stopped taking frames)", 0));
    }
    return true;
  }

  bool Finish(const std::vector<int16_t>& sound) override {
    if (pipe_ < 0) return false;
    if (!CloseEncoder())
      return Fail(FileError(output_.shown(), "cannot be written (ffmpeg failed to encode the frames)", 0));
    const std::vector<uint8_t> wav = EncodeWav(sound.data(), sound.size() / 2, int32_t(format_.sampleRate));
    AtomicOutput soundPart(sound_);
    soundPart.Write(wav);
    if (!soundPart.Commit())
      return Fail(FileError(
          output_.shown(),
          "cannot be written (its sound: " + std::string(std::strerror(soundPart.cause())) + ")", 0));
    // The muxer writes the output's temporary file, whose name says nothing of the format.
    std::vector<std::string> args = {
        "-nostdin", "-i",   video_.string(), "-i",  sound_.string(), "-map", "0:v",       "-map",      "1:a",
        "-c:v",     "copy", "-c:a",          "aac", "-b:a",          "192k", "-movflags", "+faststart"};
    args.insert(args.end(), kExact.begin(), kExact.end());
    args.insert(args.end(), {"-f", "mp4", output_.temporaryPath()});
    const pid_t muxer = StartFfmpeg(args, nullptr);
    if (muxer < 0 || !Succeeded(muxer))
      return Fail(FileError(output_.shown(), "cannot be written (ffmpeg failed to add the sound)", 0));
    return output_.Commit() || Fail(output_.error());
  }

 private:
  // Ends the frames; whether the encoder finished well. True when it was already closed.
  bool CloseEncoder() {
    if (pipe_ < 0) return encoder_ < 0 || encoded_;
    close(pipe_);
    pipe_ = -1;
    encoded_ = Succeeded(encoder_);
    return encoded_;
  }

  AtomicOutput output_;
  std::filesystem::path video_, sound_;
  FilmFormat format_;
  int pipe_ = -1;
  pid_t encoder_ = -1;
  bool encoded_ = false;
};
}  // namespace

std::unique_ptr<FrameWriter> MakeMp4Writer(const std::filesystem::path& file, const FilmFormat& format) {
  return std::make_unique<Mp4Writer>(file, format);
}

bool FfmpegAvailable() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    if (access(((dir.empty() ? "." : dir) + "/ffmpeg").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}
