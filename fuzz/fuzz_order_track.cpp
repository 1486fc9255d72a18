// Arbitrary bytes as the draw-order track of a fixed scene of four fixture objects, played and drawn:
// whatever the records claim, the track reader stays inside the loaded bytes.

#include "fuzz/play_fuzz.h"

namespace {
std::string ObjectBlock(const char* file, int x) {
  return std::string("LoadObject ") + file + "\r\nObjectMotion (unnamed)\r\n  9\r\n  1\r\n  " +
         std::to_string(x) + " 0 0 0 0 0 1 1 1\r\n  0 0 0 0 0\r\nEndBehavior 1\r\n\r\n";
}

const std::string SCENE =
    std::string("LWSC\r\n1\r\n\r\nFirstFrame 0\r\nLastFrame 2000\r\nFrameStep 1\r\n") +
    "FramesPerSecond 25\r\n\r\n" + ObjectBlock("a.lwo", -4) + ObjectBlock("b.lwo", -2) +
    ObjectBlock("a.lwo", 0) + ObjectBlock("b.lwo", 2) +
    "ShowCamera 1 2\r\nCameraMotion (unnamed)\r\n  9\r\n  1\r\n  0 0 -12 0 0 0 1 1 1\r\n"
    "  0 0 0 0 0\r\nEndBehavior 1\r\nZoomFactor 3.2\r\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  content_fuzz::Prepare();
  static const bool written = (content_fuzz::WriteFile("track.lws", SCENE.data(), SCENE.size()), true);
  (void)written;
  content_fuzz::WriteFile("track.moa", data, size);
  play_fuzz::Play("track.lws");
  return 0;
}
