#pragma once
// Turns an offline run of the show into a film: frame k of the film is what the screen shows at show time
// gridFrom + k * 1000 / N ms (driver/frame_pacer.h's grid), that is the frame presented last at or before
// then. Where the show presents nothing (the waits while a group loads) the picture stays. The sound is the
// show's music from the film's start, read once the music plays: frame k starts at sound sample
// k * rate / N. A run whose range starts later than gridFrom records that part of the film alone, the same
// frames and samples as a film from gridFrom has there.

#include <cstdint>
#include <string>
#include <vector>

#include "driver/offline_show.h"
#include "tools/progress_bar.h"
#include "tools/video_writers.h"

class FilmRecorder final : public ShowObserver {
 public:
  // The film of `show`'s range at its frame rate into `writer` (none: the frames are only counted); with
  // a `sampleRate` (the show's music frequency) the sound as well, none without. With a `supersample`
  // factor above 1 the show renders at that multiple of the film's size (tools/supersample.h).
  FilmRecorder(OfflineShow& show, FrameWriter* writer, ProgressBar& progress, uint32_t sampleRate,
               int32_t supersample = 1);

  void SegmentStarting(int32_t segment, const Scene& scene) override;
  bool FramePresented(const ShowFrame& frame) override;
  void PictureBeforeRange(const ShowFrame& frame) override;

  // Writes the frames after the last presented one (the range's end may lie in a wait); false when a
  // frame could not be read or written, with the reason in error().
  bool Finish();

  bool started() const { return started_; }  // the display started and the segments played
  uint64_t frameCount() const { return frameCount_; }
  // The film's sound: silence when the music never played (musicPlayed() tells).
  const std::vector<int16_t>& sound() const { return sound_; }
  bool musicPlayed() const { return musicPlayed_; }
  const std::string& error() const { return error_; }

 private:
  uint32_t FrameTime(uint64_t k) const;
  // Writes film frames of the held picture up to (without) the first one at or after `showTime`.
  bool WriteUntil(uint64_t showTime);
  void TakeSound();
  // The picture presented last into held_; false when it cannot be read.
  bool HoldPicture();

  OfflineShow& show_;
  FrameWriter* writer_;
  ProgressBar& progress_;
  uint32_t sampleRate_;
  int32_t supersample_;
  bool started_ = false, musicPlayed_ = false;
  uint64_t firstFrame_, frameCount_, written_ = 0;
  std::vector<uint32_t> held_, rendered_;  // at the film's size; at the render size when supersampled
  std::vector<int16_t> sound_;
  std::string error_;
};

// How many frames of a grid from `from` at `framesPerSecond` fall before `to`.
uint64_t FilmFrameCount(uint32_t from, uint32_t to, uint32_t framesPerSecond);
// The frames a run records, as numbers of its film's frames (from gridFrom): [first, end).
struct FilmSpan {
  uint64_t first, end;
};
FilmSpan FilmFrames(const OfflineShowOptions& options);
// The sound samples (per channel) of `frames` film frames.
uint64_t FilmSoundFrames(uint64_t frames, uint32_t framesPerSecond, uint32_t sampleRate);
