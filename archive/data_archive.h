#pragma once
// The packed data file: a header, an LZARI-packed directory of named entries and the entries' stored
// bytes. Loaders ask for whole files by name; with no archive mounted the names are read as plain files.

#include <cstdint>
#include <cstdio>

enum ArchiveStatus : int32_t {
  ARCHIVE_OK = 0,
  ARCHIVE_CANNOT_OPEN = 5,
  ARCHIVE_ALREADY_OPEN = 10,
  ARCHIVE_NOT_OPEN = 11,
  ARCHIVE_NOT_AN_ARCHIVE = 13,
  ARCHIVE_WRITE_FAILED = 20,  // writer side: the file could not be written in full
};

// Why FileSize gives 0 or LoadFile nothing, for the messages that name a file.
enum FileProblem : int32_t {
  FILE_READABLE,    // there is something to load
  FILE_MISSING,     // no entry, or no file, of that name
  FILE_EMPTY,       // it holds no bytes
  FILE_UNREADABLE,  // it exists but cannot be read (a damaged entry, a directory, no permission)
};
const char* FileProblemText(FileProblem problem);  // "missing", "empty", "unreadable", "readable"

struct ArchiveEntry {
  char* name = nullptr;     // normalised: ASCII lower case, every '/' turned into '\'
  uint8_t* data = nullptr;  // writer side only: the stored bytes
  uint32_t unpackedSize = 0;
  uint32_t storedSize = 0;
  ArchiveEntry* next = nullptr;
};

// Buffers returned by LoadEntry and LoadFile are allocated with new[] and belong to the caller (delete[]).
// A zero-size entry yields a non-null buffer of length 0.
struct DataArchive {
  FILE* file = nullptr;
  bool isOpen = false;
  bool writeMode = false;
  uint32_t directorySize = 0;
  ArchiveEntry* entries = nullptr;
  uint32_t dataBase = 0;
  bool mounted = false;
  // Set by Open when the file starts with the magic but is not whole: a truncated header or directory
  // (Open then fails with ARCHIVE_NOT_AN_ARCHIVE), a directory whose last record runs past its end,
  // or entries whose bytes lie beyond the end of the file or are too few for their size (those entries
  // read as absent).
  bool damaged = false;
  uint64_t fileLength = 0;  // reader side: where every entry's stored bytes must end

  DataArchive() = default;
  DataArchive(const DataArchive&) = delete;
  DataArchive& operator=(const DataArchive&) = delete;
  ~DataArchive();

  int32_t Open(const char* path);
  bool Mount(const char* path);
  uint32_t EntrySize(const char* name);
  uint8_t* LoadEntry(const char* name);
  uint32_t FileSize(const char* name);
  uint8_t* LoadFile(const char* name);
  // What stands in the way of loading `name` from the same source LoadFile reads.
  FileProblem Diagnose(const char* name);
  int32_t Close();

  // The first entry `name` matches and the file offset of its stored bytes, or none when the archive is
  // not open for reading or has no such entry. EntrySize and LoadEntry also treat as absent an entry
  // whose bytes a damaged archive lacks.
  const ArchiveEntry* FindEntry(const char* name, uint64_t* dataOffset) const;
  // LoadEntry for an entry already found, its stored bytes at `dataOffset`: a walk over every entry
  // loads each without searching the directory again.
  uint8_t* LoadEntryAt(const ArchiveEntry& entry, uint64_t dataOffset);

  // Writer side: Create opens a new archive file and writes the magic; AddEntry stores an entry packed
  // when that is smaller, else masked; Close writes the directory and the data and reports
  // ARCHIVE_WRITE_FAILED when any of it did not reach the file.
  int32_t Create(const char* path);
  bool AddEntry(const char* name, const uint8_t* bytes, uint32_t size);
  // The closing write of Close in write mode: directory sizes, packed directory, the entries' bytes.
  bool WriteBody();
};

extern DataArchive dataArchive;    // mounted by the player
extern DataArchive secondArchive;  // never mounted: always reads plain files
