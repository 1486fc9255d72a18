/*
 * Reports file changes below a directory from an inotify descriptor that is read without blocking.
 * Start opens it and watches each directory it finds; Poll drains the events, turns watch
 * descriptors back into paths through directories_ and watches new directories. ChangeSettled,
 * meant to be called again and again, joins a burst of changes into one signal. It takes its
 * events through Poll, so a caller that also polls directly would take changes away from it.
 */
#include "tools/view/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {
constexpr uint32_t FILE_EVENTS =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

void FileWatch::Add(const std::string& directory) {
  const int wd = inotify_add_watch(fd_, directory.c_str(), FILE_EVENTS);
  if (wd >= 0) directories_[wd] = directory;
}

bool FileWatch::Start(const std::string& directory, const std::string& ignoredPrefix) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  ignoredPrefix_ = ignoredPrefix;
  Add(directory);
  if (directories_.empty()) return false;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(directory, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_directory(error)) Add(it->path().string());
  return true;
}

bool FileWatch::Poll(std::string& changed) {
  bool any = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t length = read(fd_, buffer, sizeof buffer);
    if (length <= 0) break;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in size: len counts the name with its padding, so the next record starts
      // header plus len further on.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const std::string name = event->len ? event->name : "";
      const auto directory = directories_.find(event->wd);
      if (directory == directories_.end()) continue;
      const std::string path = directory->second + "/" + name;
      // Directory events only extend the watch; they don't count as a change themselves.
      if (event->mask & IN_ISDIR) {
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) Add(path);
        continue;
      }
      // Hidden files are the temporaries of editors and atomic writers: their rename shows the change.
      if (name.empty() || name[0] == '.' || name.compare(0, ignoredPrefix_.size(), ignoredPrefix_) == 0)
        continue;
      changed = path;
      any = true;
    }
  }
  return any;
}

bool FileWatch::ChangeSettled() {
  constexpr auto SETTLE = std::chrono::milliseconds(150);
  std::string changed;
  if (Poll(changed)) {
    changePending_ = true;
    lastChange_ = std::chrono::steady_clock::now();
  }
  // Each new change restarts the wait: changes seen at 0 and 100 ms give true at the first call
  // from 250 ms on, then false until another change.
  if (!changePending_ || std::chrono::steady_clock::now() - lastChange_ < SETTLE) return false;
  changePending_ = false;
  return true;
}
