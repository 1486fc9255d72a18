// `vrn render --mode hardware` draws a generated scene through the device offscreen, and its frames agree
// with the software rasterizer's to at least 30 dB PSNR.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "display/device/gl_context.h"
#include "tests/capture/read_png.h"
#include "tests/engine/generated_scene.h"

namespace {

std::string Vrn() {
  return std::string(std::getenv("VRN_BINARY_DIR")) + "/tools/vrn";
}

// Returns the status from std::system, which is 0 when the command ran and succeeded. The tool's
// output is discarded.
int RunVrn(const std::string& arguments) {
  return std::system((Vrn() + " " + arguments + " >/dev/null 2>&1").c_str());
}

// The error is averaged over the three low bytes of each pixel, and the top byte is ignored.
// Identical images give 99, which avoids a division by zero. The 30 dB limit corresponds to a mean
// squared error of about 65, or roughly 8 levels per channel. b needs at least as many pixels as
// a.
double Psnr(const formats::Image& a, const formats::Image& b) {
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (const int shift : {0, 8, 16}) {
      const double difference = double(a.pixels[i] >> shift & 0xFF) - double(b.pixels[i] >> shift & 0xFF);
      sum += difference * difference;
    }
  const double mse = sum / (3.0 * double(a.pixels.size()));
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
    // Both runs must succeed, because the file names are reused and a failed run could leave the
    // previous frame's picture to be compared.
    ASSERT_EQ(RunVrn("render " + data + which + software), 0);
    ASSERT_EQ(RunVrn("render --mode hardware " + data + which + hardware), 0);
    const formats::Image a = ReadPng(software), b = ReadPng(hardware);
    ASSERT_EQ(a.pixels.size(), size_t(320 * 240));
    // Psnr indexes b by the size of a, so the sizes have to match before it is called.
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    EXPECT_GE(Psnr(a, b), 30.0);
    // Two equally blank frames would pass the PSNR check with 99.
    EXPECT_NE(a.pixels, std::vector<uint32_t>(a.pixels.size(), a.pixels[0]));  // something is drawn
  }
}

}  // namespace
