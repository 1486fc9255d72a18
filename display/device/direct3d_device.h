#pragma once
// The Direct3D-7-style rendering device over OpenGL 3.3: render and texture-stage states that persist
// until changed, three texture stages, and triangle fans of pre-transformed vertices (format 0x444)
// drawn into a 3D surface with its z-buffer.
//
// States become GL state and one generated program per distinct stage configuration (stage_program.h),
// cached. Fans are gathered while no state that matters changes and handed to GL in one multi-draw, so
// setting a state to the value it already has costs nothing; flat shading gives every vertex of a fan
// the colour of its first vertex as the fan is gathered.

#include <cstdint>
#include <memory>
#include <vector>

#include "display/ddraw_types.h"
#include "display/device/d3d_constants.h"
#include "display/device/gl.h"
#include "display/device/gl_shared.h"
#include "display/device/stage_program.h"
#include "display/display_source.h"
#include "display/ref_counted.h"

struct DirectDrawSurface;

constexpr HRESULT D3DERR_SCENE_IN_SCENE = static_cast<HRESULT>(0x887602D0u);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = static_cast<HRESULT>(0x887602D1u);

// What the device did, for the benchmarks.
struct DeviceCounters {
  uint64_t drawPrimitives = 0;   // DrawPrimitive calls
  uint64_t glDraws = 0;          // multi-draws handed to GL
  uint64_t stateChanges = 0;     // Set* calls that changed a value
  uint64_t redundantStates = 0;  // Set* calls that set the value already there
  uint64_t programsBuilt = 0;
};

class Direct3DDevice final : public RefCounted, public PendingDrawing {
 public:
  Direct3DDevice(std::shared_ptr<GlShared> gl, DirectDrawSurface* target, DisplayDriver* formats,
                 const Guid& guid);
  bool Create();  // GL objects; false when GL refuses

  HRESULT SetViewport(const D3DViewport7& viewport);
  HRESULT EnumTextureFormats(FormatCallback callback, void* context);
  HRESULT SetRenderState(uint32_t state, uint32_t value);
  HRESULT SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value);
  HRESULT SetTexture(uint32_t stage, DirectDrawSurface* texture);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT DrawPrimitive(uint32_t type, uint32_t vertexFormat, const void* vertices, uint32_t count,
                        uint32_t flags);
  // The viewport (or the given rectangles) of the target and/or the z-buffer.
  HRESULT Clear(uint32_t count, const D3DRect* rects, uint32_t flags, uint32_t colour, float z,
                uint32_t stencil);

  uint32_t RenderState(uint32_t state) const {
    return state < D3D_RENDER_STATE_COUNT ? renderStates_[state] : 0;
  }
  uint32_t TextureStageState(uint32_t stage, uint32_t state) const {
    return stage < D3D_TEXTURE_STAGES && state < D3D_STAGE_STATE_COUNT ? stageStates_[stage][state] : 0;
  }
  DirectDrawSurface* Texture(uint32_t stage) const {
    return stage < D3D_TEXTURE_STAGES ? textures_[stage] : nullptr;
  }
  const D3DViewport7& viewport() const { return viewport_; }
  DeviceCounters counters;

  void FlushForSurfaceWork() override;

 private:
  ~Direct3DDevice() override;

  struct Program {
    StageProgramKey key;
    GLuint name;
    GLint frameSize, fogRange, fogColour, textureFactor;
  };

  void SetDefaultStates();
  void Flush();
  void ApplyState();
  const Program* FindProgram(const StageProgramKey& key);
  void ScissorToViewport();

  std::shared_ptr<GlShared> gl_;
  DirectDrawSurface* target_;  // holds a reference
  DisplayDriver* formats_;
  Guid guid_;
  uint32_t renderStates_[D3D_RENDER_STATE_COUNT] = {};
  uint32_t stageStates_[D3D_TEXTURE_STAGES][D3D_STAGE_STATE_COUNT] = {};
  DirectDrawSurface* textures_[D3D_TEXTURE_STAGES] = {};  // each holds a reference
  D3DViewport7 viewport_ = {};
  bool inScene_ = false;
  uint32_t dirty_ = ~0u;

  GLuint vertexArray_ = 0, vertexBuffer_ = 0;
  GLuint samplers_[D3D_DRAWN_STAGES] = {};
  std::vector<Program> programs_;
  const Program* program_ = nullptr;

  // The fans gathered since the last hand-over.
  std::vector<D3DTLVertex4> batch_;
  std::vector<GLint> fanFirsts_;
  std::vector<GLsizei> fanCounts_;
  uint32_t batchVertices_ = 0, batchFans_ = 0;
};
