#include "show/music/synth.h"

#include <cmath>

namespace {
constexpr double TWO_PI = 6.283185307179586476925;
}

double SineTurns(double turns) {
  double x = turns - std::floor(turns + 0.5);  // one period, -1/2 to 1/2
  if (x > 0.25) {
    x = 0.5 - x;  // sin(pi - a) = sin(a): fold onto the quarter around 0
  } else if (x < -0.25) {
    x = -0.5 - x;
  }
  const double r = x * TWO_PI;
  const double r2 = r * r;
  // Taylor series to r^17; on |r| <= pi/2 the first term left out is below 1e-10.
  double sum = 1.0;
  for (int k = 17; k >= 3; k -= 2) sum = 1.0 - r2 / (k * (k - 1)) * sum;
  return r * sum;
}

double NoiseSource::Next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<double>(state) / 2147483648.0 - 1.0;
}

double DecayPerSample(double seconds, double sampleRate) {
  return 1.0 - 1.0 / (seconds * sampleRate);
}

void AddHarmonics(std::vector<double>& wave, uint32_t cycleLength, uint32_t cycles,
                  const std::vector<double>& amplitudes) {
  for (size_t n = 0; n < wave.size(); ++n) {
    double sum = 0.0;
    for (size_t h = 1; h <= amplitudes.size(); ++h) {
      // Whole-number phase steps keep every harmonic exactly periodic over the cycle length.
      const uint64_t step = (static_cast<uint64_t>(h) * cycles * n) % cycleLength;
      sum += amplitudes[h - 1] * SineTurns(static_cast<double>(step) / cycleLength);
    }
    wave[n] += sum;
  }
}

std::vector<int16_t> ToSamples(const std::vector<double>& wave, double peak) {
  double largest = 0.0;
  for (double value : wave) largest = std::fmax(largest, std::fabs(value));
  const double scale = largest > 0.0 ? peak * 32767.0 / largest : 0.0;
  std::vector<int16_t> samples(wave.size());
  for (size_t i = 0; i < wave.size(); ++i) samples[i] = static_cast<int16_t>(std::lround(wave[i] * scale));
  return samples;
}
