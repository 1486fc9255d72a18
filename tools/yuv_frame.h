#pragma once
// RGB frames as planar Y'CbCr 4:2:0: BT.601 studio range (Y' 16..235, Cb and Cr 16..240), each chroma
// sample the mean of the 2 x 2 pixels it covers (centred siting; an odd last row or column covers fewer).

#include <cstddef>
#include <cstdint>
#include <vector>

class YuvFrame {
 public:
  YuvFrame(int32_t width, int32_t height);

  // Converts width x height pixels 0x00RRGGBB, rows `width` apart, into planes().
  void Convert(const uint32_t* pixels);
  // Y' (width x height), then Cb and Cr ((width + 1) / 2 x (height + 1) / 2 each).
  const std::vector<uint8_t>& planes() const { return planes_; }

 private:
  int32_t width_, height_, chromaWidth_, chromaHeight_;
  std::vector<uint8_t> planes_;
};
