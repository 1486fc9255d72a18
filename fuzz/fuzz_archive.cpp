// DataArchive::Open on arbitrary bytes (written to a file of this process), then every entry's size
// and contents: whatever the header, directory and data area claim, nothing is read or written
// outside a buffer, and an entry with a size loads, with exactly that many bytes.

#include <cstdlib>
#include <string>

#include "archive/data_archive.h"
#include "fuzz/archive_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = WriteArchiveInput(data, size);

  DataArchive archive;
  if (archive.Open(path.c_str()) != ARCHIVE_OK) return 0;
  volatile uint8_t sum = 0;
  for (const ArchiveEntry* entry = archive.entries; entry != nullptr; entry = entry->next) {
    uint32_t entrySize = archive.EntrySize(entry->name);
    uint8_t* bytes = archive.LoadEntry(entry->name);
    if (entrySize != 0 && bytes == nullptr) std::abort();  // a size for an entry that does not load
    for (uint32_t i = 0; bytes != nullptr && i < entrySize; ++i) sum = sum + bytes[i];
    delete[] bytes;
  }
  archive.Close();
  return 0;
}
