// `vrn render --mode hardware` draws a generated scene through the device offscreen, and its frames agree
// with the software rasterizer's to at least 30 dB PSNR.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>

#include "display/device/gl_context.h"
#include "tests/engine/generated_scene.h"

namespace {

// VRN_BINARY_DIR must be set in the environment, because a std::string cannot be built from a null
// pointer.
std::string Vrn() {
  return std::string(std::getenv("VRN_BINARY_DIR")) + "/tools/vrn";
}

// The return value is the raw status of std::system, where 0 means that the command ran and
// succeeded.
int RunVrn(const std::string& arguments) {
  return std::system((Vrn() + " " + arguments + " >/dev/null 2>&1").c_str());
}

std::vector<uint8_t> ReadRgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgb;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
  // The format has to be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it. A
  // failed read gives an empty vector, which the caller's size check catches.
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
  return rgb;
}

// Both images must have the same size and not be empty. Equal images would divide by zero, so they
// get 99. If every byte is off by 8, the mean square is 64 and the result about 30.07 dB, just
// enough; off by 9 gives about 29.05.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  const double mse = sum / double(a.size());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST(RenderCommand, HardwareFramesAgreeWithSoftwareFrames) {
  const char* reason = "";
  if (!OffscreenGlAvailable(&reason)) GTEST_SKIP() << reason;
  GeneratedFiles files;
  const std::string scene = WritePanningScene(files);
  const std::string data =
      "--data " + files.directory().string() + " --world-scale 1 --key-scale 128 --size 320x240 ";
  for (int frame : {0, 40, 80, 119}) {
    SCOPED_TRACE(frame);
    const std::string software = (files.directory() / "software.png").string();
    const std::string hardware = (files.directory() / "hardware.png").string();
    const std::string which = scene + " --frame " + std::to_string(frame) + " ";
    ASSERT_EQ(RunVrn("render " + data + which + software), 0);
    ASSERT_EQ(RunVrn("render --mode hardware " + data + which + hardware), 0);
    const std::vector<uint8_t> a = ReadRgb(software), b = ReadRgb(hardware);
    ASSERT_EQ(a.size(), size_t(320 * 240 * 3));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_GE(Psnr(a, b), 30.0);
    // Two frames left blank in the same way would agree perfectly, so the comparison alone proves
    // nothing.
    EXPECT_NE(a, std::vector<uint8_t>(a.size(), a[0]));  // something is drawn
  }
}

}  // namespace
