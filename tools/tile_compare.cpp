/*
 * Compares a software and a hardware frame by the mean colours of their tiles, and pictures the
 * tiles a caller picks. CompareTiles appends one result with its verdict for each tile, CropTile
 * cuts the surroundings of such a tile out of both frames, and WriteContactImage lays the crops
 * out in one PNG. Tile positions count in units of TileLimits::size, so CropTile needs the limits
 * the tile was measured with.
 */
#include "tools/tile_compare.h"

#include <algorithm>
#include <cmath>

#include "tools/png_writer.h"

namespace {
double Luma(double r, double g, double b) {
  return 0.299 * r + 0.587 * g + 0.114 * b;
}

struct Mean {
  double r = 0, g = 0, b = 0;
  uint32_t Packed() const {
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
  }
};

// Half-open on both axes. The rectangle must hold at least one pixel, or n is 0; CompareTiles sees
// to that by starting each tile inside the frame.
Mean TileMean(const uint32_t* frame, int32_t pitch, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Mean m;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      const uint32_t p = frame[size_t(y) * pitch + x];
      m.r += (p >> 16) & 0xFF, m.g += (p >> 8) & 0xFF, m.b += p & 0xFF;
    }
  const double n = double(x1 - x0) * (y1 - y0);
  m.r /= n, m.g /= n, m.b /= n;
  return m;
}
}  // namespace

void CompareTiles(const uint32_t* software, const uint32_t* hardware, int32_t width, int32_t height,
                  int32_t pitch, float frame, const TileLimits& limits, std::vector<TileResult>& out) {
  const int32_t size = limits.size;
  for (int32_t y0 = 0; y0 < height; y0 += size)
    for (int32_t x0 = 0; x0 < width; x0 += size) {
      const int32_t x1 = std::min(x0 + size, width), y1 = std::min(y0 + size, height);
      const Mean s = TileMean(software, pitch, x0, y0, x1, y1), h = TileMean(hardware, pitch, x0, y0, x1, y1);
      TileResult t;
      t.frame = frame;
      t.column = x0 / size, t.row = y0 / size;
      // Only the stored colours are rounded; luma and difference come from the unrounded means.
      t.software = s.Packed(), t.hardware = h.Packed();
      t.softwareLuma = Luma(s.r, s.g, s.b), t.hardwareLuma = Luma(h.r, h.g, h.b);
      t.difference = std::max({std::fabs(s.r - h.r), std::fabs(s.g - h.g), std::fabs(s.b - h.b)});
      const double darker = std::min(t.softwareLuma, t.hardwareLuma);
      const double lighter = std::max(t.softwareLuma, t.hardwareLuma);
      t.hole = darker <= limits.dark && lighter >= limits.lit;
      // Signed, hardware minus software, so a tile that is darker in one channel can't pass for a
      // highlight. With the default limits +45, +50, +48 passes (spread 5), while +45, +50, +60
      // fails (spread 15).
      const auto [least, most] = std::minmax({h.r - s.r, h.g - s.g, h.b - s.b});
      t.highlight = !t.hole && t.difference > limits.meanLimit && least > 0 &&
                    most - least <= limits.greySpread && most <= limits.highlightLimit;
      t.failed = t.hole || (t.difference > limits.meanLimit && !t.highlight);
      out.push_back(t);
    }
}

TileCrop CropTile(const uint32_t* software, const uint32_t* hardware, int32_t width, int32_t height,
                  int32_t pitch, const TileResult& tile, const TileLimits& limits, std::string label) {
  constexpr int32_t ZOOM = 2;
  const int32_t size = limits.size, context = 3 * size;  // the tile and one tile around it
  // Keeps the crop inside the frame, so an edge tile isn't centred: at width 640 and size 16,
  // column 39 would start at 608 but is moved to 592, and tx0 becomes 32 instead of 16.
  const int32_t left = std::clamp(tile.column * size - size, 0, std::max(width - context, 0));
  const int32_t top = std::clamp(tile.row * size - size, 0, std::max(height - context, 0));
  TileCrop crop;
  crop.label = std::move(label);
  crop.tile = tile;
  crop.width = 2 * context * ZOOM + ZOOM;  // a gap between both crops
  crop.height = context * ZOOM;
  crop.pixels.assign(size_t(crop.width) * crop.height, 0x404040);
  const int32_t tx0 = tile.column * size - left, ty0 = tile.row * size - top;
  for (int32_t side = 0; side < 2; ++side) {
    const uint32_t* frame = side ? hardware : software;
    const int32_t offset = side * (context * ZOOM + ZOOM);
    for (int32_t y = 0; y < crop.height; ++y)
      for (int32_t x = 0; x < context * ZOOM; ++x) {
        const int32_t fx = left + x / ZOOM, fy = top + y / ZOOM;
        uint32_t p = fx < width && fy < height ? frame[size_t(fy) * pitch + fx] : 0;
        // Position relative to the tile, in source pixels. The outline lies at -1 and at size,
        // just outside, so it covers none of the tile; at a frame edge that side falls outside the
        // crop.
        const int32_t cx = x / ZOOM - tx0, cy = y / ZOOM - ty0;
        const bool border = (cx == -1 || cx == size) && cy >= -1 && cy <= size;
        const bool borderRow = (cy == -1 || cy == size) && cx >= -1 && cx <= size;
        if (border || borderRow) p = 0xFF00FF;
        crop.pixels[size_t(y) * crop.width + offset + x] = p;
      }
  }
  return crop;
}

std::string WriteContactImage(const std::string& path, const std::vector<TileCrop>& crops, int32_t columns) {
  if (crops.empty()) return {};
  constexpr int32_t GAP = 6;
  // One cell size for the whole grid: each crop must be as large as the first, as crops made with
  // the same TileLimits::size are.
  const int32_t cellW = crops[0].width + GAP, cellH = crops[0].height + GAP;
  // Rounded up: 7 crops in 3 columns take 3 rows. columns must be at least 1.
  const int32_t rows = (static_cast<int32_t>(crops.size()) + columns - 1) / columns;
  const int32_t width = columns * cellW, height = rows * cellH;
  std::vector<uint32_t> image(size_t(width) * height, 0x202020);
  for (size_t i = 0; i < crops.size(); ++i) {
    const TileCrop& c = crops[i];
    const int32_t left = static_cast<int32_t>(i % columns) * cellW,
                  top = static_cast<int32_t>(i / columns) * cellH;
    for (int32_t y = 0; y < c.height; ++y)
      std::copy_n(c.pixels.data() + size_t(y) * c.width, c.width,
                  image.data() + size_t(top + y) * width + left);
  }
  return WritePng(path, image.data(), width, height, width);
}
