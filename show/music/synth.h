#pragma once
// The sound sources of the show's instruments. Built from basic arithmetic only (no library sine or
// exponential), so that every build on every machine makes the same samples and the same module bytes.

#include <cstdint>
#include <vector>

// sin(2 pi turns), within about 1e-10.
double SineTurns(double turns);

// White noise from a fixed seed, -1 to 1.
struct NoiseSource {
  uint32_t state = 0x9E3779B9u;
  double Next();
};

// The factor that, applied once per sample, makes a level fall to 1/e in `seconds`.
double DecayPerSample(double seconds, double sampleRate);

// A one-pole low-pass filter; the high-pass is what it takes away.
struct OnePole {
  double coefficient;  // 0 lets nothing change, 1 passes the input unchanged
  double state = 0.0;
  double LowPass(double input) { return state += coefficient * (input - state); }
  double HighPass(double input) { return input - LowPass(input); }
};

// A sum of harmonics that repeats exactly every `cycleLength` samples: `cycles` periods of the
// fundamental fit into that length, so a loop over it has no seam. `amplitudes`[h - 1] is the level of
// harmonic h.
void AddHarmonics(std::vector<double>& wave, uint32_t cycleLength, uint32_t cycles,
                  const std::vector<double>& amplitudes);

// 16-bit sample values with the wave's peak at `peak` (0 to 1) of full scale.
std::vector<int16_t> ToSamples(const std::vector<double>& wave, double peak);
