// Scene::Load on arbitrary scene texts that may name the fixture's objects, image and Gizmo project.

#include "fuzz/content_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  content_fuzz::Prepare();
  content_fuzz::WriteFile("fuzz.lws", data, size);
  content_fuzz::LoadAndRelease("fuzz.lws", size && (data[size - 1] & 1) ? RENDER_HARDWARE : RENDER_SOFTWARE);
  return 0;
}
