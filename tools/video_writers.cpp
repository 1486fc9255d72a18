// The capture's PNG and YUV4MPEG2 writers (the MP4 one is tools/mp4_writer.cpp).

#include "tools/video_writers.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tools/atomic_output.h"
#include "tools/png_writer.h"
#include "tools/yuv_frame.h"

namespace {
// Each frame file appears whole under its name; the frames are flushed to the disk together at the end
// rather than one by one.
class PngWriter final : public FrameWriter {
 public:
  // Numbering starts at the format's first frame, so a chunk that begins at 120 writes 00120.png
  // first. A directory that cannot be opened is recorded in error(), which Write and Finish test
  // before they touch directory_.
  PngWriter(const std::filesystem::path& directory, const FilmFormat& format)
      : format_(format), number_(format.firstFrame) {
    std::string error;
    directory_ = OpenOutputDirectory(directory, error);
    if (!directory_) Fail(error);
  }

  bool Write(const uint32_t* pixels) override {
    if (!error().empty()) return false;
    char name[32];
    // Five digits are a minimum: frame 123456 becomes 123456.png. The longest 64-bit number has 20
    // digits, which with the suffix fits the 32 bytes.
    std::snprintf(name, sizeof name, "%05llu.png", static_cast<unsigned long long>(number_++));
    const std::string path = (std::filesystem::path(directory_->path) / name).string();
    std::string failure =
        WritePng(path, pixels, format_.width, format_.height, format_.width, OutputSync::NONE);
    return failure.empty() || Fail(std::move(failure));
  }
  bool Finish(const std::vector<int16_t>&) override {
    if (!error().empty()) return false;
    // One syncfs call flushes the whole file system that holds the directory, and so covers the
    // frames written with OutputSync::NONE.
    if (syncfs(directory_->fd) != 0) return Fail(FileError(directory_->path, "cannot be written", errno));
    return true;
  }

 private:
  std::shared_ptr<const OutputDirectory> directory_;
  FilmFormat format_;
  uint64_t number_;
};

// The stream header goes out on construction, then each Write appends a marker and the planes, and
// Finish commits the file. One YuvFrame is reused, so a frame's planes have to be written before
// the next Convert.
class Y4mWriter final : public FrameWriter {
 public:
  Y4mWriter(const std::filesystem::path& file, const FilmFormat& format)
      : output_(file), frame_(format.width, format.height) {
    const std::string header = "YUV4MPEG2 W" + std::to_string(format.width) + " H" +
                               std::to_string(format.height) + " F" + std::to_string(format.framesPerSecond) +
                               ":1 Ip A1:1 C420jpeg\n";
    if (!output_.Write(header.data(), header.size())) Fail(output_.error());
  }

  bool Write(const uint32_t* pixels) override {
    if (!error().empty()) return false;
    frame_.Convert(pixels);
    static constexpr char FRAME[] = "FRAME\n";
    // The minus one leaves out the string's terminating zero, which would shift the planes that
    // follow.
    if (!output_.Write(FRAME, sizeof FRAME - 1) || !output_.Write(frame_.planes()))
      return Fail(output_.error());
    return true;
  }
  bool Finish(const std::vector<int16_t>&) override {
    if (!error().empty()) return false;
    return output_.Commit() || Fail(output_.error());
  }

 private:
  AtomicOutput output_;
  YuvFrame frame_;
};
}  // namespace

std::unique_ptr<FrameWriter> MakePngWriter(const std::filesystem::path& directory, const FilmFormat& format) {
  return std::make_unique<PngWriter>(directory, format);
}

std::unique_ptr<FrameWriter> MakeY4mWriter(const std::filesystem::path& file, const FilmFormat& format) {
  return std::make_unique<Y4mWriter>(file, format);
}
