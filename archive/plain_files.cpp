// FileSize and LoadFile: from the mounted archive, else from plain files on disk.

#include <sys/stat.h>

#include <cerrno>

#include "archive/archive_names.h"
#include "archive/data_archive.h"

namespace {
// A file of 4 GiB or more cannot be described by the 32-bit sizes of the loaders: it reads as absent.
constexpr long LARGEST_PLAIN_FILE = 0xFFFFFFFFL;

FILE* OpenPlainFile(const char* name) {
  return std::fopen(PlainFilePath(name).c_str(), "rb");
}
}  // namespace

// The mounted state alone picks the source: with an archive mounted the disk is not tried, even
// when the entry is missing. A result of 0 covers a null name, a file that does not open, an empty
// one and one that is too large; Diagnose tells these apart.
uint32_t DataArchive::FileSize(const char* name) {
  if (mounted) return EntrySize(name);
  if (name == nullptr) return 0;
  FILE* plain = OpenPlainFile(name);
  if (plain == nullptr) return 0;
  // A failed seek and a failed ftell both leave -1, so one range check below handles them
  // together.
  long size = std::fseek(plain, 0, SEEK_END) == 0 ? std::ftell(plain) : -1;
  std::fclose(plain);
  return size < 0 || size > LARGEST_PLAIN_FILE ? 0 : static_cast<uint32_t>(size);
}

uint8_t* DataArchive::LoadFile(const char* name) {
  if (mounted) return LoadEntry(name);
  // FileSize also turns a null name into 0, so OpenPlainFile is not reached with one.
  uint32_t size = FileSize(name);
  if (size == 0) return nullptr;
  FILE* plain = OpenPlainFile(name);
  if (plain == nullptr) return nullptr;
  // On success the caller owns this array.
  uint8_t* bytes = new uint8_t[size];
  // A file that shrank after it was measured gives a short read and is rejected whole.
  bool whole = std::fread(bytes, 1, size, plain) == size;
  std::fclose(plain);
  if (!whole) {
    delete[] bytes;
    return nullptr;
  }
  return bytes;
}

FileProblem DataArchive::Diagnose(const char* name) {
  if (name == nullptr) return FILE_MISSING;
  if (mounted) {
    uint64_t offset = 0;
    const ArchiveEntry* entry = FindEntry(name, &offset);
    if (entry == nullptr) return FILE_MISSING;
    if (entry->unpackedSize == 0) return FILE_EMPTY;
    return EntrySize(name) == 0 ? FILE_UNREADABLE : FILE_READABLE;
  }
  struct stat status;
  // ENOTDIR means that a parent in the path is not a directory, so the file cannot exist; other
  // failures, such as denied access, count as unreadable.
  if (::stat(PlainFilePath(name).c_str(), &status) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FILE_MISSING : FILE_UNREADABLE;
  if (!S_ISREG(status.st_mode)) return FILE_UNREADABLE;
  if (status.st_size == 0) return FILE_EMPTY;
  // stat succeeds without read permission, so FileSize makes the real test by opening the file.
  return FileSize(name) == 0 ? FILE_UNREADABLE : FILE_READABLE;
}

const char* FileProblemText(FileProblem problem) {
  switch (problem) {
    case FILE_MISSING:
      return "missing";
    case FILE_EMPTY:
      return "empty";
    case FILE_UNREADABLE:
      return "unreadable";
    default:
      return "readable";
  }
}
