// Reading the archive: the directory is unpacked and parsed once at Open; each load then seeks to the
// entry's stored bytes and unmasks or unpacks them. Every size the file states is checked against what
// the file holds before anything is allocated or read, so a damaged archive yields absent entries.

#include "archive/data_archive.h"

#include <cstring>

#include "archive/archive_format.h"
#include "archive/archive_names.h"
#include "archive/lzari.h"

DataArchive dataArchive;
DataArchive secondArchive;

namespace {
// Leaves the position at the end of the file, so the caller must seek before reading on. A failure
// gives 0, which Open then treats as a truncated archive.
uint64_t LengthOf(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  long length = std::ftell(file);
  return length < 0 ? 0 : static_cast<uint64_t>(length);
}

// Appends the records of an unpacked directory to `tail`; false when the last record runs past the end.
bool ParseDirectory(const uint8_t* directory, uint32_t size, ArchiveEntry** tail) {
  uint32_t at = 0;
  while (at < size) {
    const void* nul = std::memchr(directory + at, '\0', size - at);
    if (nul == nullptr) return false;
    uint32_t nameEnd = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - directory);
    // `nameEnd` is below `size`, so the subtraction cannot wrap. For "a.txt" at 0, nameEnd is 5,
    // the sizes sit at 6 and 10, and the next record starts at 14.
    if (size - nameEnd - 1 < ARCHIVE_RECORD_SIZES) return false;
    ArchiveEntry* entry = new ArchiveEntry;
    // Folded again because ArchiveNameMatches normalises only the request; a name stored with
    // capitals would otherwise never match.
    entry->name = NormaliseArchiveName(reinterpret_cast<const char*>(directory + at));
    entry->unpackedSize = ReadLittleEndian32(directory + nameEnd + 1);
    entry->storedSize = ReadLittleEndian32(directory + nameEnd + 5);
    *tail = entry;
    tail = &entry->next;
    at = nameEnd + 1 + ARCHIVE_RECORD_SIZES;
  }
  return true;
}

// Whether the file holds the entry's stored bytes and they can stand for its unpacked size.
bool EntryReadable(const ArchiveEntry& entry, uint64_t offset, uint64_t fileLength) {
  if (offset > fileLength || fileLength - offset < entry.storedSize) return false;
  // Equal sizes mean masked bytes, which need no bound; otherwise 10 stored bytes may claim at
  // most 640.
  return entry.storedSize == entry.unpackedSize ||
         entry.unpackedSize <= LzariMaxUnpackedSize(entry.storedSize);
}
}  // namespace

DataArchive::~DataArchive() {
  if (mounted || isOpen) Close();
}

int32_t DataArchive::Open(const char* path) {
  if (isOpen) return ARCHIVE_ALREADY_OPEN;
  damaged = false;
  FILE* opened = std::fopen(path, "rb");
  if (opened == nullptr) return ARCHIVE_CANNOT_OPEN;
  uint8_t header[ARCHIVE_HEADER_SIZE];
  size_t headerRead = std::fread(header, 1, sizeof header, opened);
  // A file without the magic fails with `damaged` still false; one that has it but stops short of
  // 12 bytes is reported as damaged further down.
  if (headerRead < 4 || ReadLittleEndian32(header) != ARCHIVE_MAGIC) {
    std::fclose(opened);
    return ARCHIVE_NOT_AN_ARCHIVE;
  }
  uint64_t length = LengthOf(opened);
  uint32_t unpacked = headerRead == sizeof header ? ReadLittleEndian32(header + 4) : 0;
  uint32_t packed = headerRead == sizeof header ? ReadLittleEndian32(header + 8) : 0;
  uint8_t* packedDirectory = nullptr;
  bool whole = headerRead == sizeof header && length >= ARCHIVE_HEADER_SIZE + uint64_t{packed} &&
               unpacked <= LzariMaxUnpackedSize(packed);
  if (whole) {
    packedDirectory = new uint8_t[packed];
    whole = std::fseek(opened, ARCHIVE_HEADER_SIZE, SEEK_SET) == 0 &&
            std::fread(packedDirectory, 1, packed, opened) == packed;
  }
  if (!whole) {
    delete[] packedDirectory;
    std::fclose(opened);
    damaged = true;
    return ARCHIVE_NOT_AN_ARCHIVE;
  }
  // For an empty directory this is nullptr, which ParseDirectory does not touch because the size
  // is 0.
  uint8_t* directory = LzariDecode(packedDirectory, packed, unpacked);
  delete[] packedDirectory;
  file = opened;
  isOpen = true;
  writeMode = false;
  fileLength = length;
  // Counted from behind the magic, hence the + 4 wherever a file offset is formed: 100 packed
  // bytes give 108, and entry data begins at 112.
  dataBase = packed + 8;
  // A broken directory still opens: the records parsed before the break stay in the list.
  damaged = !ParseDirectory(directory, unpacked, &entries);
  delete[] directory;

  uint64_t dataEnd = uint64_t{dataBase} + 4;
  for (const ArchiveEntry* entry = entries; entry != nullptr; entry = entry->next) {
    // Unreadable entries stay listed, since their stored sizes still count towards the offsets of
    // those behind them.
    if (!EntryReadable(*entry, dataEnd, fileLength)) damaged = true;
    dataEnd += entry->storedSize;
  }
  return ARCHIVE_OK;
}

