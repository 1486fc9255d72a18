#include "content/envelope.h"

#include <cmath>

namespace {
// The constants the number parser has always multiplied with: single-precision 10 and 0.1.
constexpr long double TEN = 10.0f;
constexpr long double TENTH = 0.1f;
// An exponent beyond this already drives any mantissa to 0 or infinity in extended precision, so
// longer multiplication loops could not change the result.
constexpr int64_t MAX_EXPONENT_STEPS = 10000;

// Where a number's digit run stops: a space, a CR, the character before a LF (CR LF text), or the
// characters that separate its parts.
struct CrLfText {
  static bool Stops(const char* at, const char* end) {
    return *at == ' ' || *at == '\r' || (at + 1 < end && at[1] == '\n');
  }
  static bool Done(const char* at, const char* end) { return at >= end || *at == ' ' || *at == '\r'; }
};
// LF-only text: a space or a LF ends a number.
struct LfText {
  static bool Stops(const char* at, const char*) { return *at == ' ' || *at == '\n'; }
  static bool Done(const char* at, const char* end) { return at >= end || *at == ' ' || *at == '\n'; }
};

template <typename Text>
long double Parse(const char* at, const char* end) {
  if (at == nullptr || at >= end) return 0.0L;
  long double sign = 1.0L;
  if (*at == '-') {
    sign = -1.0L;
    ++at;
  }
  long double mantissa = 0.0L;
  while (at < end && !Text::Stops(at, end) && *at != '.' && *at != 'e')
    mantissa = mantissa * TEN + (*at++ - 48);
  if (Text::Done(at, end)) return sign * mantissa;
  if (*at != 'e') {
    ++at;  // the decimal point
    long double weight = 1.0L;
    while (at < end && !Text::Stops(at, end) && *at != 'e') {
      weight *= TENTH;
      mantissa += (*at++ - 48) * weight;
    }
    if (Text::Done(at, end)) return sign * mantissa;
  }
  at += 1;  // the 'e'
  if (at >= end) return sign * mantissa;
  const bool negativeExponent = *at++ == '-';
  int64_t exponent = 0;
  while (at < end && !Text::Stops(at, end)) {
    exponent = exponent * 10 + (*at++ - 48);
    if (exponent > MAX_EXPONENT_STEPS) exponent = MAX_EXPONENT_STEPS;
    if (exponent < -MAX_EXPONENT_STEPS) exponent = -MAX_EXPONENT_STEPS;
  }
  const long double factor = negativeExponent ? TENTH : TEN;
  for (int64_t step = 0; step < exponent; ++step) mantissa *= factor;
  return sign * mantissa;
}

// The Kochanek-Bartels evaluation shared by scene tracks and Gizmo tracks.
template <typename Key>
void Evaluate(const Key* keys, uint32_t keyCount, int32_t lastKeyFrame, double time, uint32_t channels,
              double* out) {
  if (keyCount == 0 || keys == nullptr) {
    for (uint32_t c = 0; c < channels; ++c) out[c] = 0.0;
    return;
  }
  // Before the first key (a track that does not start at frame 0) and on one-key tracks the first
  // key's values hold.
  if (keyCount == 1 || time < keys[0].frame) {
    for (uint32_t c = 0; c < channels; ++c) out[c] = keys[0].values[c];
    return;
  }
  uint32_t k = 0;
  while (k + 2 < keyCount && time > keys[k + 1].frame) ++k;
  const Key& key0 = keys[k];
  const Key& key1 = keys[k + 1];
  const double span = static_cast<double>(key1.frame) - key0.frame;
  // Keys one frame apart make a hard cut; keys out of order (span 0 or less) are taken the same way
  // rather than divided by.
  if (key0.frame == key1.frame - 1 || span <= 0.0) {
    for (uint32_t c = 0; c < channels; ++c) out[c] = key1.values[c];
    return;
  }
  const double s = (time - key0.frame) / span;
  if (key1.linear) {
    for (uint32_t c = 0; c < channels; ++c) out[c] = key0.values[c] + (key1.values[c] - key0.values[c]) * s;
    return;
  }
  const double s2 = s * s, s3 = s2 * s;
  const double h2 = 3.0 * s2 - 2.0 * s3, h1 = 1.0 - h2, h3 = s3 - 2.0 * s2 + s, h4 = s3 - s2;
  const double a0 = (1.0 + key0.bias) * (1.0 + key0.continuity) * (1.0 - key0.tension);
  const double b0 = (1.0 - key0.bias) * (1.0 - key0.continuity) * (1.0 - key0.tension);
  const double a1 = (1.0 + key1.bias) * (1.0 - key1.continuity) * (1.0 - key1.tension);
  const double b1 = (1.0 - key1.bias) * (1.0 + key1.continuity) * (1.0 - key1.tension);
  // The first key is the one at frame 0; index 0 counts too, so a track that starts later never looks
  // before its first key. Likewise the last key is the one at lastKeyFrame or the final one.
  const bool firstKey = k == 0 || key0.frame == 0;
  const bool lastKey = k + 2 == keyCount || key1.frame == lastKeyFrame;
  const Key* previous = firstKey ? nullptr : &keys[k - 1];
  const Key* following = lastKey ? nullptr : &keys[k + 2];
  const double previousSpan = previous ? static_cast<double>(key1.frame) - previous->frame : 0.0;
  const double followingSpan = following ? static_cast<double>(following->frame) - key0.frame : 0.0;
  for (uint32_t c = 0; c < channels; ++c) {
    const double y0 = key0.values[c], y1 = key1.values[c], d = y1 - y0;
    const double t0 = previous && previousSpan != 0.0
                          ? span / previousSpan * (a0 * (y0 - previous->values[c]) + b0 * d)
                          : 0.5 * (a0 + b0) * d;
    const double t1 = following && followingSpan != 0.0
                          ? span / followingSpan * (a1 * d + b1 * (following->values[c] - y1))
                          : 0.5 * (a1 + b1) * d;
    out[c] = h1 * y0 + h2 * y1 + h3 * t0 + h4 * t1;
  }
}
}  // namespace

long double ParseNumber(const char* text, const char* end) {
  return Parse<CrLfText>(text, end);
}

long double ParseNumberLf(const char* text, const char* end) {
  return Parse<LfText>(text, end);
}

double ApplyEndBehaviour(const MotionEnvelope& track, double time) {
  const double last = track.lastKeyFrame;
  if (track.endBehaviour == END_REPEAT) {
    if (!(last > 0.0)) return 0.0;  // nothing to repeat
    return last * (time / last - std::floor(time / last));
  }
  return time > last ? last : time;
}

void EvaluateEnvelope(const EnvelopeKey* keys, uint32_t keyCount, int32_t lastKeyFrame, double time,
                      uint32_t channels, double* out) {
  Evaluate(keys, keyCount, lastKeyFrame, time, channels, out);
}

void EvaluateGizmoEnvelope(const GizmoKey* keys, uint32_t keyCount, int32_t lastKeyFrame, double time,
                           uint32_t channels, double* out) {
  Evaluate(keys, keyCount, lastKeyFrame, time, channels, out);
}
