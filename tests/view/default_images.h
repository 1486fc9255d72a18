#pragma once
// The player's default images (flare, spark, environment) as the data holds them, under their own
// names in a generated scene's directory: JPEG files made from test patterns with cjpeg.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/images/image_writers.h"

// False when cjpeg fails (libjpeg-turbo-progs missing).
inline bool WriteDefaultImages(const std::filesystem::path& directory) {
  const std::filesystem::path pictures = directory / "d:" / "devellop" / "vrn_pics";
  std::filesystem::create_directories(pictures);
  const struct {
    const char* name;
    uint32_t width, height;
  } images[] = {{"flare.jpg", 64, 64}, {"spark.jpg", 32, 32}, {"defaultevmap.jpg", 128, 64}};
  for (const auto& image : images) {
    const Picture pattern = TestPattern(image.width, image.height);
    const std::filesystem::path ppm = pictures / "pattern.ppm";
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    for (uint32_t p : pattern.pixels) out.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
    out.close();
    const std::string command =
        "cjpeg -quality 90 '" + ppm.string() + "' > '" + (pictures / image.name).string() + "'";
    if (std::system(command.c_str()) != 0) return false;
    std::filesystem::remove(ppm);
  }
  return true;
}
