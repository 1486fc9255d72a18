#pragma once
// What the image tests share besides the writers of formats/: PNM files to hand to the independent writers
// (ImageMagick, netpbm, libjpeg-turbo's programs), a scratch directory, picture comparison.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/image.h"
#include "formats/image_writers.h"
#include "formats/test_pattern.h"
#include "images/image_decoder.h"

using Bytes = std::vector<uint8_t>;
using formats::Image;
using formats::TestPattern;

// Equal sizes and pixels; otherwise says where the first difference is.
testing::AssertionResult SamePicture(const Image& actual, const Image& expected);

// The picture a reader holds after a decode.
Image PictureOf(const ImageReader& reader);

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

void WritePpm(const std::string& path, const Image& picture);
// A PAM file with an alpha channel (alpha 0x80 everywhere), for writers that then store 32-bit pixels.
void WritePamWithAlpha(const std::string& path, const Image& picture);
// Reads binary PGM (grey spread to RGB) and PPM files with a maxval of 255; an empty picture otherwise.
Image ReadPnm(const std::string& path);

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
