#pragma once
// The show's instruments, synthesised: drums from swept sines with a soft clip and bands of noise, a
// plucked bass, a chorused pad, a lead and a bell-like pluck for arpeggios. Every sample is tuned so that
// note C-4 sounds middle C.

#include <vector>

#include "formats/xm_module.h"

// Instrument numbers as pattern cells use them (1-based, in the order of ShowInstruments).
enum ShowInstrument : uint8_t {
  INSTRUMENT_KICK = 1,
  INSTRUMENT_SNARE,
  INSTRUMENT_CLOSED_HAT,
  INSTRUMENT_OPEN_HAT,
  INSTRUMENT_BASS,
  INSTRUMENT_PAD,
  INSTRUMENT_LEAD,
  INSTRUMENT_PLUCK,
  INSTRUMENT_CRASH,
  INSTRUMENT_TOM,
};

std::vector<formats::XmInstrument> ShowInstruments();
