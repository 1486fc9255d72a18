#pragma once
// The player's default images (flare, spark, environment) as the data holds them, under their own
// names in a generated scene's directory: JPEG files of test patterns.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "formats/image_writers.h"
#include "formats/test_pattern.h"

inline void WriteDefaultImages(const std::filesystem::path& directory) {
  const std::filesystem::path pictures = directory / "d:" / "devellop" / "vrn_pics";
  std::filesystem::create_directories(pictures);
  const struct {
    const char* name;
    int width, height;
  } images[] = {{"flare.jpg", 64, 64}, {"spark.jpg", 32, 32}, {"defaultevmap.jpg", 128, 64}};
  for (const auto& image : images) {
    const std::vector<uint8_t> jpeg = formats::EncodeJpeg(formats::TestPattern(image.width, image.height));
    std::ofstream(pictures / image.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
}
