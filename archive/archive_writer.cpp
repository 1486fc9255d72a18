// Writing an archive: Create writes the magic, AddEntry keeps each entry's stored bytes in memory
// (packed when that is smaller, else masked), and Close writes the directory and then all the bytes.

#include <cstring>

#include "archive/archive_format.h"
#include "archive/archive_names.h"
#include "archive/data_archive.h"
#include "archive/lzari.h"

// The handle moves into `file` only once the magic is written, so a failed Create leaves the
// object closed and free for another attempt.
int32_t DataArchive::Create(const char* path) {
  if (isOpen) return ARCHIVE_ALREADY_OPEN;
  FILE* created = std::fopen(path, "wb");
  if (created == nullptr) return ARCHIVE_CANNOT_OPEN;
  uint8_t magic[4];
  WriteLittleEndian32(magic, ARCHIVE_MAGIC);
  if (std::fwrite(magic, 1, sizeof magic, created) != sizeof magic) {
    std::fclose(created);
    return ARCHIVE_WRITE_FAILED;
  }
  file = created;
  isOpen = true;
  writeMode = true;
  damaged = false;
  return ARCHIVE_OK;
}

bool DataArchive::AddEntry(const char* name, const uint8_t* bytes, uint32_t size) {
  if (!isOpen || !writeMode || name == nullptr || (bytes == nullptr && size != 0)) return false;
  ArchiveEntry* entry = new ArchiveEntry;
  entry->name = NormaliseArchiveName(name);
  entry->unpackedSize = size;
  uint32_t packedSize = 0;
  uint8_t* packed = LzariEncode(bytes, size, &packedSize);
  // Packed data must be strictly smaller, because the reader takes equal sizes as the sign of a
  // masked entry. 100 bytes that pack to 100 are therefore masked, and so is an empty entry (0 < 0
  // is false).
  if (packedSize < size) {
    entry->data = packed;
    entry->storedSize = packedSize;
  } else {
    delete[] packed;
    entry->data = new uint8_t[size];
    if (size != 0) std::memcpy(entry->data, bytes, size);
    ApplyArchiveMask(entry->data, size);
    entry->storedSize = size;
  }
  // Appending keeps the order of the calls. Entries with the same name are both written, and
  // lookups find the first.
  ArchiveEntry** tail = &entries;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = entry;
  // Must grow by exactly what WriteBody lays down per record: "a.txt" adds 5 + 1 + 8 = 14 bytes.
  directorySize += static_cast<uint32_t>(std::strlen(entry->name)) + 1 + ARCHIVE_RECORD_SIZES;
  return true;
}

bool DataArchive::WriteBody() {
  uint8_t* directory = new uint8_t[directorySize]();
  uint32_t at = 0;
  for (const ArchiveEntry* entry = entries; entry != nullptr; entry = entry->next) {
    size_t nameSize = std::strlen(entry->name) + 1;
    std::memcpy(directory + at, entry->name, nameSize);
    at += static_cast<uint32_t>(nameSize);
    WriteLittleEndian32(directory + at, entry->unpackedSize);
    WriteLittleEndian32(directory + at + 4, entry->storedSize);
    at += ARCHIVE_RECORD_SIZES;
  }
  uint32_t packedSize = 0;
  uint8_t* packed = LzariEncode(directory, directorySize, &packedSize);
  delete[] directory;
  // These follow the 4-byte magic, so a directory packed to 100 bytes puts the first entry's bytes
  // at 4 + 8 + 100 = 112.
  uint8_t sizes[8];
  WriteLittleEndian32(sizes, directorySize);
  WriteLittleEndian32(sizes + 4, packedSize);
  bool written = std::fwrite(sizes, 1, sizeof sizes, file) == sizeof sizes &&
                 std::fwrite(packed, 1, packedSize, file) == packedSize;
  delete[] packed;
  // No offsets are recorded: the reader sums stored sizes, so the bytes must follow in directory
  // order.
  for (const ArchiveEntry* entry = entries; written && entry != nullptr; entry = entry->next)
    written = std::fwrite(entry->data, 1, entry->storedSize, file) == entry->storedSize;
  return written;
}
