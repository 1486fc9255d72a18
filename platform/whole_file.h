#pragma once
// Reading a whole file into memory, for the tools and the tests that take a file in one piece. False
// when it cannot be opened or a read fails; errno then holds the cause, for the caller's message.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

template <typename Bytes>
bool ReadWholeFile(const std::filesystem::path& path, Bytes& bytes) {
  bytes.clear();
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  char block[65536];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) bytes.insert(bytes.end(), block, block + got);
  const bool failed = std::ferror(in) != 0;
  const int cause = errno;
  std::fclose(in);
  errno = cause;
  return !failed;
}

// The file's bytes, empty when it cannot be read: for callers to whom a missing file and an empty one
// fail alike.
template <typename Bytes = std::vector<uint8_t>>
Bytes WholeFile(const std::filesystem::path& path) {
  Bytes bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}
