#pragma once
// PNG files of frames and tables for the vrn commands (libpng). Each writer takes rows `pitch` elements
// apart, writes width x height of them, and returns false when the file cannot be written.

#include <cstdint>
#include <string>

// 32-bit pixels 0x00RRGGBB (the top byte is ignored) as an 8-bit RGB PNG.
bool WritePng(const std::string& path, const uint32_t* pixels0x00RRGGBB, int width, int height,
              int pitchInPixels);
// Byte tables as an 8-bit grey PNG.
bool WriteGreyPng(const std::string& path, const uint8_t* values, int width, int height, int pitch);
// 16-bit tables as a 16-bit grey PNG holding the values unchanged.
bool WriteGreyPng(const std::string& path, const uint16_t* values, int width, int height, int pitch);
