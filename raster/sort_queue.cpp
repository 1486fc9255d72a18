// The queue's depth sort: a least-significant-byte-first radix sort of the 32-bit keys in four passes
// of 8 bits, ping-ponging between the two sort buffers. Each pass moves the entries stably into 256
// buckets by the key's low byte and stores the key shifted down by 8, so the next pass again reads the
// low byte. No comparisons and no allocation; after the fourth pass the entries are back in
// sortBuffer[0] in ascending key order (their keys are spent) and equal keys keep their queue order.

#include <cstring>

#include "engine/renderer.h"

void Renderer::SortQueue() {
  const uint32_t count = polygonCount;
  // All four histograms in one walk: the byte a pass reads is byte `pass` of the original key.
  uint32_t start[4][256];
  std::memset(start, 0, sizeof start);
  const SortEntry* const queue = sortBuffer[0];
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t key = queue[i].key;
    ++start[0][key & 0xFF];
    ++start[1][(key >> 8) & 0xFF];
    ++start[2][(key >> 16) & 0xFF];
    ++start[3][key >> 24];
  }
  for (auto& bucket : start) {
    uint32_t position = 0;
    for (uint32_t& entry : bucket) {
      const uint32_t n = entry;
      entry = position;
      position += n;
    }
  }
  SortEntry* source = sortBuffer[0];
  SortEntry* destination = sortBuffer[1];
  for (auto& next : start) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t key = source[i].key;
      SortEntry& moved = destination[next[key & 0xFF]++];
      moved.key = key >> 8;
      moved.polygon = source[i].polygon;
    }
    SortEntry* const swap = source;
    source = destination;
    destination = swap;
  }
}
