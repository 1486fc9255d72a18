// Arbitrary scene texts that may name the fixture's objects, image and Gizmo project, loaded and then
// played and drawn: every motion, envelope, morph, bone and effect they describe is evaluated.

#include "fuzz/play_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  content_fuzz::Prepare();
  content_fuzz::WriteFile("play.lws", data, size);
  play_fuzz::Play("play.lws");
  return 0;
}
