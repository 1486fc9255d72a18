#include "content/scene_text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "content/scene.h"

namespace {
// The running frame offset of FrameOffset lines: it is never reset, so a dissolve track read in a
// later scene still gets the offset of the last line read anywhere before it.
float runningFrameOffset = 0.0f;

// The indentation and line-end widths of a motion block.
constexpr size_t LINE_END_AND_INDENT = 4;  // CR, LF and two spaces
constexpr size_t LINE_END = 2;
constexpr size_t INDENT = 2;
constexpr size_t END_BEHAVIOR_VALUE = 12;  // "EndBehavior" and its space
constexpr size_t FRAME_OFFSET_VALUE = 12;  // "FrameOffset" and its space
// Fewest characters one key of a block takes (indentation, line ends), which bounds how many keys a
// text of a given size can hold.
constexpr size_t MIN_KEY_CHARACTERS = 4;
}  // namespace

int64_t TruncateNumber(long double value) {
  constexpr long double LIMIT = 4611686018427387904.0L;  // 2^62
  if (!(value == value)) return 0;
  if (value >= LIMIT) return static_cast<int64_t>(LIMIT);
  if (value <= -LIMIT) return -static_cast<int64_t>(LIMIT);
  return static_cast<int64_t>(value);
}

const char* SceneText::Find(const char* at, const char* text) const {
  if (at >= end) return end;
  const std::string_view rest(at, static_cast<size_t>(end - at));
  const size_t found = rest.find(text);
  return found == std::string_view::npos ? end : at + found;
}

void SceneText::CopyRestOfLine(const char* at, char* out) const {
  const char* stop = LineEnd(at);
  size_t length = at < stop ? static_cast<size_t>(stop - at) : 0;
  length = std::min<size_t>(length, MAX_NAME_LENGTH);
  std::memcpy(out, at, length);
  out[length] = '\0';
}

void ReadMotionBlock(SceneText& text, MotionEnvelope& track) {
  Scene& scene = text.scene;
  const char* at = text.Advance(text.LineEnd(text.cursor), LINE_END_AND_INDENT);
  const int64_t channels = std::max<int64_t>(text.Integer(at), 0);
  at = text.Advance(text.LineEnd(at), LINE_END_AND_INDENT);
  int64_t keyCount = std::max<int64_t>(static_cast<uint16_t>(text.Integer(at)), 0);
  at = text.Advance(text.LineEnd(at), LINE_END);
  keyCount = std::min<int64_t>(keyCount, (text.end - at) / MIN_KEY_CHARACTERS + 1);

  track.Release();
  track.keys = keyCount > 0 ? new EnvelopeKey[keyCount] : nullptr;
  track.channelCount = static_cast<uint8_t>(std::min<int64_t>(channels, MOTION_CHANNELS));
  uint32_t read = 0;
  for (; read < keyCount && at < text.end; ++read) {
    EnvelopeKey& key = track.keys[read];
    at = text.Advance(at, INDENT);
    for (int64_t c = 0; c < channels && at < text.end; ++c) {
      if (c < MOTION_CHANNELS) {
        double value = text.Number(at);
        if (channels == MOTION_CHANNELS && c < 3) value *= scene.worldScale;
        key.values[c] = value;
      }
      at = text.NextValue(at);
    }
    while (at < text.end && *at == ' ') ++at;
    key.frame = static_cast<int16_t>(text.Integer(at));
    track.lastKeyFrame = static_cast<float>(key.frame);
    at = text.NextValue(at);
    key.linear = static_cast<int32_t>(text.Integer(at));
    at = text.NextValue(at);
    key.tension = text.Number(at);
    at = text.NextValue(at);
    key.continuity = text.Number(at);
    at = text.NextValue(at);
    key.bias = text.Number(at);
    at = text.Advance(text.LineEnd(at), LINE_END);
  }
  track.keyCount = read;

  if (text.StartsWith(at, "FrameOffset")) {
    runningFrameOffset =
        static_cast<float>(static_cast<uint8_t>(text.Integer(text.Advance(at, FRAME_OFFSET_VALUE))));
    at = text.NextLine(at);
  }
  track.endBehaviour = static_cast<uint8_t>(text.Integer(text.Advance(at, END_BEHAVIOR_VALUE)));
  text.cursor = at;
  scene.keyTotal += read;
}

float RunningFrameOffset() {
  return runningFrameOffset;
}
