#pragma once
// MulTable[a * 256 + b] = floor(a * b / 255): the product of two 8-bit intensities, looked up instead of
// multiplied wherever a channel is scaled by a weight. Built once at start-up by BuildMulTable.

#include <cstdint>

extern uint8_t MulTable[256 * 256];

void BuildMulTable();

// Row of the table for one weight: MulRow(w)[c] == floor(w * c / 255).
inline const uint8_t* MulRow(uint32_t weight) {
  return MulTable + (weight << 8);
}
