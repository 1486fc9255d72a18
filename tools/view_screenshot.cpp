/*
 * Names a screenshot, writes it as PNG and reports the outcome both in `status` and on the
 * console.
 */
#include "tools/view_screenshot.h"

#include <cstdio>

#include "tools/png_writer.h"
#include "tools/view_window.h"

void WriteScreenshot(const FrameImage& image, const std::filesystem::path& directory, const std::string& stem,
                     int32_t frame, bool withOverlays, std::string& status) {
  // Stem "intro" at frame 120 with overlays ends in intro-120-overlays.png, so the two kinds of
  // one frame never share a name.
  const std::string file = std::string(SCREENSHOT_PREFIX) + stem + "-" + std::to_string(frame) +
                           (withOverlays ? "-overlays" : "") + ".png";
  const std::filesystem::path path = directory / file;
  // An empty result means the file was written.
  if (const std::string failed =
          WritePng(path.string(), image.pixels, image.width, image.height, image.pitch);
      failed.empty()) {
    status = "screenshot " + path.string();
    std::printf("screenshot written to %s\n", path.c_str());
  } else {
    status = path.string() + ": " + failed;
    std::fprintf(stderr, "vrn view: %s\n", status.c_str());
  }
  std::fflush(stdout);
}
