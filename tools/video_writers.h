#pragma once
// Where the frames of a capture go: numbered PNG files, a YUV4MPEG2 stream, or an MP4 that ffmpeg
// encodes with the capture's sound. Frames come in order, width x height pixels 0x00RRGGBB with rows
// `width` apart; Finish completes the output with the sound (interleaved 16-bit stereo, empty when there
// is none). A call that fails returns false and leaves the reason in error().

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/atomic_output.h"

struct FilmFormat {
  int32_t width = 0, height = 0;
  uint32_t framesPerSecond = 0;
  uint32_t sampleRate = 0;  // of the sound Finish is given
  uint64_t firstFrame = 0;  // the film's number of the first frame written: a chunk's first
};

class FrameWriter {
 public:
  virtual ~FrameWriter() = default;
  virtual bool Write(const uint32_t* pixels) = 0;
  virtual bool Finish(const std::vector<int16_t>& sound) = 0;
  const std::string& error() const { return error_; }

 protected:
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

 private:
  std::string error_;
};

// DIR/00000.png, DIR/00001.png, ... numbered from the format's first frame (the directory is made); the
// sound is not theirs to keep.
std::unique_ptr<FrameWriter> MakePngWriter(const std::filesystem::path& directory, const FilmFormat& format);
// One YUV4MPEG2 file, 4:2:0 with centred chroma, BT.601 studio range; no sound.
std::unique_ptr<FrameWriter> MakeY4mWriter(const std::filesystem::path& file, const FilmFormat& format);
// H.264 and AAC in an MP4, through the ffmpeg program (see FfmpegAvailable), the video encoded in pieces
// of Mp4PieceFrames frames of the film, each on its own.
std::unique_ptr<FrameWriter> MakeMp4Writer(const std::filesystem::path& file, const FilmFormat& format);
// A chunk's share of an MP4: its encoded pieces and its sound (a WAV file) in `directory`, for MuxMp4 to
// join with the other chunks' (tools/capture_chunks.h).
std::unique_ptr<FrameWriter> MakeMp4PartWriter(const std::filesystem::path& directory,
                                               const FilmFormat& format);
uint64_t Mp4PieceFrames(uint32_t framesPerSecond);
// The encoded pieces in `directory`, in film order; and the sound file of a part.
std::vector<std::filesystem::path> Mp4Pieces(const std::filesystem::path& directory);
inline constexpr char MP4_PART_SOUND[] = "sound.wav";
// Joins `pieces` and the sound into the MP4 `output` and commits it, with its scratch files in
// `workDirectory`; an error text, empty on success.
std::string MuxMp4(const std::vector<std::filesystem::path>& pieces, const std::vector<uint8_t>& soundWav,
                   const std::filesystem::path& workDirectory, AtomicOutput& output);

// Whether an ffmpeg program is on the PATH.
bool FfmpegAvailable();
