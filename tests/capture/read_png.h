#pragma once
// A PNG file that a vrn command wrote, read back as the picture it holds.

#include <string>

#include "formats/image.h"

// The picture, 0x00RRGGBB; empty (0 x 0) when the file cannot be read as a PNG.
formats::Image ReadPng(const std::string& path);
