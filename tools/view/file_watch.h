#pragma once
// Changes to the files of a directory tree, through inotify: the previewer reloads its scene when a
// file of a plain-file data directory is written, replaced, created or removed. Files whose names start
// with `ignoredPrefix` (the previewer's own screenshots) or with a dot (temporaries) are passed over.

#include <chrono>
#include <string>
#include <unordered_map>

class FileWatch {
 public:
  FileWatch() = default;
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch();

  // Watches `directory` and every directory below it; false when inotify cannot watch it.
  bool Start(const std::string& directory, const std::string& ignoredPrefix);
  // Takes the pending events without waiting; true when one of them changed a watched file. `changed`
  // names the last such file.
  bool Poll(std::string& changed);
  // Polls, and is true once the last change has stood for a moment (a save often writes a file in
  // steps): once for each burst of changes, the moment to reload.
  bool ChangeSettled();

 private:
  void Add(const std::string& directory);

  int fd_ = -1;
  std::string ignoredPrefix_;
  std::unordered_map<int, std::string> directories_;  // by watch descriptor
  bool changePending_ = false;
  std::chrono::steady_clock::time_point lastChange_;
};
