#pragma once
// The filter of a supersampled capture: each output pixel the mean of the factor x factor pixels it
// covers, taken in linear light (sRGB decoded, averaged, encoded again), so that edges keep their
// brightness. Integer arithmetic from one table: the same pixels on every machine.

#include <cstdint>

// `source` is (width * factor) x (height * factor) pixels 0x00RRGGBB, rows width * factor apart; `out`
// gets width x height pixels, rows `width` apart.
void DownsampleInLinearLight(const uint32_t* source, int32_t factor, int32_t width, int32_t height,
                             uint32_t* out);
