#pragma once
// The previewer's overlays: a software pass over a finished frame of either rasterizer, drawn from the
// copy of its queue (tools/view/frame_queue.h). The overdraw heat map and the sort-key ramp replace the
// picture; the near-plane highlight and the wireframe are drawn over whatever lies below.

#include <cstdint>
#include <vector>

#include "tools/view/frame_queue.h"

enum OverlayBit : uint32_t {
  OVERLAY_WIREFRAME = 1,
  OVERLAY_OVERDRAW = 2,
  OVERLAY_NEAR_CUT = 4,
  OVERLAY_SORT_KEYS = 8,
  OVERLAY_POOLS = 16,  // drawn by the head-up display, not here
};

struct FrameImage {
  uint32_t* pixels;  // 0x00RRGGBB
  int32_t width, height, pitch;
};

constexpr uint32_t WIRE_MESH_COLOUR = 0x00FF40;
constexpr uint32_t WIRE_OTHER_COLOUR = 0xFFD000;  // flares, sparks, sprites, backdrop
constexpr uint32_t NEAR_CUT_COLOUR = 0xFF00FF;
// The heat map's colours for 0, 1, 2, ... writes of a pixel; the last one stands for that many or more.
inline constexpr uint32_t OVERDRAW_COLOURS[] = {0x000000, 0x102080, 0x1060E0, 0x10C0C0, 0x20C020,
                                                0xE0E020, 0xF08010, 0xF01010, 0xFFFFFF};
constexpr int OVERDRAW_LEVELS = sizeof OVERDRAW_COLOURS / sizeof OVERDRAW_COLOURS[0];

// How many of the queued polygons cover each pixel of a `width` x `height` frame (rows `width` apart),
// each polygon filled by the pixel-centre rule.
void CountOverdraw(const FrameQueue& queue, int32_t width, int32_t height, std::vector<uint16_t>& counts);

// Draws `overlays` (OverlayBit) over `image`.
void DrawOverlays(const FrameQueue& queue, uint32_t overlays, const FrameImage& image);
// A copy of `frame` in `store`, its rows packed, with `overlays` drawn over it; the frame stays as it is.
FrameImage OverlaidCopy(const FrameImage& frame, const FrameQueue& queue, uint32_t overlays,
                        std::vector<uint32_t>& store);
