/*
 * Encodes pixels or table values as PNG through libpng, one row at a time. The public writers
 * choose the sample layout and go through Write, which checks the dimensions, opens the atomic
 * output and allocates one row buffer. WriteStream packs each source row into that buffer and
 * hands it to libpng. An encoding failure is recorded in the output before Commit, and the
 * output's error text is what the caller receives.
 */
#include "tools/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {
enum class PngKind { RGB8, GREY8, GREY16 };

// Turns row y of the source into the bytes of one PNG row.
template <typename T>
void PackRow(const T* row, int width, PngKind kind, std::vector<png_byte>& out) {
  // The buffer must already hold 3, 1 or 2 bytes per pixel for RGB8, GREY8 or GREY16; it is
  // neither checked nor grown here.
  png_byte* to = out.data();
  for (int x = 0; x < width; ++x) {
    const uint32_t value = row[x];
    switch (kind) {
      case PngKind::RGB8:
        *to++ = static_cast<png_byte>(value >> 16);
        *to++ = static_cast<png_byte>(value >> 8);
        *to++ = static_cast<png_byte>(value);
        break;
      case PngKind::GREY8:
        *to++ = static_cast<png_byte>(value);
        break;
      case PngKind::GREY16:  // PNG samples are big-endian
        *to++ = static_cast<png_byte>(value >> 8);
        *to++ = static_cast<png_byte>(value);
        break;
    }
  }
}

// libpng reports errors by jumping back to the setjmp; nothing with a destructor is created after it.
template <typename T>
bool WriteStream(FILE* file, const T* data, int width, int height, int pitch, PngKind kind,
                 std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Two failures share this cleanup: a struct that could not be created, where setjmp is not
  // reached, and a libpng error in a later call, which returns here with a nonzero value.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               kind == PngKind::GREY16 ? 16 : 8,
               kind == PngKind::RGB8 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Pitch counts elements, not bytes, and the cast keeps the offset of a late row from
    // overflowing int.
    PackRow(data + static_cast<size_t>(y) * pitch, width, kind, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

template <typename T>
std::string Write(const std::string& path, const T* data, int width, int height, int pitch, PngKind kind,
                  OutputSync sync) {
  // Checked before the output is opened, so a refused picture leaves the path untouched.
  if (width <= 0 || height <= 0 || pitch < width) return FileError(path, "has no picture to hold", 0);
  AtomicOutput output(path, sync);
  if (!output.ok()) return output.error();
  const int bytesPerPixel = kind == PngKind::RGB8 ? 3 : kind == PngKind::GREY16 ? 2 : 1;
  // Allocated here and not in WriteStream, so that a libpng jump cannot skip the vector's
  // destructor.
  std::vector<png_byte> row(static_cast<size_t>(width) * bytesPerPixel);
  // Cleared so that an errno left by an earlier call is not reported as the reason for an encoding
  // failure.
  errno = 0;
  if (!WriteStream(output.stream(), data, width, height, pitch, kind, row)) output.Fail(errno);
  output.Commit();
  return output.error();
}
}  // namespace

std::string WritePng(const std::string& path, const uint32_t* pixels0x00RRGGBB, int width, int height,
                     int pitchInPixels, OutputSync sync) {
  return Write(path, pixels0x00RRGGBB, width, height, pitchInPixels, PngKind::RGB8, sync);
}

std::string WriteGreyPng(const std::string& path, const uint8_t* values, int width, int height, int pitch) {
  return Write(path, values, width, height, pitch, PngKind::GREY8, OutputSync::PER_FILE);
}

std::string WriteGreyPng(const std::string& path, const uint16_t* values, int width, int height, int pitch) {
  return Write(path, values, width, height, pitch, PngKind::GREY16, OutputSync::PER_FILE);
}
