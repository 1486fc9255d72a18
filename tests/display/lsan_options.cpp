// Leak checking for programs that start GTK, SDL or OpenGL: those libraries keep allocations until the
// process ends, which are listed in tests/lsan.supp; everything of ours is still checked.

extern "C" const char* __lsan_default_options() {
  return "suppressions=" VRN_LSAN_SUPPRESSIONS;
}
