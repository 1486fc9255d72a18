/*
 * Writes chosen archive entries as files below a target directory, in stages. Entry names are
 * first split into path components and compared with each other, then a TargetTree that makes
 * nothing looks for obstacles on disk. A second TargetTree makes missing directories, and the
 * contents of all entries go into AtomicOutput objects before the first of them is committed. Both
 * trees keep directories open, so what lies below is reached relative to a descriptor. Until
 * KeepWhatWasMade is called, destroying the writing tree removes the directories it made.
 */
#include "tools/archive_extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "tools/atomic_output.h"
#include "tools/interruption.h"

namespace fs = std::filesystem;

namespace {
using Components = std::vector<std::string>;

// The path below the target an entry name stands for, one directory level per element; the reason
// when there is none.
std::string SplitEntryName(const std::string& name, const std::string& target, Components& components) {
  components.clear();
  if (name.empty()) return "has an empty name, which names no file";
  // A leading backslash makes the name absolute.
  if (name[0] == '\\') return "would be written outside " + target;
  // "d:\lumavo\x" gives "d:", "lumavo" and "x". After the last piece `start` becomes size + 1,
  // which ends the loop.
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find('\\', start), name.size());
    std::string component = name.substr(start, end - start);
    // Refused wherever it stands, even in "a\..\b", which would end up inside the target again.
    if (component == "..") return "would be written outside " + target;
    // Empty and "." pieces add no level, so "a\\.\b" becomes "a", "b".
    if (!component.empty() && component != ".") components.push_back(std::move(component));
    start = end + 1;
  }
  // A name such as ".\" leaves nothing. Callers rely on at least one component, since the last one
  // is the file's name.
  if (components.empty()) return "is named '" + name + "', which names no file";
  return {};
}

// With `count` 0 the result is empty, which is the key of the target itself in `opened_`.
std::string Joined(const Components& components, size_t count) {
  std::string joined;
  for (size_t i = 0; i < count; ++i) joined += (i ? "/" : "") + components[i];
  return joined;
}

// The directories below the target, opened once each and kept for the files made in them. In the
// checking pass nothing is made and a missing directory is remembered as absent; in the writing pass
// missing directories are made and remembered for removal should the extraction fail.
class TargetTree {
 public:
  TargetTree(const fs::path& target, bool make) : target_(target), make_(make) {}

  ~TargetTree() {
    // Removal runs in reverse order of making, because a directory can only be removed once those
    // inside it are gone. Directories below the target therefore go first, then the target and its
    // parents.
    if (!keepMade_) {
      for (auto made = made_.rbegin(); made != made_.rend(); ++made)
        unlinkat(made->first->fd, made->second.c_str(), AT_REMOVEDIR);
      for (auto made = madeAbove_.rbegin(); made != madeAbove_.rend(); ++made) rmdir(made->c_str());
    }
    for (int slot : recorded_) ForgetTemporary(slot);
  }
  void KeepWhatWasMade() {
    keepMade_ = true;
    // The exchange empties `recorded_`, so the destructor does not forget the same slots a second
    // time.
    for (int slot : std::exchange(recorded_, {})) ForgetTemporary(slot);
  }

  std::string Shown(const Components& components, size_t count) const {
    return count == 0 ? target_.string() : (target_ / Joined(components, count)).string();
  }

  // The directory of the first `count` components in `directory` (null when absent in the checking
  // pass); the reason when it cannot be one.
  std::string Open(const Components& components, size_t count,
                   std::shared_ptr<const OutputDirectory>& directory) {
    const std::string key = Joined(components, count);
    // A known directory may be null, which means absent. Callers pass in a null `directory`, as an
    // absent one is left untouched.
    if (auto known = opened_.find(key); known != opened_.end()) {
      directory = known->second;
      return {};
    }
    // OpenBelow calls back for its parent, so "a", "b" opens the target, then "a", then "b", each
    // of them remembered for later files.
    std::string failure = count == 0 ? OpenTarget(directory) : OpenBelow(components, count, directory);
    if (failure.empty()) opened_.emplace(key, directory);
    return failure;
  }

