#pragma once
// Archive entries written as files below a target directory, all of them or none. Every entry is checked
// before anything is written: its name must stay below the target, no two entries may claim one path,
// no path may pass through a symbolic link or a file already there, and an existing file is only
// replaced when the caller says so. Then every entry is unpacked into a temporary file beside its
// place; only when all of them are whole are they renamed into place. Directories are opened one
// component at a time from the target's own descriptor without following links, so a link planted in
// the tree cannot lead a write outside it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/data_archive.h"

struct ExtractedEntry {
  const ArchiveEntry* entry;
  uint64_t dataOffset;  // where its stored bytes start in the archive file
};

// Every entry a lookup by name reaches (the first of repeated names), in directory order.
std::vector<ExtractedEntry> ReachableEntries(const DataArchive& archive);

// Writes `entries` of `archive` (read from `archivePath`, as messages name it) below `target`. The reason
// nothing was written, empty when everything was.
std::string ExtractEntries(DataArchive& archive, const std::string& archivePath,
                           const std::vector<ExtractedEntry>& entries, const std::filesystem::path& target,
                           bool overwrite);
