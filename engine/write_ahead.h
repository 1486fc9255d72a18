#pragma once
// The frame's queue is written through cursors into pools that the band threads read while they drew
// the frame before, so most of the pools' lines sit in other processors' caches when the next update
// writes them. A plain store waits for its line to be taken back from them, and the stores behind it
// wait too: with thousands of lines per frame, the update ran up to twice as long with 8 band threads
// as with one. Asking for the lines well ahead of the cursors, for writing, takes them back many at once.

#include <cstddef>

// Asks for the lines of [cursor + ahead, cursor + ahead + bytes) for writing, none at or past `limit`
// (the array's end). Where the processor cannot prefetch for writing, nothing.
void WriteAhead(const void* cursor, size_t ahead, size_t bytes, const void* limit);
