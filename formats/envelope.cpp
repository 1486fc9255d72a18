/*
 * Builds envelopes from the simpler key lists: nine channels per key for a motion, one for a
 * single value.
 */
#include "formats/envelope.h"

namespace formats {

Envelope Motion(const std::vector<PoseKey>& keys, EndBehaviour end) {
  Envelope envelope;
  envelope.channels = 9;
  envelope.endBehaviour = end;
  for (const PoseKey& key : keys) {
    const Pose& p = key.pose;
    // The order of the values is the channel order. Continuity and bias are left at 0.
    envelope.keys.push_back({key.frame,
                             {p.x, p.y, p.z, p.heading, p.pitch, p.bank, p.scaleX, p.scaleY, p.scaleZ},
                             key.linear,
                             key.tension});
  }
  return envelope;
}

// The channel count stays at its default of 1, so only values[0] counts.
Envelope Track(const std::vector<ValueKey>& keys, EndBehaviour end) {
  Envelope envelope;
  envelope.endBehaviour = end;
  for (const ValueKey& key : keys) {
    EnvelopeKey k;
    k.frame = key.frame;
    k.values[0] = key.value;
    k.linear = key.linear;
    envelope.keys.push_back(k);
  }
  return envelope;
}

}  // namespace formats
