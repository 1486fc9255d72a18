#pragma once
// Keyframe tracks as LightWave stores them: a channel count, keys with their frame, per-key linear
// flag and tension, continuity and bias, and an end behaviour. Motions have nine channels (position,
// heading / pitch / bank in degrees, scale); every other animated value has one.

#include <array>
#include <optional>
#include <vector>

namespace formats {

enum EndBehaviour { END_RESET = 0, END_STOP = 1, END_REPEAT = 2 };

struct EnvelopeKey {
  int frame = 0;
  std::array<double, 9> values{};
  int linear = 0;
  double tension = 0, continuity = 0, bias = 0;
};

struct Envelope {
  int channels = 1;
  std::vector<EnvelopeKey> keys;
  EndBehaviour endBehaviour = END_STOP;
  std::optional<int> frameOffset = std::nullopt;  // written only for dissolve envelopes
};

// One pose of a nine-channel motion.
struct Pose {
  double x = 0, y = 0, z = 0;
  double heading = 0, pitch = 0, bank = 0;
  double scaleX = 1, scaleY = 1, scaleZ = 1;
};

struct PoseKey {
  int frame;
  Pose pose;
  int linear = 0;
  double tension = 0;
};

Envelope Motion(const std::vector<PoseKey>& keys, EndBehaviour end = END_STOP);
inline Envelope Still(Pose pose) {
  return Motion({{0, pose}});
}

struct ValueKey {
  int frame;
  double value;
  int linear = 0;
};
Envelope Track(const std::vector<ValueKey>& keys, EndBehaviour end = END_STOP);

// A value that is either a plain number or driven by a one-channel envelope.
struct Animated {
  double value = 0;
  std::optional<Envelope> envelope;

  Animated() = default;
  Animated(double v) : value(v) {}                  // NOLINT: plain numbers read naturally as animated values
  Animated(Envelope e) : envelope(std::move(e)) {}  // NOLINT
};

}  // namespace formats
