#pragma once
// PNG files of frames and tables for the vrn commands (libpng). Each writer takes rows `pitch` elements
// apart and writes width x height of them as a file that appears complete or not at all; it returns
// the reason the file was not written, empty on success.

#include <cstdint>
#include <string>

#include "tools/atomic_output.h"

// 32-bit pixels 0x00RRGGBB (the top byte is ignored) as an 8-bit RGB PNG.
std::string WritePng(const std::string& path, const uint32_t* pixels0x00RRGGBB, int width, int height,
                     int pitchInPixels, OutputSync sync = OutputSync::PER_FILE);
// Byte tables as an 8-bit grey PNG.
std::string WriteGreyPng(const std::string& path, const uint8_t* values, int width, int height, int pitch);
// 16-bit tables as a 16-bit grey PNG holding the values unchanged.
std::string WriteGreyPng(const std::string& path, const uint16_t* values, int width, int height, int pitch);