 private:
  std::string OpenTarget(std::shared_ptr<const OutputDirectory>& directory) {
    if (make_) MakeTarget();
    auto opened = std::make_shared<OutputDirectory>();
    opened->path = target_.string();
    // Unlike the directories below it, the target may itself be a symbolic link: O_NOFOLLOW is not
    // given here.
    opened->fd = open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened->fd < 0 && errno == ENOENT && !make_) return {};
    if (opened->fd < 0) return FileError(opened->path, "cannot be opened as a directory", errno);
    directory = std::move(opened);
    return {};
  }

  // The target and those of its parents that are missing, made one by one so that a failure removes
  // exactly those.
  void MakeTarget() {
    // Collected from the target upwards and made from the top down: if only /a exists, /a/b/c
    // gives c, b and then makes b, c. A dangling link counts as existing, as the link itself is
    // examined.
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path at = fs::absolute(target_, error);
         !at.empty() && !fs::exists(fs::symlink_status(at, error)); at = at.parent_path()) {
      missing.push_back(at);
      // The root is its own parent, so the walk would not end without this.
      if (at == at.parent_path()) break;
    }
    for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
      recorded_.push_back(RecordMadeDirectory(AT_FDCWD, path->c_str()));
      // No message here: the open in OpenTarget that follows either succeeds or gives the reason.
      if (mkdir(path->c_str(), 0777) != 0) return;
      madeAbove_.push_back(path->string());
    }
  }

  std::string OpenBelow(const Components& components, size_t count,
                        std::shared_ptr<const OutputDirectory>& directory) {
    std::shared_ptr<const OutputDirectory> parent;
    if (std::string failure = Open(components, count - 1, parent); !failure.empty()) return failure;
    if (!parent) return {};  // below an absent directory everything is absent
    const std::string& name = components[count - 1];
    const std::string shown = Shown(components, count);
    auto opened = std::make_shared<OutputDirectory>();
    opened->path = shown;
    // Opened relative to the parent's descriptor and without following a link, so a component that
    // is a symbolic link is refused.
    opened->fd = openat(parent->fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened->fd < 0 && errno == ENOENT) {
      if (!make_) return {};
      // Recorded first, so that no interruption comes between the making and the recording.
      recorded_.push_back(RecordMadeDirectory(parent->fd, name.c_str()));
      if (mkdirat(parent->fd, name.c_str(), 0777) != 0)
        return FileError(shown, "cannot be made a directory", errno);
      // Sharing the parent keeps its descriptor available for the removal in the destructor.
      made_.emplace_back(parent, name);
      opened->fd = openat(parent->fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (opened->fd < 0) {
      // The open's error alone does not reliably tell a symbolic link from an ordinary file, so
      // the name is examined itself.
      struct stat link;
      if (fstatat(parent->fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode))
        return shown + " is a symbolic link";
      if (errno == ENOTDIR) return shown + " is not a directory";
      return FileError(shown, "cannot be opened as a directory", errno);
    }
    directory = std::move(opened);
    return {};
  }

  fs::path target_;
  bool make_;
  bool keepMade_ = false;
  // Keyed by the joined components; a null value is a directory found absent in the checking pass.
  std::unordered_map<std::string, std::shared_ptr<const OutputDirectory>> opened_;
  // Parent and name of each directory made below the target, parents before children.
  std::vector<std::pair<std::shared_ptr<const OutputDirectory>, std::string>> made_;
  // The target and its parents as far as they were made here, outermost first.
  std::vector<std::string> madeAbove_;
  std::vector<int> recorded_;  // the made directories as an interruption removes them
};

// `source` points into the caller's list of entries, which must stay unchanged meanwhile.
// `components` is not empty once SplitEntryName has succeeded.
struct PlannedFile {
  const ExtractedEntry* source;
  Components components;
};

// What stops `file` from being written where it belongs, looked at without changing anything.
std::string CheckPlace(TargetTree& tree, const PlannedFile& file, bool overwrite) {
  std::shared_ptr<const OutputDirectory> directory;
  const size_t depth = file.components.size();
  if (std::string failure = tree.Open(file.components, depth - 1, directory); !failure.empty())
    return failure;
  // Where the directory is absent, nothing can be in the file's way.
  if (!directory) return {};
  struct stat existing;
  if (fstatat(directory->fd, file.components.back().c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? std::string()
                           : FileError(tree.Shown(file.components, depth), "cannot be examined", errno);
  const std::string shown = tree.Shown(file.components, depth);
  // Tested before `overwrite`, so --force does not lift the refusal of links and of things that
  // are not regular files.
  if (S_ISLNK(existing.st_mode)) return shown + " is a symbolic link";
  if (!S_ISREG(existing.st_mode)) return shown + " exists and is not a regular file";
  if (!overwrite) return shown + " exists (--force replaces existing files)";
  return {};
}

// Two entries that would be the same file, or one a file and the other a directory below it.
std::string FindClash(const std::vector<PlannedFile>& files, const std::string& target) {
  // With "a" and "a\b", the second finds "a" among the files; in the other order "a" is found
  // among the directories. "a\b" and "a\c" do not clash, since a shared directory matters only to
  // a path's last component.
  std::unordered_map<std::string, const char*> fileAt, directoryAt;
  for (const PlannedFile& file : files) {
    const char* name = file.source->entry->name;
    for (size_t count = 1; count <= file.components.size(); ++count) {
      const std::string path = Joined(file.components, count);
      const bool last = count == file.components.size();
      const char* other = nullptr;
      if (auto found = fileAt.find(path); found != fileAt.end()) other = found->second;
      if (auto found = directoryAt.find(path); last && found != directoryAt.end()) other = found->second;
      if (other != nullptr)
        return std::string("entries '") + other + "' and '" + name + "' cannot both be written below " +
               target;
      (last ? fileAt : directoryAt).emplace(path, name);
    }
  }
  return {};
}
}  // namespace

std::vector<ExtractedEntry> ReachableEntries(const DataArchive& archive) {
  std::vector<ExtractedEntry> reachable;
  std::unordered_set<std::string_view> seen;
  // Widened to 64 bits before adding, so the sum does not wrap at 4 GiB.
  uint64_t offset = uint64_t{archive.dataBase} + 4;
  for (const ArchiveEntry* entry = archive.entries; entry != nullptr; entry = entry->next) {
    if (seen.insert(entry->name).second) reachable.push_back({entry, offset});
    // Advances for skipped duplicates too, because their data still takes up space. Stored sizes
    // 10 and 20 put the third entry 30 bytes after the first.
    offset += entry->storedSize;
  }
  return reachable;
}

std::string ExtractEntries(DataArchive& archive, const std::string& archivePath,
                           const std::vector<ExtractedEntry>& entries, const fs::path& target,
                           bool overwrite) {
  const std::string targetShown = target.string();
  std::vector<PlannedFile> files;
  files.reserve(entries.size());
  for (const ExtractedEntry& entry : entries) {
    PlannedFile file = {&entry, {}};
    if (std::string reason = SplitEntryName(entry.entry->name, targetShown, file.components); !reason.empty())
      return archivePath + ": entry '" + entry.entry->name + "' " + reason;
    files.push_back(std::move(file));
  }
  if (std::string clash = FindClash(files, targetShown); !clash.empty()) return archivePath + ": " + clash;
  {
    // Confined to its own block, so its directories are released before writing starts. It cannot
    // serve the writing pass, as it remembers missing directories as absent.
    TargetTree existing(target, false);
    for (const PlannedFile& file : files) {
      if (std::string failure = CheckPlace(existing, file, overwrite); !failure.empty())
        return archivePath + ": entry '" + file.source->entry->name + "': " + failure;
    }
  }

  // Declared before `outputs` and so destroyed after it: on an early return the unfinished outputs
  // go first, then the directories that held them.
  TargetTree tree(target, true);
  std::vector<std::unique_ptr<AtomicOutput>> outputs;
  outputs.reserve(files.size());
  for (const PlannedFile& file : files) {
    const ArchiveEntry& entry = *file.source->entry;
    std::shared_ptr<const OutputDirectory> directory;
    const size_t depth = file.components.size();
    if (std::string failure = tree.Open(file.components, depth - 1, directory); !failure.empty())
      return failure;
    // Files are not synced one by one; the single syncfs below covers them together.
    auto output =
        std::make_unique<AtomicOutput>(directory, file.components.back(), tree.Shown(file.components, depth),
                                       TargetLink::REFUSE, OutputSync::NONE);
    // Loaded by offset and not by name, so the data belongs to exactly the entry that was planned.
    // A damaged last entry is still met before any file is committed.
    std::unique_ptr<uint8_t[]> bytes(archive.LoadEntryAt(entry, file.source->dataOffset));
    if (bytes == nullptr) return archivePath + ": entry '" + entry.name + "' is damaged";
    if (!output->Write(bytes.get(), entry.unpackedSize) || !output->Close()) return output->error();
    outputs.push_back(std::move(output));
  }
  std::shared_ptr<const OutputDirectory> root;
  Components none;
  // Usually already open by now, but with no entries to write this is the call that makes the
  // target.
  if (std::string failure = tree.Open(none, 0, root); !failure.empty()) return failure;
  // Comes before the commits, so that contents are written out before files appear under their
  // final names.
  if (syncfs(root->fd) != 0) return FileError(targetShown, "cannot be written", errno);
  // Has to precede the first Commit: from then on the directories hold finished files and must
  // stay, even if a later commit fails.
  tree.KeepWhatWasMade();
  for (const std::unique_ptr<AtomicOutput>& output : outputs)
    if (!output->Commit()) return output->error();
  return {};
}
