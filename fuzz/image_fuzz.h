#pragma once
// Shared body of the image decoder fuzz targets: one module on arbitrary bytes; whatever it decodes is
// then put through the texture conversions and derived tables, which must cope with any size.

#include <cstddef>
#include <cstdint>

#include "images/image_decoder.h"
#include "images/mul_table.h"
#include "images/tex_map.h"

inline int FuzzImageModule(DecodeStatus (*module)(ImageReader&), const uint8_t* data, size_t size) {
  static const bool tableBuilt = (BuildMulTable(), true);
  (void)tableBuilt;
  if (size > 1 << 22) return 0;
  ImageReader reader;
  reader.SetFileBytes(data, static_cast<uint32_t>(size));
  if (module(reader) != DECODE_OK || uint64_t{reader.width} * reader.height > 1 << 16) return 0;

  // The first bytes choose the stage options, so the fuzzer reaches every conversion.
  const uint8_t options = size ? data[0] : 0;
  StageConversion stage{(options & 1) != 0, options & 2 ? WRAP_REPEAT : 0, options & 4 ? WRAP_REPEAT : 0,
                        (options & 8) != 0};
  TexMap map;
  map.width = map.rowLength = static_cast<uint16_t>(reader.width);
  map.height = static_cast<uint16_t>(reader.height);
  map.texels = reader.TakePixels();
  if (options & 16)
    ConvertForHardware(map, stage, TextureLimits{1, 1, 512, 512});
  else
    ConvertForSoftware(map, stage);
  BuildTransparency(map);
  BuildOffsetMap(map);
  map.Release();
  return 0;
}
