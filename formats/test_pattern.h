#pragma once
// A colourful picture to write into test and benchmark files: every channel varies with x and y and
// neighbours differ, so any mix-up of rows, columns or channels by a reader shows.

#include "formats/image.h"

namespace formats {

Image TestPattern(int width, int height);

}  // namespace formats
