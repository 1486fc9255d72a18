#include "show/music/show_instruments.h"

#include "show/music/synth.h"

using formats::XmInstrument;

namespace {
// Samples are made at four times the XM base rate of 8363 Hz, two octaves above it: played at C-4 with a
// relative note of +24 they sound at the rate they were made. A waveform period of 128 samples is then
// middle C but for a couple of cents, which the fine tune puts right.
constexpr double SAMPLE_RATE = 8363.0 * 4;
constexpr int8_t RELATIVE_NOTE = 24;
constexpr int8_t FINETUNE = 2;
constexpr uint32_t PERIOD = 128;

// Harmonic levels of a sawtooth dulled above harmonic `brightness`.
std::vector<double> SoftSaw(int harmonics, double brightness) {
  std::vector<double> levels(harmonics);
  for (int h = 1; h <= harmonics; ++h) levels[h - 1] = 1.0 / h / (1.0 + (h / brightness) * (h / brightness));
  return levels;
}

XmInstrument Tuned(const char* name, std::vector<int16_t> sample) {
  XmInstrument instrument;
  instrument.name = name;
  instrument.sample = std::move(sample);
  instrument.relativeNote = RELATIVE_NOTE;
  instrument.finetune = FINETUNE;
  return instrument;
}

size_t Frames(double seconds) {
  return static_cast<size_t>(seconds * SAMPLE_RATE);
}

// A soft clip that keeps small values as they are and rounds the peaks: drums gain weight without a
// harsh edge.
double Saturate(double x) {
  const double c = x < -1.5 ? -1.5 : x > 1.5 ? 1.5 : x;
  return c - c * c * c * 4.0 / 27.0;
}

// A sine swept down from about 190 Hz to its 48 Hz body within a few tens of milliseconds, held for a
// quarter second, driven into the soft clip; a short tick of filtered noise marks the beater.
XmInstrument Kick() {
  std::vector<double> wave(Frames(0.5));
  const double sweep = DecayPerSample(0.028, SAMPLE_RATE);
  const double slowSweep = DecayPerSample(0.12, SAMPLE_RATE);
  const double fade = DecayPerSample(0.22, SAMPLE_RATE);
  const double tick = DecayPerSample(0.004, SAMPLE_RATE);
  NoiseSource noise;
  OnePole soft{0.3};
  double phase = 0.0, sweepLevel = 1.0, slowLevel = 1.0, level = 1.0, tickLevel = 0.25;
  for (double& value : wave) {
    phase += (48.0 + 110.0 * sweepLevel + 30.0 * slowLevel) / SAMPLE_RATE;
    value = Saturate(1.4 * level * SineTurns(phase)) + tickLevel * soft.LowPass(noise.Next());
    sweepLevel *= sweep;
    slowLevel *= slowSweep;
    level *= fade;
    tickLevel *= tick;
  }
  return Tuned("kick", ToSamples(wave, 0.9));
}

// A drum head: two of its modes (the second 1.59 times the first), their pitch falling a little as the
// stroke dies, under a band of noise for the snares.
XmInstrument Snare() {
  std::vector<double> wave(Frames(0.35));
  const double toneFade = DecayPerSample(0.12, SAMPLE_RATE);
  const double bend = DecayPerSample(0.02, SAMPLE_RATE);
  const double noiseFade = DecayPerSample(0.07, SAMPLE_RATE);
  NoiseSource noise;
  OnePole body{0.45}, air{0.04};
  double low = 0.0, high = 0.0, toneLevel = 1.0, bendLevel = 1.0, noiseLevel = 0.5;
  for (double& value : wave) {
    const double hz = 180.0 * (1.0 + 0.25 * bendLevel);
    low += hz / SAMPLE_RATE;
    high += 1.59 * hz / SAMPLE_RATE;
    const double tone = toneLevel * (SineTurns(low) + 0.5 * SineTurns(high));
    value = Saturate(tone) + noiseLevel * air.HighPass(body.LowPass(noise.Next()));
    toneLevel *= toneFade;
    bendLevel *= bend;
    noiseLevel *= noiseFade;
  }
  return Tuned("snare", ToSamples(wave, 0.85));
}

// A tom: one mode with a deeper bend and a longer ring; at C-4 it sounds the C below middle C, and fills
// play it at several notes.
XmInstrument Tom() {
  std::vector<double> wave(Frames(0.6));
  const double fade = DecayPerSample(0.16, SAMPLE_RATE);
  const double bend = DecayPerSample(0.05, SAMPLE_RATE);
  double phase = 0.0, level = 1.0, bendLevel = 1.0;
  for (double& value : wave) {
    phase += 130.8 * (1.0 + 0.35 * bendLevel) / SAMPLE_RATE;
    value = Saturate(1.2 * level * SineTurns(phase));
    level *= fade;
    bendLevel *= bend;
  }
  return Tuned("tom", ToSamples(wave, 0.85));
}

// High-passed noise, fading in `seconds`: hi-hats and the crash cymbal.
XmInstrument Metal(const char* name, double seconds, double length, double highPass) {
  std::vector<double> wave(Frames(length));
  const double fade = DecayPerSample(seconds, SAMPLE_RATE);
  NoiseSource noise;
  OnePole filter{highPass};
  double level = 1.0;
  for (double& value : wave) {
    value = level * filter.HighPass(noise.Next());
    level *= fade;
  }
  return Tuned(name, ToSamples(wave, 0.7));
}

// A bright attack that settles within 16 periods into one looped period of a round tone.
XmInstrument Bass() {
  constexpr uint32_t ATTACK_PERIODS = 16;
  constexpr int HARMONICS = 20;
  std::vector<double> wave(PERIOD * (ATTACK_PERIODS + 1), 0.0);
  const std::vector<double> settled = SoftSaw(HARMONICS, 3.0);
  const std::vector<double> bright = SoftSaw(HARMONICS, 10.0);
  std::vector<double> attack(HARMONICS);
  for (uint32_t period = 0; period <= ATTACK_PERIODS; ++period) {
    const double progress = static_cast<double>(period) / ATTACK_PERIODS;
    for (int h = 0; h < HARMONICS; ++h) attack[h] = bright[h] + (settled[h] - bright[h]) * progress;
    attack[0] += 0.6;  // a sine under the saw carries the low end
    std::vector<double> cycle(PERIOD, 0.0);
    AddHarmonics(cycle, PERIOD, 1, attack);
    for (uint32_t n = 0; n < PERIOD; ++n) wave[period * PERIOD + n] = cycle[n];
  }
  XmInstrument bass = Tuned("bass", ToSamples(wave, 0.8));
  bass.loopStart = PERIOD * ATTACK_PERIODS;
  bass.loopLength = PERIOD;
  bass.volumeEnvelope = {{0, 64}, {8, 54}, {24, 44}, {32, 0}};
  bass.sustainPoint = 2;
  return bass;
}

// Detuned oscillators whose whole cycle counts fit one loop, so the chorus beats without a seam.
std::vector<double> Chorus(uint32_t loopLength, const std::vector<uint32_t>& cycleCounts,
                           const std::vector<double>& harmonics) {
  std::vector<double> wave(loopLength, 0.0);
  for (uint32_t cycles : cycleCounts) AddHarmonics(wave, loopLength, cycles, harmonics);
  return wave;
}

constexpr uint32_t CHORUS_LOOP = PERIOD * 128;  // 128 periods: oscillators one cycle apart beat gently

XmInstrument Pad() {
  XmInstrument pad = Tuned("pad", ToSamples(Chorus(CHORUS_LOOP, {128, 127, 129}, SoftSaw(24, 6.0)), 0.75));
  pad.loopLength = CHORUS_LOOP;
  pad.volumeEnvelope = {{0, 0}, {20, 64}, {116, 0}};
  pad.sustainPoint = 1;
  return pad;
}

XmInstrument Lead() {
  std::vector<double> squareish = SoftSaw(16, 7.0);
  for (size_t h = 1; h < squareish.size(); h += 2) squareish[h] *= 0.35;  // quieter even harmonics: hollow
  XmInstrument lead = Tuned("lead", ToSamples(Chorus(CHORUS_LOOP, {128, 129}, squareish), 0.75));
  lead.loopLength = CHORUS_LOOP;
  lead.volumeEnvelope = {{0, 0}, {2, 64}, {14, 46}, {44, 0}};
  lead.sustainPoint = 2;
  lead.vibratoType = 0;  // sine
  lead.vibratoSweep = 48;
  lead.vibratoDepth = 3;
  lead.vibratoRate = 10;
  return lead;
}

// Harmonics that die away the faster the higher they are, like a struck bar.
XmInstrument Pluck() {
  std::vector<double> wave(Frames(0.5));
  const double levels[] = {1.0, 0.5, 0.3, 0.22, 0.0, 0.14};
  double fades[6], current[6];
  for (int h = 0; h < 6; ++h) {
    fades[h] = DecayPerSample(0.22 / (1.0 + 0.8 * h), SAMPLE_RATE);
    current[h] = levels[h];
  }
  for (size_t n = 0; n < wave.size(); ++n) {
    double sum = 0.0;
    for (int h = 0; h < 6; ++h) {
      sum += current[h] * SineTurns(static_cast<double>(((h + 1) * n) % PERIOD) / PERIOD);
      current[h] *= fades[h];
    }
    wave[n] = sum;
  }
  return Tuned("pluck", ToSamples(wave, 0.8));
}
}  // namespace

std::vector<XmInstrument> ShowInstruments() {
  return {Kick(),
          Snare(),
          Metal("closed hat", 0.022, 0.12, 0.55),
          Metal("open hat", 0.16, 0.5, 0.55),
          Bass(),
          Pad(),
          Lead(),
          Pluck(),
          Metal("crash", 0.45, 1.8, 0.25),
          Tom()};
}
