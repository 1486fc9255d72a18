// The capture's MP4 writer. ffmpeg encodes the frames as they come, piped to it as raw video, in pieces of
// two seconds of film, each a video-only file of its own from an encoder started afresh: a piece depends
// on its frames alone, so a film captured in chunks (each a whole number of pieces) is made of the very
// pieces a capture in one go makes. The sound is only complete at the end, so Finish writes it as a WAV
// file and a last ffmpeg run joins the pieces, copied, and the sound into the MP4. Plain steps instead of
// two pipes into one ffmpeg, which could block on one pipe while we write the other. The pieces are
// removed afterwards, whatever the outcome, except those of a chunk, which are the chunk's part.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/music/wav_writer.h"
#include "tools/atomic_output.h"
#include "tools/child_process.h"
#include "tools/interruption.h"
#include "tools/video_writers.h"

namespace {
// Bit-exact encoders and muxers and no metadata: the same frames make the same file.
const std::vector<std::string> EXACT = {"-fflags",  "+bitexact", "-flags:v",      "+bitexact",
                                        "-flags:a", "+bitexact", "-map_metadata", "-1"};
// The encoder's threads are fixed: x264's choices depend on their number, and a piece must come out the
// same on any machine that encodes it.
constexpr const char* ENCODER_THREADS = "4";

pid_t StartFfmpeg(const std::vector<std::string>& args, int* input) {
  std::vector<std::string> all = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  return StartProcess("ffmpeg", all, input);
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

std::string PieceName(uint64_t piece) {
  char name[32];
  std::snprintf(name, sizeof name, "piece-%06llu.mp4", static_cast<unsigned long long>(piece));
  return name;
}

class Mp4Writer final : public FrameWriter {
 public:
  // A chunk's part keeps its pieces and its sound in `file`, a directory; a whole film is written to
  // `file` with its pieces in a directory beside it.
  Mp4Writer(const std::filesystem::path& file, const FilmFormat& format, bool part)
      : pieces_(part ? file : std::filesystem::path(file.string() + ".pieces")),
        shown_(file.string()),
        format_(format),
        pieceFrames_(Mp4PieceFrames(format.framesPerSecond)) {
    // A dead encoder makes our writes fail instead of ending the program.
    signal(SIGPIPE, SIG_IGN);
    if (!part) {
      output_ = std::make_unique<AtomicOutput>(file);
      if (!output_->ok()) {
        Fail(output_->error());
        return;
      }
      shown_ = output_->shown();
    }
    // Until the film (or the part) is whole, an interruption takes the pieces with it: recorded before
    // the directory is made, so that no interruption comes between.
    parentFd_ = open(pieces_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd_ >= 0) recorded_ = RecordTemporaryDirectory(parentFd_, pieces_.filename().c_str());
    std::error_code error;
    std::filesystem::remove_all(pieces_, error);
    std::filesystem::create_directories(pieces_, error);
    if (error) Fail(FileError(pieces_.string(), "cannot be made (" + error.message() + ")", 0));
  }

  ~Mp4Writer() override {
    EndPiece();
    for (pid_t encoder : encoders_) ProcessSucceeded(encoder);
    std::error_code ignored;
    if (output_) std::filesystem::remove_all(pieces_, ignored);
    ForgetTemporary(recorded_);
    if (parentFd_ >= 0) close(parentFd_);
  }

  bool Write(const uint32_t* pixels) override {
    if (!error().empty()) return false;
    if (pipe_ < 0 && !StartPiece())
      return Fail(FileError(shown_, "cannot be written (ffmpeg cannot be started)", 0));
    if (!WriteAll(pipe_, pixels, size_t(format_.width) * format_.height * 4)) {
      EndPiece();
      return Fail(FileError(shown_, "cannot be written (ffmpeg stopped taking frames)", 0));
    }
    if ((format_.firstFrame + ++written_) % pieceFrames_ == 0) EndPiece();
    return true;
  }

  bool Finish(const std::vector<int16_t>& sound) override {
    if (!error().empty()) return false;
    EndPiece();
    bool encoded = true;
    for (pid_t encoder : encoders_) encoded &= ProcessSucceeded(encoder);
    encoders_.clear();
    if (!encoded) return Fail(FileError(shown_, "cannot be written (ffmpeg failed to encode the frames)", 0));
    const std::vector<uint8_t> wav = EncodeWav(sound.data(), sound.size() / 2, int32_t(format_.sampleRate));
    std::string failure = output_ ? MuxMp4(Mp4Pieces(pieces_), wav, pieces_, *output_)
                                  : WriteOutputFile(pieces_ / MP4_PART_SOUND, wav);
    if (!output_ && failure.empty()) ForgetTemporary(std::exchange(recorded_, -1));  // the part is whole
    return failure.empty() || Fail(std::move(failure));
  }

 private:
  bool StartPiece() {
    const std::string size = std::to_string(format_.width) + "x" + std::to_string(format_.height);
    std::vector<std::string> args = {
        "-f", "rawvideo", "-pix_fmt", "bgr0", "-video_size", size, "-framerate",
        std::to_string(format_.framesPerSecond), "-i", "pipe:0",
        // 4:2:0 needs even sizes: an odd last row or column is repeated.
        "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2,scale=out_color_matrix=bt709:out_range=tv", "-c:v", "libx264",
        "-threads", ENCODER_THREADS, "-preset", "fast", "-crf", "18", "-pix_fmt", "yuv420p", "-colorspace",
        "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"};
    args.insert(args.end(), EXACT.begin(), EXACT.end());
    args.push_back((pieces_ / PieceName((format_.firstFrame + written_) / pieceFrames_)).string());
    const pid_t encoder = StartFfmpeg(args, &pipe_);
    if (encoder < 0) return false;
    encoders_.push_back(encoder);
    return true;
  }

  // Ends the frames of the piece being encoded; its encoder is waited for in Finish, so that the next
  // piece's encoder can start meanwhile.
  void EndPiece() {
    if (pipe_ < 0) return;
    close(pipe_);
    pipe_ = -1;
  }

  std::unique_ptr<AtomicOutput> output_;  // none for a chunk's part
  std::filesystem::path pieces_;
  std::string shown_;  // the output as messages name it
  FilmFormat format_;
  uint64_t pieceFrames_, written_ = 0;
  int pipe_ = -1;
  std::vector<pid_t> encoders_;
  int parentFd_ = -1;  // the directory the pieces' directory is in
  int recorded_ = -1;  // the pieces' directory as an interruption removes it
};

std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
}  // namespace

uint64_t Mp4PieceFrames(uint32_t framesPerSecond) {
  return 2 * uint64_t(framesPerSecond);
}

std::vector<std::filesystem::path> Mp4Pieces(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> pieces;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("piece-") && name.ends_with(".mp4")) pieces.push_back(entry.path());
  }
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

