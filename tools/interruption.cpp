#include "tools/interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {
constexpr int STOPPING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int SLOTS_PER_BLOCK = 64;
constexpr size_t LONGEST_NAME = 255;

enum SlotState : int { FREE, FILLING, RECORDED };

struct Slot {
  std::atomic<int> state{FREE};
  int directoryFd = -1;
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

void RemoveTemporaries() {
  for (SlotBlock* block = &firstBlock; block != nullptr; block = block->next.load())
    for (Slot& slot : block->slots)
      if (slot.state.load() == RECORDED) unlinkat(slot.directoryFd, slot.name, 0);
}

// Ends the program by `signal` as if no handler had been installed.
void EndBy(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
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

void OnChildEnd(int) {}

sigset_t StoppingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : STOPPING_SIGNALS) sigaddset(&set, signal);
  return set;
}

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

int RecordTemporary(int directoryFd, const char* name) {
  if (std::strlen(name) > LONGEST_NAME) return -1;
  int number = 0;
  for (SlotBlock* block = &firstBlock;; block = block->next.load()) {
    for (Slot& slot : block->slots) {
      int free = FREE;
      if (slot.state.compare_exchange_strong(free, FILLING)) {
        slot.directoryFd = directoryFd;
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

void ForgetTemporary(int slot) {
  if (Slot* recorded = slot >= 0 ? SlotNumbered(slot) : nullptr) recorded->state.store(FREE);
}

DeferredInterruption::DeferredInterruption() {
  sigset_t blocked = StoppingSignals();
  sigaddset(&blocked, SIGCHLD);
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
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int DeferredInterruption::noted() const {
  return notedSignal;
}

void DeferredInterruption::WaitForSignal() const {
  sigsuspend(&previous_);
}
