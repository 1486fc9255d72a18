// Nothing is allocated inside the frame loop: this program counts every operator new (and, outside the
// sanitizer builds, which own malloc themselves, every malloc) while a loaded scene with every kind of
// entity and effect plays frame after frame in software mode, clock to presentation, drawn in bands.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "content/scene.h"
#include "content/texture_stage.h"
#include "engine/raster_target.h"
#include "engine/renderer.h"
#include "images/mul_table.h"
#include "platform/message_box.h"
#include "platform/tick_clock.h"
#include "raster/draw_frame.h"
#include "raster/offscreen_target.h"
#include "raster/raster_bands.h"
#include "tests/engine/generated_scene.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};

void* Allocate(std::size_t size) {
  if (counting) ++allocations;
  return std::malloc(size ? size : 1);
}

// Out of line, so that the compiler does not pair an inlined free with the new it sees.
[[gnu::noinline]] void Release(void* p) noexcept {
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t size) {
  if (counting) ++allocations;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  if (counting) ++allocations;
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  if (counting) ++allocations;
  return __libc_realloc(p, size);
}
}
#endif

namespace {
TEST(FrameLoop, AllocatesNothing) {
  GeneratedFiles files;
  const std::string name = WritePanningScene(files, {.extras = true});
  MessageBoxHandler previous = SetMessageBoxHandler([](const char*, const char*) {});
  BuildMulTable();
  RasterTarget target;
  OffscreenTarget frame(320, 240);
  frame.Attach(target);
  VirtualClock clock;
  RasterBands bands(3, 320);  // drawn by several threads, as the show draws
  Renderer renderer;
  renderer.rasterTarget = &target;
  renderer.frameTarget = &frame;
  SoftwareFrameDrawer drawer;
  renderer.frameDrawer = &drawer;
  renderer.tickClock = &clock;
  renderer.rasterBands = &bands;
  LoadDefaultMaps(renderer);
  Scene scene;
  scene.Configure(renderer, 1.0f, 128.0f);
  ASSERT_TRUE(scene.Load(name.c_str()));
  ASSERT_TRUE(scene.hasBackdropImage);
  ASSERT_NE(scene.ikChains, nullptr);
  int worms = 0, gizmos = 0, morphs = 0, sparks = 0, sprites = 0;
  for (uint32_t slot = 1; slot <= scene.objectCount; ++slot) {
    const Entity& e = *scene.entities[slot];
    worms += e.worm, gizmos += e.gizmoOn, morphs += e.morphOn, sparks += e.kind == ENTITY_SPARKS;
    sprites += e.polygonSize.value != 1.0f;
  }
  // Every deformation and effect takes part.
  EXPECT_EQ(worms, 1);
  EXPECT_EQ(gizmos, 1);
  EXPECT_EQ(morphs, 1);
  EXPECT_EQ(sparks, 1);
  EXPECT_EQ(sprites, 1);
  renderer.Reserve(scene, false);
  ASSERT_TRUE(renderer.AllocateBuffers(POOL_DIVISOR));
  scene.ResetClock(true, 0);
  scene.Activate();
  scene.PrepareDepthAndFog();
  ASSERT_TRUE(renderer.fogEnabled);

  uint32_t committed = 0;
  counting = true;
  for (int i = 0; i < 400; ++i) {  // over three loops of the scene at 25 ms per frame
    clock.Advance(25);
    renderer.BeginFrame(true);
    scene.AdvanceClock(true);
    scene.Update();
    committed += renderer.polygonCount;
    renderer.DrawFrame();
    renderer.Present();
  }
  counting = false;
  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(committed, 400u);
  EXPECT_GE(scene.loopCount, 2);

  scene.Release();
  renderer.ReleaseTextureList();
  FreeDefaultMaps();
  target.FreeDepthBuffer();
  SetMessageBoxHandler(previous);
}
}  // namespace
