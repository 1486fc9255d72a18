#include "archive/archive_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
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

namespace {
bool Exists(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (NormaliseNameChar(a[i]) != NormaliseNameChar(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// The entry of `folder` that spells `component` up to letter case; of several, the least in byte
// order, so that the same folder always gives the same file.
bool FindIgnoringCase(const std::string& folder, const std::string& component, std::string* found) {
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return false;
  bool any = false;
  while (const dirent* entry = ::readdir(listing)) {
    if (!SameIgnoringCase(component, entry->d_name)) continue;
    if (!any || std::strcmp(entry->d_name, found->c_str()) < 0) *found = entry->d_name;
    any = true;
  }
  ::closedir(listing);
  return any;
}

// `path` with each component that is absent as spelt replaced by the folder's entry that differs from
// it in letter case only; empty when some component has no such entry.
std::string FoldedPath(const std::string& path) {
  std::string folded;
  size_t start = 0;
  if (!path.empty() && path[0] == '/') {
    folded = "/";
    start = 1;
  }
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string component = path.substr(start, end - start);
    if (!component.empty()) {
      const std::string folder = folded;
      std::string candidate = folder + component;
      if (!Exists(candidate)) {
        std::string entry;
        if (!FindIgnoringCase(folder, component, &entry)) return {};
        candidate = folder + entry;
      }
      folded = candidate;
      if (end < path.size()) folded += '/';
    }
    start = end + 1;
  }
  return folded;
}
}  // namespace

// Content names come from a system whose file names ignore letter case, and an extracted archive
// keeps its entries lower-cased, so a path absent as spelt is looked up again ignoring ASCII case, as
// the archive's own lookups do. Only a miss pays for the folder scans.
std::string PlainFilePath(const char* name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || Exists(path) || errno != ENOENT) return path;
  std::string folded = FoldedPath(path);
  return folded.empty() ? path : folded;
}
