#include "tools/options.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "archive/data_archive.h"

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
      options.mode = 0;
    else if (*mode == "hardware")
      options.mode = 1;
    else
      args.Fail("--mode is software or hardware, not '" + *mode + "'");
  }
  if (auto size = args.TakeValue("--size")) {
    int w = 0, h = 0;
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
  const int32_t status = dataArchive.Open(data.c_str());
  if (status != ARCHIVE_OK)
    return data + (status == ARCHIVE_NOT_AN_ARCHIVE ? ": not a data archive" : ": cannot open the archive");
  dataArchive.mounted = true;
  return {};
}

int CommandError(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "vrn %s: %s\n", command.c_str(), message.c_str());
  return 1;
}
