#pragma once
// Output files that appear complete or not at all. The bytes go to a temporary file beside the target, in
// the same directory so that the final rename stays on one file system; Commit flushes them and renames
// the file over the target in one step. Anything short of a Commit (a failed write, an early return)
// removes the temporary file and leaves what was at the target as it was. Every failure is one line that
// names the target and the cause: "out.png: cannot be written (No space left on device)". An interruption
// of the tool removes it too (tools/interruption.h).
//
// A target that exists must be a regular file (a symbolic link to one is followed when the caller allows
// links): a device, a directory or a pipe given as an output is refused, never replaced.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// An open directory that outputs are made in relative to, shared by every output below it.
struct OutputDirectory {
  int fd = -1;
  std::string path;  // as the messages name it
  ~OutputDirectory();
};

enum class TargetLink { FOLLOW, REFUSE };
enum class OutputSync {
  PER_FILE,  // the bytes reach the disk before the rename (one output standing alone)
  NONE,      // left to the caller, which syncs once for many outputs (a frame sequence, an extraction)
};

class AtomicOutput {
 public:
  explicit AtomicOutput(const std::filesystem::path& target, OutputSync sync = OutputSync::PER_FILE);
  // The file `name` directly in `directory`; `shown` is how messages name it.
  AtomicOutput(std::shared_ptr<const OutputDirectory> directory, const std::string& name, std::string shown,
               TargetLink link, OutputSync sync);
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The target as messages name it.
  const std::string& shown() const { return shown_; }
  // The errno value of the failure, 0 when none or none known.
  int cause() const { return cause_; }
  // Whether the target existed (as a regular file) when the output was opened.
  bool replaces() const { return replaces_; }

  // The temporary file as a stream (null once the output failed or was closed).
  FILE* stream() const { return stream_; }
  // Its path, for a program that writes the file by name (it is created empty, and truncated by them).
  std::string temporaryPath() const;
  bool Write(const void* bytes, size_t size);
  bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
  // Records a failure of whoever wrote through stream() or temporaryPath(); `cause` is an errno value
  // (0: none known).
  bool Fail(int cause);

  // Flushes and closes the temporary file without putting it in place, so that many outputs can be
  // finished first and committed together.
  bool Close();
  // Closes the file if still open and renames it over the target.
  bool Commit();
  // Removes the temporary file; the target is left as it was.
  void Discard();

 private:
  bool Open(TargetLink link);
  bool FailWith(const std::string& what, int cause);

  std::shared_ptr<const OutputDirectory> directory_;
  std::string name_, shown_, temporary_;
  OutputSync sync_;
  FILE* stream_ = nullptr;
  bool replaces_ = false;
  bool committed_ = false;
  int recorded_ = -1;  // the slot that an interruption removes the temporary file by
  int cause_ = 0;
  std::string error_;
};

// Opens `path` as a directory to make outputs in, creating it (and its parents) when missing. Null on
// failure, with the reason in `error`.
std::shared_ptr<const OutputDirectory> OpenOutputDirectory(const std::filesystem::path& path,
                                                           std::string& error);

// Removes the temporary files that outputs to `target` left when their program was killed.
void RemoveTemporariesOf(const std::filesystem::path& target);

// Writes `bytes` as the file `path`, complete or not at all. The error text, empty on success.
std::string WriteOutputFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// "PATH: WHAT (strerror(cause))", or without the parentheses when the cause is 0.
std::string FileError(const std::string& path, const std::string& what, int cause);
