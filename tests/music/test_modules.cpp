/*
 * Builds one-channel XM modules in memory around a generated sine, and turns them into file bytes
 * through WriteXm.
 */
#include "tests/music/test_modules.h"

#include <cmath>

#include "formats/xm_writer.h"

using formats::WriteXm;
using formats::XM_VOLUME_BASE;
using formats::XmInstrument;
using formats::XmModule;
using formats::XmPattern;

XmInstrument SineInstrument() {
  constexpr int32_t PERIOD = 64;
  XmInstrument sine;
  sine.name = "sine";
  // Exactly one period is stored, peaking at 24000 for i = 16 and -24000 for i = 48, so the loop
  // joins without a jump.
  for (int32_t i = 0; i < PERIOD; ++i)
    sine.sample.push_back(static_cast<int16_t>(std::lround(24000.0 * std::sin(2.0 * M_PI * i / PERIOD))));
  sine.loopLength = PERIOD;
  return sine;
}

XmModule ToneModule(int32_t orders, int32_t rows, uint8_t note, XmInstrument instrument) {
  XmModule module;
  module.name = "tone";
  module.channels = 1;
  module.speed = TEST_SPEED;
  module.tempo = TEST_TEMPO;
  module.instruments.push_back(std::move(instrument));
  for (int32_t order = 0; order < orders; ++order) {
    XmPattern pattern;
    pattern.rows = rows;
    pattern.cells.resize(static_cast<size_t>(rows));
    // Rows after the first keep empty cells. `rows` must be at least 1, or there is no cell 0 to
    // write.
    pattern.cells[0] = {note, 1, XM_VOLUME_BASE + 64, 0, 0};
    module.orders.push_back(static_cast<uint8_t>(order));
    module.patterns.push_back(std::move(pattern));
  }
  return module;
}

std::vector<uint8_t> ToneModuleFile(int32_t orders, int32_t rows, uint8_t note) {
  return WriteXm(ToneModule(orders, rows, note));
}
