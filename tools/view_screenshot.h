#pragma once
// F12 in the previewer: the picture shown, with or without its overlays, written as a PNG named after
// what is shown and its frame; where it went, or why it did not, goes to the head-up status and the
// terminal.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/view/overlay_pass.h"

void WriteScreenshot(const FrameImage& image, const std::filesystem::path& directory, const std::string& stem,
                     int32_t frame, bool withOverlays, std::string& status);