bool DataArchive::Mount(const char* path) {
  if (Open(path) != ARCHIVE_OK) return false;
  mounted = true;
  return true;
}

const ArchiveEntry* DataArchive::FindEntry(const char* name, uint64_t* dataOffset) const {
  if (!isOpen || writeMode || entries == nullptr || name == nullptr) return nullptr;
  uint64_t offset = uint64_t{dataBase} + 4;
  for (const ArchiveEntry* entry = entries; entry != nullptr; entry = entry->next) {
    if (ArchiveNameMatches(entry->name, name)) {
      *dataOffset = offset;
      return entry;
    }
    // Stored sizes of 30 and 50 put the third entry 80 bytes past the first.
    offset += entry->storedSize;
  }
  return nullptr;
}

// Gives 0 for an empty entry as well as an absent one; LoadEntry tells them apart.
uint32_t DataArchive::EntrySize(const char* name) {
  uint64_t offset = 0;
  const ArchiveEntry* entry = FindEntry(name, &offset);
  if (entry == nullptr || !EntryReadable(*entry, offset, fileLength)) return 0;
  return entry->unpackedSize;
}

uint8_t* DataArchive::LoadEntry(const char* name) {
  uint64_t offset = 0;
  const ArchiveEntry* entry = FindEntry(name, &offset);
  return entry == nullptr ? nullptr : LoadEntryAt(*entry, offset);
}

uint8_t* DataArchive::LoadEntryAt(const ArchiveEntry& entry, uint64_t offset) {
  if (!isOpen || writeMode || !EntryReadable(entry, offset, fileLength)) return nullptr;
  // Handled here because LzariDecode returns nullptr for length 0, which would make an empty entry
  // look absent.
  if (entry.unpackedSize == 0) return new uint8_t[0];
  uint8_t* stored = new uint8_t[entry.storedSize];
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(stored, 1, entry.storedSize, file) != entry.storedSize) {
    delete[] stored;
    return nullptr;
  }
  // The writer keeps packed bytes only when they are fewer, so equal sizes mark a masked entry,
  // unmasked in place.
  if (entry.storedSize == entry.unpackedSize) {
    ApplyArchiveMask(stored, entry.storedSize);
    return stored;
  }
  uint8_t* unpacked = LzariDecode(stored, entry.storedSize, entry.unpackedSize);
  delete[] stored;
  return unpacked;
}

int32_t DataArchive::Close() {
  if (!isOpen) return ARCHIVE_NOT_OPEN;
  int32_t status = ARCHIVE_OK;
  if (writeMode && !WriteBody()) status = ARCHIVE_WRITE_FAILED;
  // fclose flushes buffered output, so a failed write may show only here; when reading, its result
  // does not matter.
  if (std::fclose(file) != 0 && writeMode) status = ARCHIVE_WRITE_FAILED;
  file = nullptr;
  isOpen = false;
  writeMode = false;
  while (entries != nullptr) {
    ArchiveEntry* next = entries->next;
    delete[] entries->name;
    delete[] entries->data;
    delete entries;
    entries = next;
  }
  // Create does not reset this, so a leftover count would oversize the next archive's directory.
  directorySize = 0;
  fileLength = 0;
  return status;
}
