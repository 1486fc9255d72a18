/*
 * Both constructors settle on an open directory and a file name in it, then hand over to Open,
 * which checks the target and creates the temporary file relative to the directory's descriptor.
 * Bytes arrive through Write, the stream or the temporary path, and Commit runs Close before it
 * renames. Failures go through FailWith, which keeps the first error and discards the temporary
 * file, so a caller may skip the intermediate results and read error() at the end, as
 * WriteOutputFile does.
 */
#include "tools/atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "tools/interruption.h"

namespace fs = std::filesystem;

namespace {
// Room left in a file name for the temporary prefix and suffix.
constexpr size_t LONGEST_KEPT_NAME = 200;

// The mask can only be read by setting it, so it is zeroed and put back at once. A mask of 022
// gives 0644.
mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// ".NAME." with NAME cut to fit: what every temporary file of an output named NAME starts with.
std::string TemporaryPrefix(const std::string& name) {
  std::string prefix = ".";
  prefix.append(name, 0, LONGEST_KEPT_NAME);
  prefix += '.';
  return prefix;
}

// PREFIX + "TAG-COUNTER-ATTEMPT.part"
std::string TemporaryName(const std::string& name, unsigned attempt) {
  // The counter tells apart the names of one process, the clock and process id those of different
  // ones. The remainder stays below 1000000007, so it fits the unsigned that RemoveTemporariesOf
  // scans it into.
  static unsigned counter = 0;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  const unsigned long tag = static_cast<unsigned long>(now) ^ (static_cast<unsigned long>(getpid()) << 20);
  return TemporaryPrefix(name) + std::to_string(tag % 1000000007) + "-" + std::to_string(counter++) + "-" +
         std::to_string(attempt) + ".part";
}
}  // namespace

std::string FileError(const std::string& path, const std::string& what, int cause) {
  std::string message = path + ": " + what;
  if (cause != 0) message += std::string(" (") + std::strerror(cause) + ")";
  return message;
}

OutputDirectory::~OutputDirectory() {
  if (fd >= 0) close(fd);
}

std::shared_ptr<const OutputDirectory> OpenOutputDirectory(const fs::path& path, std::string& error) {
  // A creation error does not end the call, because the open below decides. If that fails too, the
  // creation error is reported as the earlier cause.
  std::error_code made;
  fs::create_directories(path, made);
  auto directory = std::make_shared<OutputDirectory>();
  directory->path = path.string();
  directory->fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory->fd < 0) {
    error = FileError(directory->path, "cannot be made a directory", made ? made.value() : errno);
    return nullptr;
  }
  return directory;
}

AtomicOutput::AtomicOutput(const fs::path& target, OutputSync sync) : shown_(target.string()), sync_(sync) {
  std::error_code error;
  // Made absolute so that a bare name such as out.png still has a parent path to open.
  fs::path resolved = fs::absolute(target, error);
  // A link at the target stands for the file it names: that file is replaced, the link kept.
  struct stat link;
  if (!error && lstat(resolved.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    resolved = fs::canonical(resolved, error);
    if (error) {
      FailWith(error.value() == ENOENT ? "is a symbolic link to nothing" : "cannot be written",
               error.value());
      return;
    }
  }
  name_ = resolved.filename().string();
  // A path ending in a slash, such as "out/", has an empty file name and stops here.
  if (name_.empty() || name_ == "." || name_ == "..") {
    FailWith("names no file", 0);
    return;
  }
  auto directory = std::make_shared<OutputDirectory>();
  directory->path = resolved.parent_path().string();
  directory->fd = open(directory->path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory->fd < 0) {
    FailWith("cannot be created", errno);
    return;
  }
  directory_ = std::move(directory);
  Open(TargetLink::FOLLOW);
}

AtomicOutput::AtomicOutput(std::shared_ptr<const OutputDirectory> directory, const std::string& name,
                           std::string shown, TargetLink link, OutputSync sync)
    : directory_(std::move(directory)), name_(name), shown_(std::move(shown)), sync_(sync) {
  Open(link);
}

AtomicOutput::~AtomicOutput() {
  Discard();
}

bool AtomicOutput::Open(TargetLink link) {
  struct stat existing;
  mode_t mode = CreationMode();
  if (fstatat(directory_->fd, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    // The link itself is examined here, not what it names. The path constructor has already
    // resolved a link it was given, so FOLLOW needs no step of its own.
    if (S_ISLNK(existing.st_mode) && link == TargetLink::REFUSE) return FailWith("is a symbolic link", 0);
    if (!S_ISREG(existing.st_mode)) return FailWith("exists and is not a regular file", 0);
    replaces_ = true;
    mode = existing.st_mode & 07777;
  } else if (errno != ENOENT) {
    return FailWith("cannot be written", errno);
  }
  int fd = -1, cause = 0;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary_ = TemporaryName(name_, attempt);
    // Recorded before it is made, so that no interruption comes between: one that came after would
    // leave the file behind. A name that is taken is forgotten at once.
    recorded_ = RecordTemporary(directory_->fd, temporary_.c_str());
    fd = openat(directory_->fd, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0600);
    // Saved before ForgetTemporary can change errno. Only a taken name is worth another attempt;
    // any other cause would recur.
    cause = errno;
    if (fd < 0) ForgetTemporary(std::exchange(recorded_, -1));
    if (fd < 0 && cause != EEXIST) break;
  }
  if (fd < 0) {
    // Cleared so that Discard, called by FailWith, does not unlink a file this output never
    // created.
    temporary_.clear();
    return FailWith("cannot be created", cause);
  }
  fchmod(fd, mode);  // a file it replaces keeps its permissions; a mode it cannot take is no failure
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    const int cause = errno;
    close(fd);
    return Fail(cause);
  }
  return true;
}

