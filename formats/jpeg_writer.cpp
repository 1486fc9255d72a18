// jpeglib.h uses size_t and FILE without including their headers.
#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "formats/image_writers.h"

namespace formats {

// Feeds libjpeg one RGB row at a time and collects the file in memory. The standard error handler
// ends the process on a fatal error, such as an empty image.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
  jpeg_compress_struct compressor{};
  jpeg_error_mgr errors{};
  compressor.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compressor);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the output itself; buffer and size are final after
  // jpeg_finish_compress.
  jpeg_mem_dest(&compressor, &buffer, &size);
  compressor.image_width = image.width;
  compressor.image_height = image.height;
  compressor.input_components = 3;
  compressor.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set first; it also resets the quality, so jpeg_set_quality
  // follows.
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, quality, TRUE);
  jpeg_start_compress(&compressor, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * 3);
  while (compressor.next_scanline < compressor.image_height) {
    const int y = static_cast<int>(compressor.next_scanline);
    for (int x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      row[x * 3] = Red(pixel);
      row[x * 3 + 1] = Green(pixel);
      row[x * 3 + 2] = Blue(pixel);
    }
    JSAMPROW rows[] = {row.data()};
    // Advances next_scanline, which ends the loop.
    jpeg_write_scanlines(&compressor, rows, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  // Destroying the compressor leaves this buffer to the caller.
  std::free(buffer);
  return bytes;
}

}  // namespace formats
