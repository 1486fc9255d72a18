/*
 * Holds the buffers of one decode: Load or SetFileBytes brings in the file's bytes, AllocatePixels
 * makes room for the picture, and TakePixels passes it on. Each step frees the buffer it replaces.
 * The flag pixelsHandedOver decides whether the reader still has to free the pixels.
 */
#include <cstring>

#include "archive/data_archive.h"
#include "images/image_decoder.h"

ImageReader::~ImageReader() {
  delete[] fileBytes;
  delete[] name;
  if (!pixelsHandedOver) delete[] pixels;
}

bool ImageReader::Load(DataArchive& from, const char* fileName) {
  source = &from;
  delete[] name;
  name = new char[std::strlen(fileName) + 1];
  std::strcpy(name, fileName);
  // The size is asked first so that a file that came back empty is told apart from a missing one.
  fileSize = from.FileSize(fileName);
  if (fileSize == 0) return false;
  delete[] fileBytes;
  fileBytes = from.LoadFile(fileName);
  if (!fileBytes) fileSize = 0;
  return fileBytes != nullptr;
}

void ImageReader::SetFileBytes(const uint8_t* bytes, uint32_t size) {
  delete[] fileBytes;
  fileBytes = new uint8_t[size];
  if (size) std::memcpy(fileBytes, bytes, size);
  fileSize = size;
}

DecodeStatus ImageReader::AllocatePixels(uint32_t pictureWidth, uint32_t pictureHeight) {
  // Both sides and their 64-bit product are checked before anything changes: 4096 x 4096 is
  // exactly the limit and passes, 16384 x 1025 is refused.
  if (pictureWidth == 0 || pictureHeight == 0 || pictureWidth > MAX_IMAGE_SIDE ||
      pictureHeight > MAX_IMAGE_SIDE || uint64_t{pictureWidth} * pictureHeight > MAX_IMAGE_PIXELS)
    return DECODE_NO_PIXELS;
  if (!pixelsHandedOver) delete[] pixels;
  width = pictureWidth;
  height = pictureHeight;
  pitch = pictureWidth;
  pixels = new uint32_t[size_t{pictureWidth} * pictureHeight]();
  pixelsHandedOver = false;
  return DECODE_OK;
}

uint32_t* ImageReader::TakePixels() {
  pixelsHandedOver = true;
  return pixels;
}
