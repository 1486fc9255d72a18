/*
 * Folds entry names for storing and compares requests against them one character at a time,
 * without allocating; plain paths get slashes but keep their letter case.
 */
#include "archive/archive_names.h"

#include <cstring>

char* NormaliseArchiveName(const char* name) {
  size_t length = std::strlen(name);
  char* normalised = new char[length + 1];
  for (size_t i = 0; i < length; ++i) normalised[i] = NormaliseNameChar(name[i]);
  normalised[length] = '\0';
  return normalised;
}

bool ArchiveNameMatches(const char* stored, const char* requested) {
  for (; *requested != '\0'; ++stored, ++requested) {
    if (*stored != NormaliseNameChar(*requested)) return false;
  }
  // Rejects a request that is only a prefix of `stored`.
  return *stored == '\0';
}

std::string PlainFilePath(const char* name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}
