#include "platform/sdl/sdl_message_box.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/message_box.h"

namespace {
bool DisplayAvailable() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

// SDL turns Ctrl-C and kill into a quit event, which nothing reads while a modal box waits for its OK,
// and shows the box from a process it forks. While a box is up, those signals end that process and then
// this one, as they would without SDL. The full screen never changed the display's mode.
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM};
char boxChildren[64];  // "/proc/self/task/TID/children" of the thread that shows the box

void EndWithTheBox(int signal) {
  const int list = open(boxChildren, O_RDONLY | O_CLOEXEC);  // none in the box's own process
  if (list >= 0) {
    char text[256];
    const ssize_t got = read(list, text, sizeof text);
    close(list);
    pid_t child = 0;
    for (ssize_t i = 0; i < got; ++i) {
      if (text[i] >= '0' && text[i] <= '9') {
        child = child * 10 + (text[i] - '0');
        continue;
      }
      if (child > 0) kill(child, signal);
      child = 0;
    }
  }
  std::signal(signal, SIG_DFL);
  raise(signal);  // taken once the handler returns
}

class StoppableWhileShown {
 public:
  StoppableWhileShown() {
    std::snprintf(boxChildren, sizeof boxChildren, "/proc/self/task/%ld/children", long(gettid()));
    struct sigaction ending = {};
    ending.sa_handler = EndWithTheBox;
    for (size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
      sigaction(STOP_SIGNALS[i], nullptr, &kept_[i]);
      if (kept_[i].sa_handler != SIG_IGN) sigaction(STOP_SIGNALS[i], &ending, nullptr);
    }
  }
  ~StoppableWhileShown() {
    for (size_t i = 0; i < std::size(STOP_SIGNALS); ++i) sigaction(STOP_SIGNALS[i], &kept_[i], nullptr);
  }
  StoppableWhileShown(const StoppableWhileShown&) = delete;
  StoppableWhileShown& operator=(const StoppableWhileShown&) = delete;

 private:
  struct sigaction kept_[std::size(STOP_SIGNALS)] = {};
};
}  // namespace

void ShowSdlMessageBox(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  if (!DisplayAvailable()) return;
  const StoppableWhileShown stoppable;
  SDL_ShowSimpleMessageBox(0, caption, text, nullptr);
}

void InstallSdlMessageBoxes() {
  SetMessageBoxHandler(ShowSdlMessageBox);
}
