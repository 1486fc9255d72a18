// vrn archive: build, list, extract and read data archives (.klx) for content authors.
//   create  packs files and directory trees; the same inputs always give the same bytes
//   list    one line per entry: name, unpacked size, stored size, packed or masked
//   extract writes entries as files below a directory, all of them or none
//   cat     writes one entry's bytes to standard output
// Names are looked up as the player does: letter case and the kind of slash do not matter.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_names.h"
#include "archive/data_archive.h"
#include "platform/whole_file.h"
#include "tools/archive_extraction.h"
#include "tools/atomic_output.h"
#include "tools/command.h"
#include "tools/options.h"

namespace {
namespace fs = std::filesystem;

// One row of the dispatch table. `run` receives the arguments after the subcommand's name and
// returns the exit status.
struct Subcommand {
  const char* name;
  const char* usage;
  const char* help;
  int (*run)(ArgList& args);
};

// Hands back CommandError's result, so a subcommand can report and leave with a single `return
// Fail(...)`.
int Fail(const char* subcommand, const std::string& message) {
  return CommandError(std::string("archive ") + subcommand, message);
}

// Opens `path` for reading; on failure the one-line reason, naming the file.
std::string OpenArchive(DataArchive& archive, const std::string& path) {
  // An archive that opens may still have `damaged` set. That is not a failure here: list and
  // extract test the flag themselves, each in its own way.
  switch (archive.Open(path.c_str())) {
    case ARCHIVE_OK:
      return {};
    case ARCHIVE_CANNOT_OPEN: {
      std::error_code error;
      return path + (fs::exists(path, error) ? ": cannot be opened" : ": no such file");
    }
    default:
      return path + (archive.damaged ? ": damaged archive (its header or directory is cut short)"
                                     : ": not an archive");
  }
}

// For an archive that did open but has `damaged` set; OpenArchive words the case where opening
// itself failed.
std::string DamagedMessage(const std::string& path) {
  return path + ": damaged archive (its directory is cut short or entries lie beyond its end)";
}

// ---- create ----

struct InputFile {
  std::string name;  // as it will be stored, before normalisation
  fs::path path;
};

// Adds `name` (a file or a directory tree below `base`) to `files`, directories in sorted order.
std::string CollectInputs(const fs::path& base, const std::string& name, const fs::path& output,
                          std::vector<InputFile>& files) {
  // An absolute `name` replaces `base` altogether, as the path operator / does.
  fs::path path = base / name;
  std::error_code error;
  // This follows symbolic links, so a linked file or directory is taken like what it points to.
  fs::file_status status = fs::status(path, error);
  // A dangling link also ends in ENOENT; looking at the link itself tells it apart from a name
  // that does not exist.
  if (error && error.value() == ENOENT)
    return path.string() + (fs::is_symlink(fs::symlink_status(path, error)) ? ": a symbolic link to nothing"
                                                                            : ": no such file or directory");
  if (error) return FileError(path.string(), "cannot be read", error.value());
  if (fs::is_regular_file(status)) {
    // Keeps an OUT from an earlier run out of its own archive when it lies in a packed directory.
    // The files themselves are compared, not their spelling; while OUT does not exist the answer
    // is false and the file is taken.
    if (!fs::equivalent(path, output, error)) files.push_back({name, path});
    return {};
  }
  if (!fs::is_directory(status)) return path.string() + ": neither a file nor a directory";
  std::vector<std::string> children;
  // Only names are gathered here, and the iterator is gone before the recursion below, so deep
  // trees do not hold one open directory per level. An error ends the loop and is reported after
  // it.
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
    children.push_back(it->path().filename().string());
  if (error) return FileError(path.string(), "cannot be read", error.value());
  // The file system may return names in any order; without the sort the same tree could give
  // different archives.
  std::sort(children.begin(), children.end());
  for (const std::string& child : children) {
    // For "." the prefix is dropped, so a file x is stored as "x" and not "./x". With the name
    // "sub" it becomes "sub/x".
    std::string failure = CollectInputs(base, name == "." ? child : name + "/" + child, output, files);
    if (!failure.empty()) return failure;
  }
  return {};
}

// The reason `path` could not be read into `bytes`, empty when it was.
std::string ReadInput(const fs::path& path, std::vector<uint8_t>& bytes) {
  return ReadWholeFile(path, bytes) ? std::string() : FileError(path.string(), "cannot be read", errno);
}

// Without this "dir/" would give names like "dir//x". One character is always left, so "/" alone
// stays as it is.
std::string StoredName(std::string name) {
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  return name;
}

int RunCreate(ArgList& args) {
  // Taken first, so that -C is not among the options the next line rejects.
  std::optional<std::string> base = args.TakeValue("-C");
  if (args.RejectUnknownOptions() || args.failed()) return Fail("create", args.error());
  const std::vector<std::string>& positional = args.positional();
  if (positional.size() < 2) return Fail("create", "needs OUT.klx and at least one PATH (see --help)");
  const std::string& out = positional[0];
  fs::path basePath = base ? fs::path(*base) : fs::path(".");

  std::vector<InputFile> files;
  for (size_t i = 1; i < positional.size(); ++i) {
    if (positional[i].empty()) return Fail("create", "an empty PATH names no file");
    std::string failure = CollectInputs(basePath, StoredName(positional[i]), out, files);
    if (!failure.empty()) return Fail("create", failure);
  }
  // Duplicates are refused before any output is begun. "Data/A.txt" and "data\a.txt" normalise to
  // the same name and clash, and so does one file reached through two PATHs.
  std::set<std::string> names;
  for (const InputFile& file : files) {
    std::unique_ptr<char[]> normalised(NormaliseArchiveName(file.name.c_str()));
    if (!names.insert(normalised.get()).second)
      return Fail("create", file.path.string() + ": its entry name '" + normalised.get() +
                                "' is given twice (names ignore letter case and slashes)");
  }

  // The archive is written under a temporary name and only replaces OUT once it is whole.
  AtomicOutput output(out);
  if (!output.ok()) return Fail("create", output.error());
  DataArchive archive;
  // On failure errno is passed to `output` at once, so that its error text carries the reason.
  if (archive.Create(output.temporaryPath().c_str()) != ARCHIVE_OK) {
    output.Fail(errno);
    return Fail("create", output.error());
  }
  // Shared by all files; one file's contents are held at a time.
  std::vector<uint8_t> bytes;
  for (const InputFile& file : files) {
    if (std::string failure = ReadInput(file.path, bytes); !failure.empty()) return Fail("create", failure);
    // Has to come before the cast to 32 bits: a file of 4294967296 bytes would otherwise be added
    // with size 0. The largest size accepted is 4294967295.
    if (bytes.size() > UINT32_MAX)
      return Fail("create", file.path.string() + ": larger than an entry can be (4 GiB)");
    archive.AddEntry(file.name.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  // Cleared so that a Close that fails without setting errno does not report a stale reason from
  // an earlier call. A failed Close is handed to `output` and reported through the Commit check.
  errno = 0;
  if (archive.Close() != ARCHIVE_OK) output.Fail(errno);
  if (!output.Commit()) return Fail("create", output.error());
  return 0;
}

// ---- list ----

int RunList(ArgList& args) {
  if (args.RejectUnknownOptions()) return Fail("list", args.error());
  if (args.positional().size() != 1) return Fail("list", "needs exactly one archive (see --help)");
  const std::string& path = args.positional()[0];
  DataArchive archive;
  std::string failure = OpenArchive(archive, path);
  if (!failure.empty()) return Fail("list", failure);
  // Walks the whole chain, so repeated names are listed each time, whereas extract takes only the
  // first of them.
  for (const ArchiveEntry* entry = archive.entries; entry != nullptr; entry = entry->next) {
    // Equal sizes mean the entry was not packed: 100 and 100 prints "masked", 100 and 60 prints
    // "packed".
    std::printf("%s\t%u\t%u\t%s\n", entry->name, entry->unpackedSize, entry->storedSize,
                entry->storedSize == entry->unpackedSize ? "masked" : "packed");
  }
  // Output is buffered, so a full disk or closed pipe may only show up at the flush.
  if (std::fflush(stdout) != 0) return Fail("list", "cannot write to standard output");
  // A damaged archive is listed as far as its entries go and the command still ends in failure, so
  // a script cannot take the list for complete.
  return archive.damaged ? Fail("list", DamagedMessage(path)) : 0;
}

// ---- extract ----

int RunExtract(ArgList& args) {
  std::optional<std::string> target = args.TakeValue("-C");
  const bool force = args.TakeFlag("--force");
  if (args.RejectUnknownOptions() || args.failed()) return Fail("extract", args.error());
  if (args.positional().empty()) return Fail("extract", "needs an archive (see --help)");
  const std::string& path = args.positional()[0];
  DataArchive archive;
  std::string failure = OpenArchive(archive, path);
  if (!failure.empty()) return Fail("extract", failure);
  // Stricter than list: nothing is taken from a damaged archive, even if the wanted entries could
  // be read.
  if (archive.damaged) return Fail("extract", DamagedMessage(path));

  // The entries to write: those named, or every entry a lookup reaches (the first of repeated names).
  std::vector<ExtractedEntry> chosen;
  if (args.positional().size() > 1) {
    for (size_t i = 1; i < args.positional().size(); ++i) {
      ExtractedEntry found = {nullptr, 0};
      // The lookup also gives the data offset, which ExtractEntries needs to load this very entry.
      found.entry = archive.FindEntry(args.positional()[i].c_str(), &found.dataOffset);
      if (found.entry == nullptr)
        return Fail("extract", path + ": no such entry '" + args.positional()[i] + "'");
      // Naming the same entry twice is not filtered here; ExtractEntries then refuses the two as a
      // clash.
      chosen.push_back(found);
    }
  } else {
    chosen = ReachableEntries(archive);
  }
  // `chosen` holds pointers into the archive's entry list, so `archive` has to outlive this call.
  failure = ExtractEntries(archive, path, chosen, target ? fs::path(*target) : fs::path("."), force);
  return failure.empty() ? 0 : Fail("extract", failure);
}

// ---- cat ----

int RunCat(ArgList& args) {
  if (args.RejectUnknownOptions()) return Fail("cat", args.error());
  if (args.positional().size() != 2) return Fail("cat", "needs an archive and one entry name (see --help)");
  const std::string& path = args.positional()[0];
  const std::string& name = args.positional()[1];
  // The `damaged` flag is not tested in this command, so an entry that still loads can be read out
  // of a damaged archive.
  DataArchive archive;
  std::string failure = OpenArchive(archive, path);
  if (!failure.empty()) return Fail("cat", failure);
  uint64_t offset = 0;
  // Looked up before loading, to tell an unknown name from a damaged entry and to have the size
  // for the write below.
  const ArchiveEntry* entry = archive.FindEntry(name.c_str(), &offset);
  if (entry == nullptr) return Fail("cat", path + ": no such entry '" + name + "'");
  std::unique_ptr<uint8_t[]> bytes(archive.LoadEntry(name.c_str()));
  if (bytes == nullptr) return Fail("cat", path + ": entry '" + name + "' is damaged");
  if (std::fwrite(bytes.get(), 1, entry->unpackedSize, stdout) != entry->unpackedSize ||
      std::fflush(stdout) != 0)
    return Fail("cat", "cannot write to standard output");
  return 0;
}

// The help lists subcommands in this order. `usage` is printed after "vrn archive ", and `help`
// must end in a line break because nothing is added after it.
const Subcommand SUBCOMMANDS[] = {
    {"create", "create OUT.klx [-C DIR] PATH...",
     "Packs the files PATH... into a new archive OUT.klx. Directories are taken with everything below\n"
     "them, in sorted order. Each entry is named by its path as given (relative to DIR, the current\n"
     "directory by default), lower-cased with backslashes: '-C build d:/lumavo' stores\n"
     "'d:\\lumavo\\1_zombie.lws'. Entries are packed when that makes them smaller, else stored masked.\n",
     RunCreate},
    {"list", "list A.klx",
     "Prints one line per entry: its name, unpacked size, stored size and 'packed' or 'masked',\n"
     "separated by tabs.\n",
     RunList},
    {"extract", "extract A.klx [-C DIR] [--force] [NAME...]",
     "Writes the entries NAME... (all of them by default) as files below DIR (the current directory by\n"
     "default); backslashes in names become directories. Every entry is checked before anything is\n"
     "written, and the files appear all together or not at all: a damaged archive, a name that would\n"
     "leave DIR (absolute names, '..'), a path through a symbolic link or a file that already exists\n"
     "stops the extraction with nothing written.\n\n"
     "  --force   replace files that already exist (symbolic links are never written through)\n",
     RunExtract},
    {"cat", "cat A.klx NAME", "Writes the bytes of entry NAME to standard output.\n", RunCat},
};

// `out` is standard output when help was asked for and standard error after a misuse.
void PrintFamilyHelp(FILE* out) {
  std::fprintf(out, "usage: vrn archive SUBCOMMAND ...\n\nsubcommands:\n");
  for (const Subcommand& sub : SUBCOMMANDS) std::fprintf(out, "  vrn archive %s\n", sub.usage);
  std::fprintf(out,
               "\nNames are looked up as the player does: letter case and slash or backslash do not matter.\n"
               "'vrn archive SUBCOMMAND --help' describes one subcommand.\n");
}

// A missing or unknown subcommand returns 2, a request for help 0; otherwise the subcommand's own
// result is passed on.
int RunArchive(const CommandArgs& args) {
  if (args.empty()) {
    PrintFamilyHelp(stderr);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    PrintFamilyHelp(stdout);
    return 0;
  }
  for (const Subcommand& sub : SUBCOMMANDS) {
    if (args[0] != sub.name) continue;
    ArgList list(CommandArgs(args.begin() + 1, args.end()));
    // Handled before `run`, so that help works without the arguments the subcommand needs.
    if (list.TakeFlag("--help") || list.TakeFlag("-h")) {
      std::printf("usage: vrn archive %s\n\n%s", sub.usage, sub.help);
      return 0;
    }
    return sub.run(list);
  }
  // The result is not used, because the status for a misuse is the 2 returned below.
  CommandError("archive", "unknown subcommand '" + args[0] + "'");
  PrintFamilyHelp(stderr);
  return 2;
}

const VrnCommand ARCHIVE_COMMAND("archive", "create, list, extract and read data archives (.klx)",
                                 RunArchive);
}  // namespace
