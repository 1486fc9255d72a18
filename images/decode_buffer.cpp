/*
 * Finds a picture by name, decodes it and hands its pixels to a TexMap. DecodeBuffer drives
 * DecodeImageFile, which chooses the archive object to load through, loads the file, takes the
 * type from the extension and runs the matching decoder. A picture found nowhere fails silently,
 * while one that is found but can't be decoded also shows a message box.
 */
#include <cstdio>
#include <cstring>

#include "archive/archive_names.h"
#include "archive/data_archive.h"
#include "images/image_decoder.h"
#include "platform/message_box.h"  // a headless seam (no SDL): the player installs the real box

namespace {
struct ExtensionEntry {
  const char* extension;
  ImageType type;
};
// Compared in this order; the first match wins.
constexpr ExtensionEntry EXTENSIONS[] = {
    {".bmp", IMAGE_BMP}, {".tga", IMAGE_TGA}, {".iff", IMAGE_ILBM},
    {".fix", IMAGE_FIX}, {".ffc", IMAGE_FFC}, {".jpg", IMAGE_JPEG},
};

// Works in place from the last dot on: "Sky.TGA" becomes "Sky.tga".
void LowerCaseExtension(char* name) {
  char* dot = std::strrchr(name, '.');
  if (!dot) return;
  for (char* c = dot; *c; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
}

// The plain file under the path the read will use: content keys are written with backslashes.
bool PlainFileExists(const char* name) {
  FILE* file = std::fopen(PlainFilePath(name).c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

char* CopyName(const char* name) {
  char* copy = new char[std::strlen(name) + 1];
  std::strcpy(copy, name);
  return copy;
}
}  // namespace

// Writes to the caller's buffer, so it can't be given a string literal.
ImageType ImageTypeFromName(char* name) {
  LowerCaseExtension(name);
  const char* dot = std::strrchr(name, '.');
  if (!dot) return IMAGE_UNKNOWN;
  for (const ExtensionEntry& entry : EXTENSIONS)
    if (std::strcmp(dot, entry.extension) == 0) return entry.type;
  return IMAGE_UNKNOWN;
}

// Size 0 counts as absent from dataArchive. The result points to a global object, so the caller
// must not free it.
DataArchive* ChooseImageSource(const char* name) {
  if (dataArchive.FileSize(name) != 0) return &dataArchive;
  if (PlainFileExists(name)) return &secondArchive;
  return nullptr;
}

FileProblem DiagnoseImageFile(const char* name) {
  const FileProblem problem = dataArchive.Diagnose(name);
  return problem == FILE_MISSING && dataArchive.mounted ? secondArchive.Diagnose(name) : problem;
}

DecodeStatus RunImageModule(ImageReader& reader) {
  switch (reader.type) {
    case IMAGE_BMP:
      return DecodeBmp(reader);
    case IMAGE_TGA:
      return DecodeTga(reader);
    case IMAGE_ILBM:
      return DecodeIlbm(reader);
    case IMAGE_JPEG:
      return DecodeJpeg(reader);
    // Also reached by .fix and .ffc names, which have a type but no decoder.
    default:
      return DECODE_NO_MODULE;
  }
}

DecodeStatus DecodeImageFile(ImageReader& reader, const char* name) {
  DataArchive* source = ChooseImageSource(name);
  if (!source) return DECODE_NO_SOURCE;
  if (!reader.Load(*source, name)) return DECODE_NO_PIXELS;
  reader.type = ImageTypeFromName(reader.name);
  return RunImageModule(reader);
}

namespace GENERIC {
bool DecodeBuffer(TexMap& texmap, const char* name) {
  // The name is replaced even when decoding then fails, whereas size and texels change only on
  // success. The old name is freed before the copy, so the argument must not point into it.
  delete[] texmap.name;
  texmap.name = CopyName(name);
  LowerCaseExtension(texmap.name);
  ImageReader reader;
  DecodeStatus status = DecodeImageFile(reader, name);
  if (status == DECODE_NO_SOURCE) return false;
  if (status != DECODE_OK) {
    char text[1024];
    std::snprintf(text, sizeof text, "DecodeBuffer() call failed! No module could decode '%s'.", name);
    ShowMessageBox(text, "GENERIC::DecodeBuffer() (error)");
    return false;
  }
  // The texmap owns its texels: the old ones are freed here, and TakePixels hands over the
  // reader's buffer.
  delete[] texmap.texels;
  texmap.width = static_cast<uint16_t>(reader.width);
  texmap.height = static_cast<uint16_t>(reader.height);
  texmap.rowLength = static_cast<uint16_t>(reader.width);
  texmap.storedRows = texmap.height;
  texmap.texels = reader.TakePixels();
  return true;
}
}  // namespace GENERIC
