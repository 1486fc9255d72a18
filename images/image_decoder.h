#pragma once
// Image decoding: GENERIC::DecodeBuffer finds an image file by name (in the mounted data archive, else on
// disk), picks a decoder module by the file's extension and hands the pixels to a TexMap.
//
// Every module writes 32-bit pixels 0x00RRGGBB, rows top to bottom, the pitch equal to the width, and
// stays inside the file's bytes and the pixel buffer whatever the file holds.

#include <cstdint>

#include "images/tex_map.h"

struct DataArchive;
enum FileProblem : int32_t;

enum DecodeStatus : int32_t {
  DECODE_OK = 0,
  DECODE_NOT_THIS_FORMAT = 2,  // not the module's format, or damaged / truncated data
  DECODE_UNSUPPORTED_VARIANT = 3,
  DECODE_NO_SOURCE = 4,  // the file is neither in the archive nor on disk
  DECODE_NO_PIXELS = 6,  // empty file, zero or absurd picture size
  DECODE_UNSUPPORTED_DEPTH = 8,
  DECODE_NO_MODULE = 10,
};

enum ImageType : uint8_t {
  IMAGE_UNKNOWN = 0,
  IMAGE_BMP = 1,
  IMAGE_TGA = 2,
  IMAGE_FIX = 3,
  IMAGE_JPEG = 5,
  IMAGE_ILBM = 7,
  IMAGE_FFC = 13,
};

// The fixed description of the output pixels kept with them.
struct PixelLayout {
  uint8_t redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
  uint8_t alphaShift = 24, blueShift = 0, greenShift = 8, redShift = 16;
  uint8_t bitsPerPixel = 32, bytesPerPixel = 4;
  uint8_t layoutCode = 14;
};

// Largest picture a module will allocate: far beyond any texture, small enough that a lying header
// cannot ask for gigabytes.
constexpr uint32_t MAX_IMAGE_SIDE = 16384;
constexpr uint64_t MAX_IMAGE_PIXELS = 1u << 24;

// One decode: the file's bytes in, the pixel buffer out.
struct ImageReader {
  DataArchive* source = nullptr;
  uint32_t fileSize = 0;
  uint8_t* fileBytes = nullptr;  // owned
  ImageType type = IMAGE_UNKNOWN;
  char* name = nullptr;  // owned copy
  uint32_t width = 0, height = 0, pitch = 0;
  PixelLayout layout;
  uint32_t* pixels = nullptr;  // owned until handed over
  bool pixelsHandedOver = false;

  ImageReader() = default;
  ImageReader(const ImageReader&) = delete;
  ImageReader& operator=(const ImageReader&) = delete;
  ~ImageReader();

  // Reads the whole file `fileName` from `from` and keeps a copy of the name. False when nothing came.
  bool Load(DataArchive& from, const char* fileName);
  // Takes a copy of bytes already in memory (tests, fuzzers, tools).
  void SetFileBytes(const uint8_t* bytes, uint32_t size);
  // Sets the picture size and allocates the zero-filled pixel buffer once; DECODE_NO_PIXELS for a zero
  // or absurd size.
  DecodeStatus AllocatePixels(uint32_t pictureWidth, uint32_t pictureHeight);
  // Gives the pixel buffer to the caller, who frees it with delete[].
  uint32_t* TakePixels();
};

// The type of a file name by its extension; lower-cases the extension in place.
ImageType ImageTypeFromName(char* name);

// The data source of an image: dataArchive when it knows the name, else secondArchive when a plain
// file of that name exists, else none.
DataArchive* ChooseImageSource(const char* name);
// Why an image file cannot be read from those sources (FILE_READABLE when it can).
FileProblem DiagnoseImageFile(const char* name);

// Steps of DecodeBuffer up to the pixels: source, load, type, module. DECODE_NO_SOURCE when the file
// exists nowhere.
DecodeStatus DecodeImageFile(ImageReader& reader, const char* name);

// Runs the module of reader.type on reader.fileBytes.
DecodeStatus RunImageModule(ImageReader& reader);

// Colour, grayscale and (inverted, Adobe-style) CMYK files; CMYK needs BuildMulTable. A damaged file
// that the library cannot finish gives DECODE_NOT_THIS_FORMAT.
DecodeStatus DecodeJpeg(ImageReader& reader);
DecodeStatus DecodeBmp(ImageReader& reader);
DecodeStatus DecodeTga(ImageReader& reader);
DecodeStatus DecodeIlbm(ImageReader& reader);

namespace GENERIC {
// Decodes the image file `name` into texmap (name, width, height, rowLength = width, texels). A file that
// exists but does not decode shows "DecodeBuffer() call failed! ..." and returns false; a file found
// nowhere returns false silently.
bool DecodeBuffer(TexMap& texmap, const char* name);
}  // namespace GENERIC
