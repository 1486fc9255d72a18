#pragma once
// Pictures and files the image tests make for themselves: a colourful test pattern, PNM files to hand
// to the independent writers (ImageMagick, netpbm, libjpeg-turbo's programs), a scratch directory.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "images/image_decoder.h"

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
  bool operator==(const Picture&) const = default;
};

// Every channel varies with x and y, and neighbours differ, so any mix-up of rows, columns or channels
// shows.
Picture TestPattern(uint32_t width, uint32_t height);

// Equal sizes and pixels; otherwise says where the first difference is.
testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected);

// The picture a reader holds after a decode.
Picture PictureOf(const ImageReader& reader);

using Bytes = std::vector<uint8_t>;
Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

void WritePpm(const std::string& path, const Picture& picture);
// A PAM file with an alpha channel (alpha 0x80 everywhere), for writers that then store 32-bit pixels.
void WritePamWithAlpha(const std::string& path, const Picture& picture);
// Reads binary PGM (grey spread to RGB) and PPM files with a maxval of 255; an empty picture otherwise.
Picture ReadPnm(const std::string& path);

bool HaveProgram(const char* name);
// Runs a shell command line; true when it exits with 0.
bool RunShell(const std::string& commandLine);

// A fresh directory for one test, removed with everything in it when the test ends.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// Runs one module on bytes held in memory.
using DecodeModule = DecodeStatus (*)(ImageReader&);
DecodeStatus DecodeBytes(DecodeModule module, const Bytes& bytes, ImageReader& reader);

// Little-endian appenders for the file builders of the tests.
void PutLe16(Bytes& out, uint32_t value);
void PutLe32(Bytes& out, uint32_t value);
void PutBe16(Bytes& out, uint32_t value);
void PutBe32(Bytes& out, uint32_t value);
