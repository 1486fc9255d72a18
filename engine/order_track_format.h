#pragma once
// The file format of a draw-order track (.moa), little-endian:
//
//   offset  size  header (32 bytes)
//        0     4  magic "VMOA"
//        4     2  format version, 1
//        6     2  window length in frames, 40
//        8     4  number of records
//       12    20  zero
//
//   then the records, one per window of 40 frames of track time, back to back with no padding:
//     u16 n, then n u16 polygon numbers in ascending order.
//
// The player reads only the records and never trusts the count in the header: it walks the records up
// to the end of the loaded bytes. Polygon numbers count the mesh polygons of a frame in slot order (see
// order_track.h), so a track can list at most 65 536 distinct numbers per scene.

#include <cstdint>
#include <vector>

constexpr uint32_t ORDER_TRACK_HEADER_SIZE = 32;
constexpr uint16_t ORDER_TRACK_VERSION = 1;
constexpr uint16_t ORDER_TRACK_WINDOW = 40;
constexpr char ORDER_TRACK_MAGIC[4] = {'V', 'M', 'O', 'A'};

// The whole file for one list of polygon numbers per window (each list ascending, at most 65 535 long).
std::vector<uint8_t> EncodeOrderTrack(const std::vector<std::vector<uint16_t>>& windows);
