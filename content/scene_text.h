#pragma once
// The read position in a scene text while it loads, shared by the scene, motion, Gizmo and bone
// readers. The text is the loaded file's bytes with no terminator: every step stops at `end`.
//
// Layout of the text: one keyword at the start of a line, a space, values separated by single spaces,
// lines ending in CR LF. Keywords are case-sensitive prefixes of the line.

#include <cstdint>
#include <cstring>

#include "content/envelope.h"

struct Scene;

int64_t TruncateNumber(long double value);

struct SceneText {
  Scene& scene;
  const char* begin;
  const char* end;
  const char* cursor;

  SceneText(Scene& owner, const char* text, uint32_t size)
      : scene(owner), begin(text), end(text + size), cursor(text) {}

  bool AtEnd() const { return cursor >= end; }
  // Whether the text at `at` begins with `prefix`.
  bool StartsWith(const char* at, const char* prefix) const {
    size_t length = std::strlen(prefix);
    return at <= end && static_cast<size_t>(end - at) >= length && std::memcmp(at, prefix, length) == 0;
  }
  bool LineStartsWith(const char* keyword) const { return StartsWith(cursor, keyword); }
  // Moves `count` characters on, stopping at the end.
  const char* Advance(const char* at, size_t count) const {
    return static_cast<size_t>(end - at) > count ? at + count : end;
  }
  // The first CR at or after `at`, or the end.
  const char* LineEnd(const char* at) const {
    const void* cr = at < end ? std::memchr(at, '\r', end - at) : nullptr;
    return cr ? static_cast<const char*>(cr) : end;
  }
  // To the CR ending the line at `at`, then over it and its LF.
  const char* NextLine(const char* at) const { return Advance(LineEnd(at), 2); }
  void SkipLine() { cursor = NextLine(cursor); }
  // Just past the next space at or after `at` (the start of the next value), or the end.
  const char* NextValue(const char* at) const {
    const void* space = at < end ? std::memchr(at, ' ', end - at) : nullptr;
    return space ? static_cast<const char*>(space) + 1 : end;
  }
  // The first occurrence of `text` at or after `at`, or the end.
  const char* Find(const char* at, const char* text) const;
  // The value of the keyword line at the cursor: one character after the keyword.
  const char* Value(const char* keyword) const { return Advance(cursor, std::strlen(keyword) + 1); }

  double Number(const char* at) const { return static_cast<double>(ParseNumber(at, end)); }
  // A number truncated toward zero (callers keep the low bits of the width they store); values beyond
  // the range of 64-bit integers saturate, NaN reads as 0.
  int64_t Integer(const char* at) const { return TruncateNumber(ParseNumber(at, end)); }
  // Copies the rest of the line from `at` (up to its CR or the end) into `out`, cut to 255 characters.
  void CopyRestOfLine(const char* at, char* out) const;
};

// Reads the motion block whose keyword line is at the cursor into `track` (keys, keyCount,
// channelCount, lastKeyFrame, endBehaviour) and adds its keys to the scene's keyTotal; nine-channel
// blocks have their positions multiplied by the scene's worldScale. Leaves the cursor at the start of
// the block's EndBehavior line. A FrameOffset line in the block becomes the running frame offset.
void ReadMotionBlock(SceneText& text, MotionEnvelope& track);

// The frame offset of the most recent FrameOffset line read, in this scene or an earlier one (low 8
// bits of the value); a dissolve track keeps it.
float RunningFrameOffset();
