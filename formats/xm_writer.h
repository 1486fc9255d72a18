#pragma once
// Writes an XmModule as an Extended Module file (version 1.04, linear frequency table, packed patterns,
// delta-coded 16-bit samples), exactly as FastTracker 2 lays it out.

#include <cstdint>
#include <vector>

#include "formats/xm_module.h"

namespace formats {

std::vector<uint8_t> WriteXm(const XmModule& module);

}  // namespace formats
