#pragma once
// What a scene's frame changes besides what its update evaluates afresh from the frame: the C library's
// random numbers (the sparks draw them), the spark particles, the scrolled texture offsets, the flare
// angle, the place in the draw-order track and the clock. Kept from just before a frame's clock advance
// and update, it lets the previewer play that frame again (through another camera, or in the other
// rasterizer) and leave the scene exactly as a straight play leaves it: the rest of the update depends
// on the frame alone, and none of it on the view.

#include <cstdint>
#include <vector>

struct Scene;
struct SparkParticle;
struct Surface;

// The random numbers in a state of the previewer's own (the same numbers std::srand gives), so that
// they can be kept and put back. Standard C gives rand() no state to keep; the GNU C library documents
// that its rand and srand use the generator of random and srandom (rand(3)), whose state initstate and
// setstate hand over: that state is the one kept.
class RandomNumbers {
 public:
  RandomNumbers();
  ~RandomNumbers();
  RandomNumbers(const RandomNumbers&) = delete;
  RandomNumbers& operator=(const RandomNumbers&) = delete;

  void Seed(unsigned seed);  // std::srand(seed)'s numbers from here on
  void Keep();
  void PutBack();  // the numbers from where Keep was called

 private:
  static constexpr int STATE_BYTES = 128;  // the library's default generator
  alignas(8) char live_[STATE_BYTES] = {}, kept_[STATE_BYTES] = {}, spare_[STATE_BYTES] = {};
};

class FrameMoment {
 public:
  // Sizes the copy for `scene` (its emitters and surfaces stay as loaded).
  void Prepare(const Scene& scene);
  void Keep(const Scene& scene);
  void PutBack(Scene& scene) const;

 private:
  std::vector<SparkParticle> particles_;
  std::vector<float> offsets_;  // uOffset then vOffset of every surface
  float flareAngle_ = 0, trackTime_ = 0;
  float currentFrame_ = 0, frameDelta_ = 0, startTick_ = 0, lastTick_ = 0;
  bool wrapped_ = false;
  uint16_t loopCount_ = 0;
  const uint8_t *trackRecord_ = nullptr, *trackCursor_ = nullptr;
  uint32_t trackPolygonCounter_ = 0;
  uint16_t trackRecordCount_ = 0, trackConsumed_ = 0;
};
