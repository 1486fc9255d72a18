#pragma once
// Frames of the two rasterizers compared tile by tile, as a viewer would spot a difference: a tile that
// is near black in one frame and lit in the other (a hole, or something missing), or whose mean colour
// differs by more than a limit (a wrong colour, a polygon in the wrong order). Differences smaller than
// the limits exist by design (bilinear against nearest filtering, the depth buffer against the painter's
// order along shared edges, the highlight pass) and are not reported.

#include <cstdint>
#include <string>
#include <vector>

struct TileLimits {
  int32_t size = 16;        // tile edge in pixels
  double dark = 12.0;       // mean luma at or under which a tile is near black
  double lit = 48.0;        // mean luma at or over which a tile is lit
  double meanLimit = 40.0;  // largest allowed difference of one channel's mean
  // The device's highlight pass adds a grey specular that the software path leaves out: a tile brighter
  // in hardware by about as much in every channel (at most greySpread apart), up to highlightLimit, is
  // taken for it.
  double highlightLimit = 64.0;
  double greySpread = 12.0;
};

struct TileResult {
  float frame = 0.0f;
  int32_t column = 0, row = 0;          // tile position in tiles
  uint32_t software = 0, hardware = 0;  // mean colours 0x00RRGGBB
  double softwareLuma = 0, hardwareLuma = 0;
  double difference = 0;   // largest difference of one channel's mean
  bool hole = false;       // near black in one mode, lit in the other
  bool highlight = false;  // over the mean limit, but as the highlight pass brightens
  bool failed = false;     // a hole, or the difference over the limit
};

// Every tile of one frame pair (frames width x height, rows `pitch` pixels apart); partial tiles at the
// right and bottom edges count as tiles of their own.
void CompareTiles(const uint32_t* software, const uint32_t* hardware, int32_t width, int32_t height,
                  int32_t pitch, float frame, const TileLimits& limits, std::vector<TileResult>& out);

// A crop around one tile from both frames, side by side (software left), scaled by `zoom`, with the tile
// outlined; kept for the contact image of the worst tiles.
struct TileCrop {
  std::string label;  // scene and frame
  TileResult tile;
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
TileCrop CropTile(const uint32_t* software, const uint32_t* hardware, int32_t width, int32_t height,
                  int32_t pitch, const TileResult& tile, const TileLimits& limits, std::string label);

// The crops in a grid, `columns` wide; the reason the file was not written, empty on success.
std::string WriteContactImage(const std::string& path, const std::vector<TileCrop>& crops, int32_t columns);