std::string MuxMp4(const std::vector<std::filesystem::path>& pieces, const std::vector<uint8_t>& soundWav,
                   const std::filesystem::path& workDirectory, AtomicOutput& output) {
  const std::filesystem::path list = workDirectory / "pieces.txt", sound = workDirectory / MP4_PART_SOUND;
  std::string lines = "ffconcat version 1.0\n";
  for (const std::filesystem::path& piece : pieces)
    lines += "file " + Quoted(std::filesystem::absolute(piece).string()) + "\n";
  std::string failure = WriteOutputFile(list, std::vector<uint8_t>(lines.begin(), lines.end()));
  if (failure.empty()) failure = WriteOutputFile(sound, soundWav);
  if (!failure.empty()) return failure;
  // The muxer writes the output's temporary file, whose name says nothing of the format.
  std::vector<std::string> args = {"-nostdin",    "-f",        "concat",       "-safe", "0",   "-i",
                                   list.string(), "-i",        sound.string(), "-map",  "0:v", "-map",
                                   "1:a",         "-c:v",      "copy",         "-c:a",  "aac", "-b:a",
                                   "192k",        "-movflags", "+faststart"};
  args.insert(args.end(), EXACT.begin(), EXACT.end());
  args.insert(args.end(), {"-f", "mp4", output.temporaryPath()});
  const pid_t muxer = StartFfmpeg(args, nullptr);
  const bool muxed = muxer >= 0 && ProcessSucceeded(muxer);
  std::error_code ignored;
  std::filesystem::remove(list, ignored);
  std::filesystem::remove(sound, ignored);
  if (!muxed)
    return FileError(output.shown(), "cannot be written (ffmpeg failed to join the pieces and the sound)", 0);
  return output.Commit() ? std::string() : output.error();
}

std::unique_ptr<FrameWriter> MakeMp4Writer(const std::filesystem::path& file, const FilmFormat& format) {
  return std::make_unique<Mp4Writer>(file, format, false);
}

std::unique_ptr<FrameWriter> MakeMp4PartWriter(const std::filesystem::path& directory,
                                               const FilmFormat& format) {
  return std::make_unique<Mp4Writer>(directory, format, true);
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
