#include "images/mul_table.h"

uint8_t MulTable[256 * 256];

void BuildMulTable() {
  // The product times the double 1/255, truncated, equals floor(a * b / 255) for every entry.
  const double inverse = 1.0 / 255.0;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) MulTable[a * 256 + b] = static_cast<uint8_t>(a * b * inverse);
}
