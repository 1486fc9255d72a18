/*
 * Keeps a table of temporary files and directories and removes the recorded ones when a stopping
 * signal arrives, then lets that signal end the process. Recording claims a slot and publishes it
 * through its atomic state, forgetting frees it, and the removal acts on published slots alone.
 * While a DeferredInterruption lives, the handler just notes the signal, and the destructor does
 * the removing and ending. The noted signal and the deferring flag are shared by the whole
 * process.
 */
#include "tools/interruption.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {
constexpr int STOPPING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int SLOTS_PER_BLOCK = 64;
constexpr size_t LONGEST_NAME = 255;

// A slot goes from FREE through FILLING to RECORDED and back to FREE. The handler skips a FILLING
// slot, whose name may be half written.
enum SlotState : int { FREE, FILLING, RECORDED };
enum TemporaryKind { FILE_ITSELF, DIRECTORY_OF_FILES, MADE_DIRECTORY };

struct Slot {
  std::atomic<int> state{FREE};
  int directoryFd = -1;
  TemporaryKind kind = FILE_ITSELF;
  char name[LONGEST_NAME + 1] = {};
};

// Blocks are added as the slots run out and never freed, so that the handler can walk them at any time.
struct SlotBlock {
  Slot slots[SLOTS_PER_BLOCK];
  std::atomic<SlotBlock*> next{nullptr};
};

SlotBlock firstBlock;
std::atomic<bool> deferring{false};
volatile sig_atomic_t notedSignal = 0;

// Lists the directory with the system call itself, which a signal handler may make.
void RemoveDirectoryOfFiles(int directoryFd, const char* name) {
  const int fd = openat(directoryFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char listing[4096];
  for (long got; (got = syscall(SYS_getdents64, fd, listing, sizeof listing)) > 0;) {
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(listing + at);
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        unlinkat(fd, entry->d_name, 0);
      at += entry->d_reclen;
    }
  }
  close(fd);
  unlinkat(directoryFd, name, AT_REMOVEDIR);
}

void RemoveTemporaries() {
  for (SlotBlock* block = &firstBlock; block != nullptr; block = block->next.load())
    for (Slot& slot : block->slots) {
      if (slot.state.load() != RECORDED || slot.kind == MADE_DIRECTORY) continue;
      if (slot.kind == DIRECTORY_OF_FILES)
        RemoveDirectoryOfFiles(slot.directoryFd, slot.name);
      else
        unlinkat(slot.directoryFd, slot.name, 0);
    }
  // Made directories go once empty, those inside others first: passes until one removes none.
  for (bool removed = true; removed;) {
    // With a recorded before a/b, the first pass fails on a and removes a/b, the second removes a,
    // and the third removes none and ends the loop.
    removed = false;
    for (SlotBlock* block = &firstBlock; block != nullptr; block = block->next.load())
      for (Slot& slot : block->slots)
        if (slot.state.load() == RECORDED && slot.kind == MADE_DIRECTORY &&
            unlinkat(slot.directoryFd, slot.name, AT_REMOVEDIR) == 0)
          removed = true;
  }
}

// Ends the program by `signal` as if no handler had been installed.
void EndBy(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // A signal is blocked while its own handler runs, so without this raise would leave it pending
  // and return. The default action is already set, so raise now ends the program.
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

void OnStop(int signal) {
  if (deferring.load()) {
    if (notedSignal == 0) notedSignal = signal;
    return;
  }
  RemoveTemporaries();
  EndBy(signal);
}

// Does nothing but has to be installed: SIGCHLD is discarded by default and would not wake
// sigsuspend.
void OnChildEnd(int) {}

sigset_t StoppingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : STOPPING_SIGNALS) sigaddset(&set, signal);
  return set;
}

// Number 130 is slot 2 of the third block: two steps along the chain, remainder 2.
Slot* SlotNumbered(int number) {
  SlotBlock* block = &firstBlock;
  for (int k = number / SLOTS_PER_BLOCK; k > 0 && block != nullptr; --k) block = block->next.load();
  return block ? &block->slots[number % SLOTS_PER_BLOCK] : nullptr;
}
}  // namespace

void InstallInterruptionHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnStop;
  action.sa_mask = StoppingSignals();
  for (int signal : STOPPING_SIGNALS) {
    struct sigaction previous = {};
    // A signal the tool was started with ignored (a background job's Ctrl-C) stays ignored.
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

void ResetInterruptionHandlers() {
  for (int signal : STOPPING_SIGNALS) {
    struct sigaction previous = {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == OnStop)
      std::signal(signal, SIG_DFL);
  }
}

namespace {
int Record(int directoryFd, const char* name, TemporaryKind kind) {
  if (std::strlen(name) > LONGEST_NAME) return -1;
  int number = 0;
  for (SlotBlock* block = &firstBlock;; block = block->next.load()) {
    for (Slot& slot : block->slots) {
      // Set afresh for each slot, since a failed exchange overwrites it with the state it found.
      int free = FREE;
      if (slot.state.compare_exchange_strong(free, FILLING)) {
        slot.directoryFd = directoryFd;
        slot.kind = kind;
        std::strcpy(slot.name, name);
        slot.state.store(RECORDED);
        return number;
      }
      ++number;
    }
    if (block->next.load() == nullptr) {
      SlotBlock* added = new SlotBlock;
      SlotBlock* none = nullptr;
      if (!block->next.compare_exchange_strong(none, added)) delete added;  // another thread added one
    }
  }
}
}  // namespace

int RecordTemporary(int directoryFd, const char* name) {
  return Record(directoryFd, name, FILE_ITSELF);
}

int RecordTemporaryDirectory(int directoryFd, const char* name) {
  return Record(directoryFd, name, DIRECTORY_OF_FILES);
}

int RecordMadeDirectory(int directoryFd, const char* name) {
  return Record(directoryFd, name, MADE_DIRECTORY);
}

void ForgetTemporary(int slot) {
  // A negative number, as Record returns for a name that is too long, is ignored, so callers can
  // pass it on unchecked.
  if (Slot* recorded = slot >= 0 ? SlotNumbered(slot) : nullptr) recorded->state.store(FREE);
}

DeferredInterruption::DeferredInterruption() {
  sigset_t blocked = StoppingSignals();
  sigaddset(&blocked, SIGCHLD);
  // The signals stay blocked in this thread outside WaitForSignal, so one that comes between the
  // caller's check of noted() and its wait is held pending instead of being missed.
  pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
  struct sigaction action = {};
  action.sa_handler = OnChildEnd;
  sigaction(SIGCHLD, &action, nullptr);
  notedSignal = 0;
  deferring.store(true);
}

DeferredInterruption::~DeferredInterruption() {
  deferring.store(false);
  std::signal(SIGCHLD, SIG_DFL);
  if (notedSignal != 0) {
    RemoveTemporaries();
    EndBy(notedSignal);
  }
  // Comes last: a stopping signal still pending is delivered here, with deferring off, and ends
  // the program through OnStop.
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int DeferredInterruption::noted() const {
  return notedSignal;
}

void DeferredInterruption::WaitForSignal() const {
  // Puts the earlier mask in place and waits in one step, so a signal already pending ends the
  // wait at once; the blocking mask is back on return.
  sigsuspend(&previous_);
}
