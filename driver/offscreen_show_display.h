#pragma once
// An offscreen frame as the show's display, for the offline tools and the tests: it always starts,
// frames are drawn into memory (raster/offscreen_target.h) and read from there after each presentation.

#include "driver/show_display.h"
#include "engine/raster_target.h"
#include "raster/offscreen_target.h"

class OffscreenShowDisplay final : public ShowDisplay {
 public:
  OffscreenShowDisplay(int32_t width, int32_t height) : frame_(width, height) {}

  bool Create(const Guid*) override { return true; }
  bool Setup(bool, RasterTarget& target) override {
    frame_.Attach(target);
    return true;
  }
  void Release(RasterTarget& target) override { target.spanBuffer = target.pixels = nullptr; }
  void Destroy() override {}
  WindowRect* SourceRect() override { return nullptr; }
  WindowRect* DestRect() override { return nullptr; }
  void ReportStartFailure() override {}  // it always starts

  void BeginFrame(bool clear, uint32_t clearColour, RasterTarget& target) override {
    frame_.BeginFrame(clear, clearColour, target);
  }
  void Present() override { frame_.Present(); }

  OffscreenTarget& frame() { return frame_; }

 private:
  OffscreenTarget frame_;
};
