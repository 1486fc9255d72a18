#include "tools/film_recorder.h"

#include <algorithm>

#include "driver/frame_pacer.h"
#include "tools/supersample.h"

uint64_t FilmFrameCount(uint32_t from, uint32_t to, uint32_t framesPerSecond) {
  if (to <= from) return 0;
  // The first k whose time reaches `to`, found from its estimate.
  uint64_t k = static_cast<uint64_t>(to - from) * framesPerSecond / 1000;
  while (k > 0 && GridFrameTime(from, framesPerSecond, k - 1) >= to) --k;
  while (GridFrameTime(from, framesPerSecond, k) < to) ++k;
  return k;
}

uint64_t FilmSoundFrames(uint64_t frames, uint32_t framesPerSecond, uint32_t sampleRate) {
  return frames * sampleRate / framesPerSecond;
}

FilmSpan FilmFrames(const OfflineShowOptions& options) {
  return {FilmFrameCount(options.gridFrom, options.from, options.framesPerSecond),
          FilmFrameCount(options.gridFrom, options.to, options.framesPerSecond)};
}

FilmRecorder::FilmRecorder(OfflineShow& show, FrameWriter* writer, ProgressBar& progress, uint32_t sampleRate,
                           int32_t supersample)
    : show_(show),
      writer_(writer),
      progress_(progress),
      sampleRate_(sampleRate),
      supersample_(supersample),
      firstFrame_(FilmFrames(show.options).first),
      frameCount_(FilmFrames(show.options).end - firstFrame_),
      held_(size_t(show.options.width / supersample) * (show.options.height / supersample), 0),
      rendered_(supersample > 1 ? size_t(show.options.width) * show.options.height : 0),
      sound_(2 * (FilmSoundFrames(firstFrame_ + frameCount_, show.options.framesPerSecond, sampleRate) -
                  FilmSoundFrames(firstFrame_, show.options.framesPerSecond, sampleRate)),
             0) {}

uint32_t FilmRecorder::FrameTime(uint64_t k) const {
  return GridFrameTime(show_.options.gridFrom, show_.options.framesPerSecond, firstFrame_ + k);
}

bool FilmRecorder::WriteUntil(uint64_t showTime) {
  while (error_.empty() && written_ < frameCount_ && FrameTime(written_) < showTime) {
    if (writer_ && !writer_->Write(held_.data())) error_ = writer_->error();
    progress_.Update(++written_);
  }
  return error_.empty();
}

void FilmRecorder::SegmentStarting(int32_t, const Scene&) {
  started_ = true;
  // The music starts before the first segment and plays to the shut-down. Music at another frequency
  // than the film's would not keep time with it: that stays silence.
  if (sampleRate_ && !musicPlayed_ && show_.music.playing() && show_.music.frequency() == sampleRate_)
    TakeSound();
}

void FilmRecorder::TakeSound() {
  musicPlayed_ = true;
  // The music's first sample sounds at show time 0; what lies before the range is mixed and dropped, a
  // second at a time.
  const OfflineShowOptions& options = show_.options;
  uint64_t before = uint64_t(options.gridFrom) * sampleRate_ / 1000 +
                    FilmSoundFrames(firstFrame_, options.framesPerSecond, sampleRate_);
  std::vector<int16_t> dropped(2 * size_t(sampleRate_));
  for (; before > 0; before -= std::min<uint64_t>(before, sampleRate_))
    show_.music.Render(dropped.data(), std::min<uint64_t>(before, sampleRate_));
  show_.music.Render(sound_.data(), sound_.size() / 2);
}

bool FilmRecorder::FramePresented(const ShowFrame& frame) {
  if (!WriteUntil(frame.showTime) || !HoldPicture()) return false;
  // A frame on the grid is written now; one between grid times is what the next grid time shows.
  return WriteUntil(uint64_t(frame.showTime) + 1);
}

void FilmRecorder::PictureBeforeRange(const ShowFrame&) {
  HoldPicture();
}

bool FilmRecorder::HoldPicture() {
  if (!show_.ReadFrame(supersample_ > 1 ? rendered_.data() : held_.data())) {
    error_ = "the frame cannot be read back from the display";
    return false;
  }
  if (supersample_ > 1)
    DownsampleInLinearLight(rendered_.data(), supersample_, show_.options.width / supersample_,
                            show_.options.height / supersample_, held_.data());
  return true;
}

bool FilmRecorder::Finish() {
  return WriteUntil(UINT64_MAX);
}
