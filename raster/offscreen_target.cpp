/*
 * Keeps a frame in its own memory and lends out pointers to it, so an attached RasterTarget must
 * not be drawn into once this object is gone.
 */
#include "raster/offscreen_target.h"

#include <algorithm>

#include "engine/raster_target.h"
#include "raster/span_kernels.h"

// pitch_ is declared before pixels_, so the buffer is sized with the corrected pitch: width 100
// and pitch 0 give 100 pixels per row.
OffscreenTarget::OffscreenTarget(int32_t width, int32_t height, int32_t pitch)
    : width_(width),
      height_(height),
      pitch_(std::max(pitch, width)),
      pixels_(static_cast<size_t>(pitch_) * height),
      spanBuffer_(static_cast<size_t>(width)) {}

void OffscreenTarget::Attach(RasterTarget& target) {
  target.SetRenderSize(width_, height_, 32);
  target.pixels = pixels_.data();
  target.pitch = pitch_;
  target.spanBuffer = spanBuffer_.data();
}

void OffscreenTarget::BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) {
  if (clear) Kernels().fill(pixels_.data(), pixels_.size(), clearColour);
  target.pixels = pixels_.data();
  target.pitch = pitch_;
}
