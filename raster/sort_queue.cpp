// The queue's depth sort: a least-significant-byte-first radix sort of the 32-bit keys in four passes
// of 8 bits, ping-ponging between the two sort buffers. Each pass moves the entries stably into 256
// buckets by one key byte (only the key and polygon words move), so after the last pass sortBuffer[0]
// holds the entries in ascending key order, equal keys in queue order. No comparisons, no allocation.
//
// The four histograms are counted in one walk over the queue. A pass in which every key has the same
// byte would only copy the queue, so it is left out (in software mode every key carries the same top
// byte); when that leaves the result in the second buffer, the two buffers trade places.

#include <cstring>
#include <utility>

#include "engine/renderer.h"

namespace {
constexpr int PASSES = 4;
inline uint32_t ByteOf(uint32_t key, int pass) {
  return (key >> (8 * pass)) & 0xFF;
}
}  // namespace

void Renderer::SortQueue() {
  const uint32_t count = polygonCount;
  if (count == 0) return;
  uint32_t next[PASSES][256];
  std::memset(next, 0, sizeof next);
  const SortEntry* const queue = sortBuffer[0];
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t key = queue[i].key;
    ++next[0][ByteOf(key, 0)];
    ++next[1][ByteOf(key, 1)];
    ++next[2][ByteOf(key, 2)];
    ++next[3][ByteOf(key, 3)];
  }

  SortEntry* source = sortBuffer[0];
  SortEntry* destination = sortBuffer[1];
  for (int pass = 0; pass < PASSES; ++pass) {
    uint32_t* const bucket = next[pass];
    if (bucket[ByteOf(source[0].key, pass)] == count) continue;
    uint32_t position = 0;  // counts to first positions, bucket 0 first
    for (int b = 0; b < 256; ++b) {
      const uint32_t n = bucket[b];
      bucket[b] = position;
      position += n;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t key = source[i].key;
      SortEntry& moved = destination[bucket[ByteOf(key, pass)]++];
      moved.key = key;
      moved.polygon = source[i].polygon;
    }
    std::swap(source, destination);
  }
  if (source != sortBuffer[0]) {
    std::swap(sortBuffer[0], sortBuffer[1]);
    std::swap(sortCursor[0], sortCursor[1]);
  }
}
