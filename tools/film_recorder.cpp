#include "tools/film_recorder.h"

#include "driver/frame_pacer.h"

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

FilmRecorder::FilmRecorder(OfflineShow& show, FrameWriter* writer, ProgressBar& progress, uint32_t sampleRate)
    : show_(show),
      writer_(writer),
      progress_(progress),
      sampleRate_(sampleRate),
      frameCount_(FilmFrameCount(show.options.from, show.options.to, show.options.framesPerSecond)),
      held_(size_t(show.options.width) * show.options.height, 0),
      sound_(2 * FilmSoundFrames(frameCount_, show.options.framesPerSecond, sampleRate), 0) {}

uint32_t FilmRecorder::FrameTime(uint64_t k) const {
  return GridFrameTime(show_.options.from, show_.options.framesPerSecond, k);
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
  // The music's first sample sounds at show time 0; what lies before the range is mixed and dropped.
  std::vector<int16_t> before(2 * (uint64_t(show_.options.from) * sampleRate_ / 1000));
  show_.music.Render(before.data(), before.size() / 2);
  show_.music.Render(sound_.data(), sound_.size() / 2);
}

bool FilmRecorder::FramePresented(const ShowFrame& frame) {
  if (!WriteUntil(frame.showTime)) return false;
  if (!show_.ReadFrame(held_.data())) {
    error_ = "the frame cannot be read back from the display";
    return false;
  }
  // A frame on the grid is written now; one between grid times is what the next grid time shows.
  return WriteUntil(uint64_t(frame.showTime) + 1);
}

bool FilmRecorder::Finish() {
  return WriteUntil(UINT64_MAX);
}
