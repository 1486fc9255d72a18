// Leak checking for programs that start GTK, SDL or OpenGL: those libraries keep allocations until the
// process ends, which tests/lsan.supp lists by library; everything of ours is still checked.

#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:suppressions=" VRN_LSAN_SUPPRESSIONS;
}

namespace {
// The OpenGL driver is unloaded when SDL lets go of OpenGL, and a leak from an unloaded library has no
// name to suppress it by: keep the driver's libraries loaded to the end.
const bool openGlKeptLoaded = [] {
  for (const char* library :
       {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(library, RTLD_LAZY | RTLD_NODELETE);
  return true;
}();
}  // namespace
