// The capture's PNG and YUV4MPEG2 writers (the MP4 one is tools/mp4_writer.cpp).

#include "tools/video_writers.h"

#include <cstdio>

#include "tools/png_writer.h"
#include "tools/yuv_frame.h"

namespace {
class PngWriter final : public FrameWriter {
 public:
  PngWriter(const std::filesystem::path& directory, const FilmFormat& format)
      : directory_(directory), format_(format) {
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error) Fail(directory_.string() + ": cannot be made (" + error.message() + ")");
  }

  bool Write(const uint32_t* pixels) override {
    if (!error().empty()) return false;
    char name[32];
    std::snprintf(name, sizeof name, "%05u.png", written_++);
    const std::string path = (directory_ / name).string();
    if (!WritePng(path, pixels, format_.width, format_.height, format_.width))
      return Fail(path + ": cannot be written");
    return true;
  }
  bool Finish(const std::vector<int16_t>&) override { return error().empty(); }

 private:
  std::filesystem::path directory_;
  FilmFormat format_;
  uint32_t written_ = 0;
};

class Y4mWriter final : public FrameWriter {
 public:
  Y4mWriter(const std::filesystem::path& file, const FilmFormat& format)
      : path_(file.string()), frame_(format.width, format.height), file_(std::fopen(path_.c_str(), "wb")) {
    if (!file_) {
      Fail(path_ + ": cannot be created");
      return;
    }
    std::fprintf(file_, "YUV4MPEG2 W%d H%d F%u:1 Ip A1:1 C420jpeg\n", format.width, format.height,
                 format.framesPerSecond);
  }
  ~Y4mWriter() override {
    if (file_) std::fclose(file_);
  }

  bool Write(const uint32_t* pixels) override {
    if (!file_) return false;
    frame_.Convert(pixels);
    const std::vector<uint8_t>& planes = frame_.planes();
    if (std::fputs("FRAME\n", file_) < 0 ||
        std::fwrite(planes.data(), 1, planes.size(), file_) != planes.size())
      return Fail(path_ + ": cannot be written");
    return true;
  }
  bool Finish(const std::vector<int16_t>&) override {
    if (!file_) return false;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed || Fail(path_ + ": cannot be written");
  }

 private:
  std::string path_;
  YuvFrame frame_;
  FILE* file_;
};
}  // namespace

std::unique_ptr<FrameWriter> MakePngWriter(const std::filesystem::path& directory, const FilmFormat& format) {
  return std::make_unique<PngWriter>(directory, format);
}

std::unique_ptr<FrameWriter> MakeY4mWriter(const std::filesystem::path& file, const FilmFormat& format) {
  return std::make_unique<Y4mWriter>(file, format);
}
