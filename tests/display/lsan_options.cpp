// Leak checking for programs that start GTK, SDL or OpenGL: those libraries keep allocations until the
// process ends, which tests/lsan.supp lists by library; everything of ours is still checked.

extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:suppressions=" VRN_LSAN_SUPPRESSIONS;
}

// A leak from a library that was unloaded before the check has no name left to be suppressed by, and
// which libraries are unloaded depends on the machine: SDL lets go of the OpenGL driver and of whatever
// its audio driver loaded (none for "disk" or "dummy", the sound server's client for the others). No
// library is unloaded here, so every leak is reported under its library's name whatever was chosen.
extern "C" int dlclose(void*) { return 0; }
