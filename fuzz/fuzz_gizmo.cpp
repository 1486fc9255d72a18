// ReadGizmoBlock on arbitrary Morph Gizmo projects attached to the fixture's object; the project may
// name the fixture's objects as targets.

#include "formats/lws_text.h"
#include "fuzz/content_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  content_fuzz::Prepare();
  static const std::string scene = formats::LwsText::Scene()
                                       .Line("LoadObject a.lwo")
                                       .Line("Plugin DisplacementHandler 1 Morph_Gizmo_Render")
                                       .Line(" fuzz.mgz")
                                       .Line("10 25")
                                       .Line("EndPlugin")
                                       .Line("ShadowOptions 7")
                                       .Text();
  static const bool written = (content_fuzz::WriteFile("gizmo.lws", scene.data(), scene.size()), true);
  (void)written;
  content_fuzz::WriteFile("fuzz.mgz", data, size);
  content_fuzz::LoadAndRelease("gizmo.lws", RENDER_SOFTWARE);
  return 0;
}
