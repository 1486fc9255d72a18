#pragma once
// Entry names as the archive keeps them: ASCII letters lower-cased and every '/' turned into '\', so
// that lookups ignore letter case and treat both slashes alike. Nothing else is folded.

#include <string>

inline char NormaliseNameChar(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c == '/' ? '\\' : c;
}

// A normalised copy, allocated with new[].
char* NormaliseArchiveName(const char* name);

// Whether `requested`, once normalised, equals the already normalised `stored` byte for byte.
bool ArchiveNameMatches(const char* stored, const char* requested);

// The plain file a name stands for when no archive is mounted: content keys are written with
// backslashes ("d:\devellop\vrn_pics\flare.jpg"), which this platform's paths spell as slashes, and
// their letter case need not match the files' (a path absent as spelt is found ignoring ASCII case).
std::string PlainFilePath(const char* name);
