#pragma once
// Small modules the music tests make for themselves with the show's XM writer.

#include <cstdint>
#include <vector>

#include "formats/xm_module.h"

inline constexpr uint16_t TEST_SPEED = 6, TEST_TEMPO = 90;  // 1225 samples a tick at 44 100 Hz
inline constexpr int32_t TEST_ROW_FRAMES = 6 * 1225;

// A looped sine of 64 samples a period, played at its base rate by C-4.
formats::XmInstrument SineInstrument();

// One channel, `orders` patterns of `rows` rows each; every pattern starts `note` on `instrument` loudly.
formats::XmModule ToneModule(int32_t orders, int32_t rows, uint8_t note,
                             formats::XmInstrument instrument = SineInstrument());

std::vector<uint8_t> ToneModuleFile(int32_t orders, int32_t rows, uint8_t note);
