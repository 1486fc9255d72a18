#pragma once
// Shared body of the image decoder fuzz targets: one module on arbitrary bytes. Small pictures it
// decodes then go through the hardware conversion (to at most 64 x 64, so the fuzzer's time stays in
// the decoders) and the derived tables, which must cope with any shape.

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
  if (module(reader) != DECODE_OK || uint64_t{reader.width} * reader.height > 4096) return 0;

  StageConversion stage;
  stage.negativeImage = data[0] & 1;  // the first byte picks the stage's negative option
  TexMap map;
  map.width = map.rowLength = static_cast<uint16_t>(reader.width);
  map.height = static_cast<uint16_t>(reader.height);
  map.texels = reader.TakePixels();
  ConvertForHardware(map, stage, TextureLimits{1, 1, 64, 64});
  BuildTransparency(map);
  BuildOffsetMap(map);
  map.Release();
  return 0;
}
