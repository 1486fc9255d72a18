#pragma once
// Argument handling shared by the vrn commands: options are taken out of the list by name, what is left
// are the positional arguments. The options every content command understands (--data, --world-scale,
// --key-scale, --mode, --size) are parsed once here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/render_mode.h"

class ArgList {
 public:
  explicit ArgList(std::vector<std::string> args) : args_(std::move(args)) {}

  bool TakeFlag(const std::string& name);
  // The value after `name` (or in "name=value" form); error() is set when the value is missing.
  std::optional<std::string> TakeValue(const std::string& name);
  std::optional<double> TakeNumber(const std::string& name);
  // Every option left over is unknown: sets error() and returns true.
  bool RejectUnknownOptions();

  const std::vector<std::string>& positional() const { return args_; }
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  void Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
  }

 private:
  std::vector<std::string> args_;
  std::string error_;
};

struct ContentOptions {
  std::string data;                   // archive file or directory; empty: plain files from the current one
  std::optional<double> worldScale;   // --world-scale
  std::optional<double> keyScale;     // --key-scale
  int32_t mode = RENDER_SOFTWARE;     // --mode software|hardware
  int32_t width = 640, height = 480;  // --size WxH
};

// Takes the shared options out of `args`; failures are reported through args.error().
ContentOptions TakeContentOptions(ArgList& args);

// Makes --data the source of content files: a directory becomes the current one (plain files), an
// archive is mounted. Returns an error text, empty on success or when `data` is empty. A damaged
// archive is refused, naming its first entry that lies beyond its end.
std::string OpenDataSource(const std::string& data);

struct DataArchive;
// What is wrong with an archive whose Open found it damaged.
std::string DamagedEntry(const DataArchive& archive);

// Whether the data source has the file `name` (an entry of the mounted archive, else a plain file).
bool DataHasFile(const char* name);

// Prints "vrn <command>: <message>" on standard error and returns the failing exit status 1.
int CommandError(const std::string& command, const std::string& message);
