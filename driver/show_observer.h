#pragma once
// What the show tells whoever watches it run: the offline tools pace their virtual clock and write
// frames from FramePresented, the tests follow groups, segments and frames. Every call comes from the
// show's own thread, at the point its name gives.

#include <cstdint>

struct Scene;
struct Renderer;
struct RasterTarget;

struct ShowFrame {
  int32_t segment;    // 1 to 11
  uint32_t showTime;  // milliseconds after the show's start, when the frame was presented
  const Scene& scene;
  const Renderer& renderer;
  const RasterTarget& target;
};

class ShowObserver {
 public:
  virtual ~ShowObserver() = default;
  virtual void GroupLoading(int32_t /*group*/) {}
  virtual void GroupLoaded(int32_t /*group*/) {}  // its buffers sized and its tracks attached
  virtual void GroupFreed(int32_t /*group*/) {}
  virtual void SegmentStarting(int32_t /*segment*/, const Scene& /*scene*/) {}  // clock reset, scene active
  // After every Present, before the window's messages. False stops the show as Escape does.
  virtual bool FramePresented(const ShowFrame& /*frame*/) { return true; }
};
