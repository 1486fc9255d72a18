/*
 * Copies the parts of a scene that carry over from frame to frame, so that a frame can be played
 * again from the same start. Prepare sizes flat buffers, Keep fills them and PutBack reads them
 * back by walking emitters and surfaces in the same order, with no index stored. RandomNumbers
 * does the like for the C library's generator by switching state buffers.
 */
#include "tools/view/frame_moment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "content/entity.h"
#include "content/scene.h"

// The spare is initialised first because setstate needs a buffer that initstate has set up; Seed
// then makes live_ the current one.
RandomNumbers::RandomNumbers() {
  initstate(1, spare_, STATE_BYTES);
  Seed(1);
}

RandomNumbers::~RandomNumbers() {
  // The library's own state again: nothing may draw from this one once it is gone.
  alignas(8) static char fresh[STATE_BYTES];
  // The buffer is static because the library goes on using it after this object is gone.
  initstate(1, fresh, STATE_BYTES);
}

void RandomNumbers::Seed(unsigned seed) {
  initstate(seed, live_, STATE_BYTES);
}

// The library writes the place it has reached into a state only when another one takes over: the spare
// takes over while the live one is copied.
void RandomNumbers::Keep() {
  setstate(spare_);
  std::memcpy(kept_, live_, STATE_BYTES);
  setstate(live_);
}

// live_ is not overwritten while in use: setstate stores the library's position into the state it
// leaves, which would spoil the restored one. Keep must have run before.
void RandomNumbers::PutBack() {
  setstate(spare_);
  std::memcpy(live_, kept_, STATE_BYTES);
  setstate(live_);
}

namespace {
// Every emitter's particles, in slot order.
template <typename Visit>
void ForEachEmitter(const Scene& scene, Visit visit) {
  for (uint32_t slot = 0; slot <= scene.entityCount && slot < MAX_ENTITY_SLOTS; ++slot)
    if (const Entity* e = scene.entities[slot]; e && e->sparks) visit(*e->sparks);
}
}  // namespace

void FrameMoment::Prepare(const Scene& scene) {
  size_t particles = 0, surfaces = 0;
  ForEachEmitter(scene, [&](const SparkEmitter& sparks) { particles += sparks.particleCount; });
  for (const Surface* s = scene.surfaceList; s; s = s->next) ++surfaces;
  particles_.resize(particles);
  offsets_.resize(surfaces * 2 * STAGE_COUNT);
}

// Writes without bounds checks into what Prepare sized, so Prepare must have run for this scene
// with the same particle and surface counts.
void FrameMoment::Keep(const Scene& scene) {
  SparkParticle* particle = particles_.data();
  ForEachEmitter(scene, [&](const SparkEmitter& sparks) {
    particle = std::copy_n(sparks.particles, sparks.particleCount, particle);
  });
  float* offset = offsets_.data();
  for (const Surface* s = scene.surfaceList; s; s = s->next) {
    offset = std::copy_n(s->uOffset, STAGE_COUNT, offset);
    offset = std::copy_n(s->vOffset, STAGE_COUNT, offset);
  }
  flareAngle_ = scene.flareAngle, trackTime_ = scene.trackTime;
  trackRecord_ = scene.trackRecord, trackCursor_ = scene.trackCursor;
  trackPolygonCounter_ = scene.trackPolygonCounter;
  trackRecordCount_ = scene.trackRecordCount, trackConsumed_ = scene.trackConsumed;
  currentFrame_ = scene.currentFrame, frameDelta_ = scene.frameDelta;
  startTick_ = scene.startTick, lastTick_ = scene.lastTick;
  wrapped_ = scene.wrapped, loopCount_ = scene.loopCount;
}

// Its emitter loop has to match ForEachEmitter slot for slot, or particles land in the wrong
// emitter. The copy itself stays unchanged, so one Keep serves several replays.
void FrameMoment::PutBack(Scene& scene) const {
  const SparkParticle* particle = particles_.data();
  for (uint32_t slot = 0; slot <= scene.entityCount && slot < MAX_ENTITY_SLOTS; ++slot)
    if (Entity* e = scene.entities[slot]; e && e->sparks) {
      std::copy_n(particle, e->sparks->particleCount, e->sparks->particles);
      particle += e->sparks->particleCount;
    }
  const float* offset = offsets_.data();
  for (Surface* s = scene.surfaceList; s; s = s->next) {
    std::copy_n(offset, STAGE_COUNT, s->uOffset);
    std::copy_n(offset + STAGE_COUNT, STAGE_COUNT, s->vOffset);
    offset += 2 * STAGE_COUNT;
  }
  scene.flareAngle = flareAngle_, scene.trackTime = trackTime_;
  scene.trackRecord = trackRecord_, scene.trackCursor = trackCursor_;
  scene.trackPolygonCounter = trackPolygonCounter_;
  scene.trackRecordCount = trackRecordCount_, scene.trackConsumed = trackConsumed_;
  scene.currentFrame = currentFrame_, scene.frameDelta = frameDelta_;
  scene.startTick = startTick_, scene.lastTick = lastTick_;
  scene.wrapped = wrapped_, scene.loopCount = loopCount_;
}