std::string AtomicOutput::temporaryPath() const {
  return temporary_.empty() ? std::string() : (fs::path(directory_->path) / temporary_).string();
}

bool AtomicOutput::Write(const void* bytes, size_t size) {
  if (stream_ == nullptr) return false;
  // fwrite need not set errno, so clearing it keeps a stale value out of the message.
  errno = 0;
  if (std::fwrite(bytes, 1, size, stream_) != size) return Fail(errno);
  return true;
}

bool AtomicOutput::FailWith(const std::string& what, int cause) {
  if (error_.empty()) error_ = FileError(shown_, what, cause), cause_ = cause;
  Discard();
  return false;
}

bool AtomicOutput::Fail(int cause) {
  return FailWith("cannot be written", cause);
}

bool AtomicOutput::Close() {
  if (stream_ == nullptr) return ok();
  FILE* stream = stream_;
  // Cleared before anything can fail, since Fail leads to Discard, which would close the stream a
  // second time.
  stream_ = nullptr;
  errno = 0;
  // The stream's error flag also catches writes made through stream() that nobody checked. It
  // carries no cause, hence EIO.
  int cause = std::ferror(stream) ? (errno ? errno : EIO) : 0;
  if (cause == 0 && std::fflush(stream) != 0) cause = errno;
  // The flush has moved the buffered bytes to the kernel; only then can fsync bring them to the
  // disk.
  if (cause == 0 && sync_ == OutputSync::PER_FILE && fsync(fileno(stream)) != 0) cause = errno;
  if (std::fclose(stream) != 0 && cause == 0) cause = errno;
  return cause == 0 || Fail(cause);
}

bool AtomicOutput::Commit() {
  if (!ok() || !Close()) return false;
  if (renameat(directory_->fd, temporary_.c_str(), directory_->fd, name_.c_str()) != 0) return Fail(errno);
  committed_ = true;
  temporary_.clear();
  ForgetTemporary(std::exchange(recorded_, -1));
  return true;
}

void AtomicOutput::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  // Unlinked before its slot is given up, so an interruption in between still knows the file.
  if (!temporary_.empty() && !committed_) unlinkat(directory_->fd, temporary_.c_str(), 0);
  temporary_.clear();
  ForgetTemporary(std::exchange(recorded_, -1));
}

void RemoveTemporariesOf(const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target.filename().string());
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    unsigned tag = 0, counter = 0, attempt = 0;
    int used = 0;
    // The scan must use up the whole name. For out.png, ".out.png.12-0-0.part" has a prefix of 9
    // and 11 scanned characters, which make its full 20. If ".part" is missing, used stays 0 and
    // the file is kept.
    if (name.starts_with(prefix) &&
        std::sscanf(name.c_str() + prefix.size(), "%u-%u-%u.part%n", &tag, &counter, &attempt, &used) == 3 &&
        prefix.size() + size_t(used) == name.size())
      fs::remove(entry.path(), error);
  }
}

std::string WriteOutputFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  AtomicOutput output(path);
  output.Write(bytes);
  output.Commit();
  return output.error();
}
