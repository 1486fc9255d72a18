/*
 * Moves pictures between memory, files and the decoders for the image tests. Pictures go out as
 * PPM or PAM for outside programs to convert, and the results come back through ReadFileBytes or
 * ReadPnm. DecodeBytes runs a decoder on bytes in memory, PictureOf copies out what it produced,
 * and SamePicture names the first pixel that differs.
 */
#include "tests/images/image_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/whole_file.h"

testing::AssertionResult SamePicture(const Image& actual, const Image& expected) {
  // Sizes are compared first so that the loops below index both pictures within the same bounds.
  if (actual.width != expected.width || actual.height != expected.height)
    return testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                       << expected.width << "x" << expected.height;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x)
      if (actual.At(x, y) != expected.At(x, y))
        return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                           << actual.At(x, y) << ", expected " << expected.At(x, y);
  return testing::AssertionSuccess();
}

Image PictureOf(const ImageReader& reader) {
  Image picture(reader.width, reader.height, {});
  // The pixels are copied, so the picture does not depend on the reader afterwards. Widening to
  // size_t keeps the product from wrapping at 32 bits.
  if (reader.pixels)
    picture.pixels.assign(reader.pixels, reader.pixels + size_t{reader.width} * reader.height);
  return picture;
}

Bytes ReadFileBytes(const std::string& path) {
  return WholeFile<Bytes>(path);
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  // The stream's destructor flushes and closes the file on return, so a program started next sees
  // all of it.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {
void WriteNetpbm(const std::string& path, const std::string& header, const Image& picture, bool alpha) {
  Bytes bytes(header.begin(), header.end());
  for (uint32_t pixel : picture.pixels) {
    // Samples go out as red, green, blue: 0x112233 becomes 11 22 33, followed by 80 when alpha is
    // set.
    bytes.insert(bytes.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                               static_cast<uint8_t>(pixel)});
    if (alpha) bytes.push_back(0x80);
  }
  WriteFileBytes(path, bytes);
}
}  // namespace

void WritePpm(const std::string& path, const Image& picture) {
  WriteNetpbm(path, "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n",
              picture, false);
}

void WritePamWithAlpha(const std::string& path, const Image& picture) {
  WriteNetpbm(path,
              "P7\nWIDTH " + std::to_string(picture.width) + "\nHEIGHT " + std::to_string(picture.height) +
                  "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
              picture, true);
}

Image ReadPnm(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  size_t at = 0;
  // Skips whitespace and # comments, then reads decimal digits. With no digits it returns 0, which
  // as a maxval makes ReadPnm give an empty picture.
  auto number = [&]() -> uint32_t {
    while (at < bytes.size() && (std::isspace(bytes[at]) || bytes[at] == '#')) {
      if (bytes[at] == '#')
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      else
        ++at;
    }
    uint32_t value = 0;
    while (at < bytes.size() && std::isdigit(bytes[at])) value = value * 10 + (bytes[at++] - '0');
    return value;
  };
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return {};
  const bool grey = bytes[1] == '5';
  at = 2;
  // The declarators are evaluated from left to right, which matches the order of the header
  // fields.
  const uint32_t width = number(), height = number(), maxval = number();
  ++at;  // the single whitespace before the samples
  const size_t channels = grey ? 1 : 3;
  if (maxval != 255 || bytes.size() - at < size_t{width} * height * channels) return {};
  Image picture(width, height);
  for (uint32_t& pixel : picture.pixels) {
    // Multiplying by 0x010101 copies a grey sample into all three channels: 0x7F becomes 0x7F7F7F.
    pixel = grey ? bytes[at] * 0x010101u : uint32_t{bytes[at]} << 16 | bytes[at + 1] << 8 | bytes[at + 2];
    at += channels;
  }
  return picture;
}

bool HaveProgram(const char* name) {
  return RunShell(std::string("command -v ") + name + " >/dev/null 2>&1");
}

bool RunShell(const std::string& commandLine) {
  return std::system(commandLine.c_str()) == 0;
}

ScratchDir::ScratchDir() {
  // This is null when no test is running, so a ScratchDir can be made only inside a test or as a
  // fixture member.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // Names of parameterised tests contain slashes, which would otherwise turn into nested
  // directories.
  for (char& c : name)
    if (c == '/') c = '_';
  // The process id keeps apart the same test run at once from two build trees.
  dir_ = testing::TempDir() + "vrn_images_" + name + "_" + std::to_string(::getpid());
  // Clears what an earlier run with the same process id may have left behind.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
  std::filesystem::remove_all(dir_);
}

DecodeStatus DecodeBytes(DecodeModule module, const Bytes& bytes, ImageReader& reader) {
  reader.SetFileBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return module(reader);
}
