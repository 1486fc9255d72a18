// LWO::Load on arbitrary object files, read as a scene object (surfaces, stage images, normals and
// texture coordinates) and as a Morph Gizmo target of the fixture's object (forced normals).

#include "content/entity.h"
#include "content/object_loader.h"
#include "content/surface_reader.h"
#include "fuzz/content_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  content_fuzz::Prepare();
  content_fuzz::WriteFile("fuzz.lwo", data, size);
  RenderContext renderer;
  renderer.mode = size && (data[size - 1] & 1) ? RENDER_HARDWARE : RENDER_SOFTWARE;
  Scene scene;
  scene.Configure(renderer, 32.0f, 128.0f);
  char name[256] = "a.lwo";
  Entity* base = new Entity();
  scene.entities[++scene.entityCount] = base;
  LWO::Load(scene, name, *base, LoadOptions{});
  Entity* object = new Entity();
  scene.entities[++scene.entityCount] = object;
  std::snprintf(name, sizeof name, "fuzz.lwo");
  LWO::Load(scene, name, *object, LoadOptions{});
  GenerateStageUVs(*object);
  Entity* target = new Entity();
  std::snprintf(name, sizeof name, "fuzz.lwo");
  LWO::Load(scene, name, *target, LoadOptions{0, 1, 1, base});
  ReleaseEntity(target);
  scene.Release();
  renderer.textureList.Release();
  return 0;
}
