#pragma once
// What the tool does when it is told to stop (Ctrl-C, kill, a closed terminal) or meets the file size
// limit: the temporary files of the outputs still being written are removed, so that an interrupted run
// leaves the outputs as they were before it, and the signal then ends the program as it would have.
// A file size limit makes writes fail (EFBIG, "File too large") instead of ending the program.
//
// The handler runs at any point, in any thread: the temporary files are kept in slots that it can walk
// without locks, and it calls nothing but what a signal handler may.

#include <csignal>

// Installs the handlers; the tool does so once, first thing.
void InstallInterruptionHandlers();

// Puts the stopping signals back to their defaults, for a window program: SDL then turns them into its
// quit event, which the window answers as it answers its close button.
void ResetInterruptionHandlers();

// Records the file `name` in the directory `directoryFd` (which stays open while it is recorded) as one
// to remove on an interruption: a slot number for ForgetTemporary, -1 when the name is too long to
// record.
int RecordTemporary(int directoryFd, const char* name);
// The same for a directory of files (no directories in it), removed with them.
int RecordTemporaryDirectory(int directoryFd, const char* name);
// The same for a directory the tool made, removed once the temporary files and the directories made in
// it are gone, when nothing else is in it.
int RecordMadeDirectory(int directoryFd, const char* name);
void ForgetTemporary(int slot);

// While a DeferredInterruption lives, the signals that stop the tool are only noted, so that a caller that
// waits for other processes can stop them and clean up after them first.
class DeferredInterruption {
 public:
  DeferredInterruption();
  ~DeferredInterruption();  // an interruption noted meanwhile then ends the program
  DeferredInterruption(const DeferredInterruption&) = delete;
  DeferredInterruption& operator=(const DeferredInterruption&) = delete;

  // The signal noted so far, 0 when none.
  int noted() const;
  // Waits until a signal arrives: a child's end or an interruption.
  void WaitForSignal() const;

 private:
  sigset_t previous_;
};
