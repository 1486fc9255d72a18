/*
 * Turns a command's argument list into settings and a place to read content from. The Take methods
 * erase what they recognise from one shared list, so callers take the known options first, then
 * reject leftovers that look like options, then read the positional arguments. Bad input is
 * recorded in the list instead of thrown, and callers test failed(). OpenDataSource changes
 * process-wide state, the current directory or the mounted archive, and DataHasFile looks in
 * whichever is in force.
 */
#include "tools/options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "archive/archive_names.h"
#include "archive/data_archive.h"

// Erases the first match alone, so a flag given twice leaves its second copy for
// RejectUnknownOptions to refuse.
bool ArgList::TakeFlag(const std::string& name) {
  for (auto it = args_.begin(); it != args_.end(); ++it) {
    if (*it == name) {
      args_.erase(it);
      return true;
    }
  }
  return false;
}

std::optional<std::string> ArgList::TakeValue(const std::string& name) {
  for (auto it = args_.begin(); it != args_.end(); ++it) {
    if (*it == name) {
      if (it + 1 == args_.end()) {
        Fail(name + " needs a value");
        args_.erase(it);
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like, so a negative number such as -2 works
      // as a value.
      std::string value = *(it + 1);
      args_.erase(it, it + 2);
      return value;
    }
    if (it->size() > name.size() && it->compare(0, name.size(), name) == 0 && (*it)[name.size()] == '=') {
      std::string value = it->substr(name.size() + 1);
      args_.erase(it);
      return value;
    }
  }
  return std::nullopt;
}

std::optional<double> ArgList::TakeNumber(const std::string& name) {
  std::optional<std::string> text = TakeValue(name);
  if (!text) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text->c_str(), &end);
  // strtod stops at the first character it cannot use: 12x leaves `end` on the x and fails. Empty
  // text leaves `end` on the terminator, hence its own test.
  if (text->empty() || *end != '\0') {
    Fail(name + " needs a number, not '" + *text + "'");
    return std::nullopt;
  }
  return value;
}

bool ArgList::RejectUnknownOptions() {
  for (const std::string& arg : args_) {
    if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      Fail("unknown option " + arg);
      return true;
    }
  }
  return false;
}

ContentOptions TakeContentOptions(ArgList& args) {
  ContentOptions options;
  if (auto data = args.TakeValue("--data")) options.data = *data;
  options.worldScale = args.TakeNumber("--world-scale");
  options.keyScale = args.TakeNumber("--key-scale");
  if (auto mode = args.TakeValue("--mode")) {
    if (*mode == "software")
      options.mode = RENDER_SOFTWARE;
    else if (*mode == "hardware")
      options.mode = RENDER_HARDWARE;
    else
      args.Fail("--mode is software or hardware, not '" + *mode + "'");
  }
  if (auto size = args.TakeValue("--size")) {
    int w = 0, h = 0;
    // Catches trailing text: 640x480 converts two fields and passes, 640x480p converts three and
    // is refused.
    char tail = 0;
    if (std::sscanf(size->c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192)
      args.Fail("--size is WIDTHxHEIGHT, not '" + *size + "'");
    else
      options.width = w, options.height = h;
  }
  return options;
}

std::string OpenDataSource(const std::string& data) {
  if (data.empty()) return {};
  std::error_code error;
  if (std::filesystem::is_directory(data, error)) {
    if (chdir(data.c_str()) != 0) return data + ": cannot enter the directory";
    return {};
  }
  if (!std::filesystem::exists(data, error)) return data + ": no such file or directory";
  // Cleared so that the message below cannot quote an errno left by an earlier call.
  errno = 0;
  const int32_t status = dataArchive.Open(data.c_str());
  if (status == ARCHIVE_CANNOT_OPEN) return data + ": cannot open the archive (" + std::strerror(errno) + ")";
  if (status != ARCHIVE_OK)
    return data + (dataArchive.damaged ? ": damaged archive (its header or directory is cut short)"
                                       : ": not a data archive");
  if (dataArchive.damaged) {
    const std::string damage = DamagedEntry(dataArchive);
    dataArchive.Close();
    return data + ": damaged archive (" + damage + ")";
  }
  // Set after both checks have passed, since DataHasFile stops looking at plain files once it is
  // true.
  dataArchive.mounted = true;
  return {};
}

// Adds up stored sizes in list order. With dataBase 100, sizes 50 and 80 and a length of 200, the
// first entry ends at 154 and fits, the second would end at 234 and is named.
std::string DamagedEntry(const DataArchive& archive) {
  uint64_t offset = uint64_t{archive.dataBase} + 4;
  for (const ArchiveEntry* entry = archive.entries; entry != nullptr; entry = entry->next) {
    if (offset + entry->storedSize > archive.fileLength)
      return std::string("entry '") + entry->name + "' lies beyond its end";
    offset += entry->storedSize;
  }
  return "its directory is cut short";
}

bool DataHasFile(const char* name) {
  if (dataArchive.mounted) {
    uint64_t offset = 0;
    return dataArchive.FindEntry(name, &offset) != nullptr;
  }
  std::error_code error;
  return std::filesystem::is_regular_file(PlainFilePath(name), error);
}

int CommandError(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "vrn %s: %s\n", command.c_str(), message.c_str());
  return 1;
}
