#pragma once
// Keyframe tracks: every animated value of a scene (an entity's 9-channel motion, a light's intensity,
// the fog distances, the zoom, a dissolve, a morph amount, a bone's motion, the weights of a Morph Gizmo
// project) is a MotionEnvelope. Between two keys the curve is a cubic Hermite segment whose tangents
// come from tension, continuity and bias (Kochanek-Bartels); a key may end a straight segment instead.
//
// Decisions this code makes where the track itself says nothing:
// - an end behaviour other than 0 (reset), 1 (stop) or 2 (repeat) acts as stop;
// - a track whose first key is not at frame 0 holds the first key's values before that key, and its
//   first segment starts with the flat tangent of a first key;
// - a repeat track whose last key is at frame 0 (or earlier) stays at time 0;
// - a track with no keys evaluates to 0 on every channel.

#include <cstdint>

constexpr uint32_t MOTION_CHANNELS = 9;  // position x y z, heading pitch bank, scale x y z
constexpr uint32_t GIZMO_CHANNELS = 32;  // one weight per Morph Gizmo target

enum EndBehaviour : uint8_t { END_RESET = 0, END_STOP = 1, END_REPEAT = 2 };

struct EnvelopeKey {
  double values[MOTION_CHANNELS] = {};  // the first channel-count entries are filled
  double tension = 0.0, continuity = 0.0, bias = 0.0;
  int32_t linear = 0;  // non-zero: the segment that ends at this key is a straight line
  int32_t frame = 0;
};

struct GizmoKey {
  double values[GIZMO_CHANNELS] = {};
  double tension = 0.0, continuity = 0.0, bias = 0.0;
  int32_t linear = 0;
  int32_t frame = 0;
};

struct MotionEnvelope {
  EnvelopeKey* keys = nullptr;  // owned (new[])
  uint32_t keyCount = 0;
  uint8_t channelCount = 0;  // channels filled in each key
  uint8_t endBehaviour = END_RESET;
  float lastKeyFrame = 0.0f;  // frame of the last key read
  float frameOffset = 0.0f;   // dissolve tracks only: the FrameOffset in force when the block was read

  void Release() {
    delete[] keys;
    keys = nullptr;
    keyCount = 0;
  }
};

// A value that the scene either gives as a number or animates with a 1-channel track. While `animated`
// is set the frame update takes the value from the track; otherwise `value` keeps what was loaded.
struct AnimatedFloat {
  float value = 0.0f;
  uint8_t animated = 0;
  MotionEnvelope envelope;
};

// Number syntax of the scene text: an optional '-', integer digits, an optional '.' and fraction
// digits, an optional 'e' with a sign character and exponent digits. A number ends at a space, a CR, the
// character before a LF, or `end`. Characters other than digits are taken as digits of value code - 48,
// as the files have always been read. Neither function moves any cursor.
long double ParseNumber(const char* text, const char* end);
// The same for LF-only text (Morph Gizmo projects): a CR is an ordinary character there.
long double ParseNumberLf(const char* text, const char* end);

// The local time on the track for the show's frame time: clamped to the last key (reset, stop and any
// unknown behaviour) or wrapped around it (repeat).
double ApplyEndBehaviour(const MotionEnvelope& track, double time);

// Writes `channels` values of the track at `time` (already mapped by ApplyEndBehaviour) into `out`.
// lastKeyFrame is the track's lastKeyFrame truncated to an integer; it marks the last key.
void EvaluateEnvelope(const EnvelopeKey* keys, uint32_t keyCount, int32_t lastKeyFrame, double time,
                      uint32_t channels, double* out);
void EvaluateGizmoEnvelope(const GizmoKey* keys, uint32_t keyCount, int32_t lastKeyFrame, double time,
                           uint32_t channels, double* out);

inline void EvaluateEnvelope(const MotionEnvelope& track, double time, uint32_t channels, double* out) {
  EvaluateEnvelope(track.keys, track.keyCount, static_cast<int32_t>(track.lastKeyFrame), time, channels, out);
}
