/*
 * Draws Direct3D-style triangle fans through OpenGL, gathering them into batches. DrawPrimitive
 * only copies vertices into memory; Flush applies the pending state and sends all gathered fans in
 * one multi-draw. A setter whose change affects gathered fans calls Flush before storing the new
 * value, then marks the matching bits of dirty_, which ApplyState turns into GL calls at the next
 * draw. Create must succeed before anything is drawn, and fans are accepted only between
 * BeginScene and EndScene. Shader programs are built on demand from the stage and render states
 * and kept for reuse.
 */
#include "display/device/direct3d_device.h"

#include <bit>
#include <cstddef>

#include "display/device/gl_formats.h"
#include "display/device/surface.h"

namespace {
// Limits of one batch: 65536 vertices and 16384 fans. DrawPrimitive flushes before either would be
// exceeded, and refuses a single fan larger than the whole vertex batch.
constexpr uint32_t BATCH_VERTICES = 1 << 16;
constexpr uint32_t BATCH_FANS = 1 << 14;

// Groups of GL state that no longer match the stored Direct3D states. A bit is set when a value
// changes and stays set until ApplyState has brought GL up to date.
enum Dirty : uint32_t {
  DIRTY_TARGET = 1 << 0,  // framebuffer, vertex array, GL viewport
  DIRTY_PROGRAM = 1 << 1,
  DIRTY_UNIFORMS = 1 << 2,
  DIRTY_BLEND = 1 << 3,
  DIRTY_DEPTH = 1 << 4,
  DIRTY_RASTER = 1 << 5,  // culling and the viewport's scissor
  DIRTY_SAMPLERS = 1 << 6,
  DIRTY_TEXTURES = 1 << 7,
};

// What a changed render state makes stale; 0: nothing GL holds (it is read as fans are gathered, or
// never).
uint32_t RenderStateDirt(uint32_t state) {
  switch (state) {
    case D3DRENDERSTATE_ZENABLE:
    case D3DRENDERSTATE_ZWRITEENABLE:
    case D3DRENDERSTATE_ZFUNC:
      return DIRTY_DEPTH;
    case D3DRENDERSTATE_ALPHABLENDENABLE:
    case D3DRENDERSTATE_SRCBLEND:
    case D3DRENDERSTATE_DESTBLEND:
      return DIRTY_BLEND;
    case D3DRENDERSTATE_CULLMODE:
      return DIRTY_RASTER;
    case D3DRENDERSTATE_FOGENABLE:
    case D3DRENDERSTATE_FOGTABLEMODE:
    case D3DRENDERSTATE_TEXTUREPERSPECTIVE:
      return DIRTY_PROGRAM;
    case D3DRENDERSTATE_FOGSTART:
    case D3DRENDERSTATE_FOGEND:
    case D3DRENDERSTATE_FOGCOLOR:
    case D3DRENDERSTATE_TEXTUREFACTOR:
      return DIRTY_UNIFORMS;
    // The shade mode ends up here: DrawPrimitive works it into the vertex colours as it copies
    // them, so changing it needs no flush and fans of both modes can share a batch.
    default:
      return 0;
  }
}

// Addressing and filters live in GL sampler objects, while operations, arguments and coordinate
// indices are part of the shader, so changing one of those selects another program.
uint32_t StageStateDirt(uint32_t state) {
  switch (state) {
    case D3DTSS_ADDRESS:
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
      return DIRTY_SAMPLERS;
    case D3DTSS_COLOROP:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAOP:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_TEXCOORDINDEX:
      return DIRTY_PROGRAM;
    default:
      return 0;
  }
}

GLenum BlendFactor(uint32_t blend) {
  // Indexed by the D3DBLEND_ value, which starts at 1; entry 0 only fills the gap.
  // D3DBLEND_SRCALPHA is 5 and picks GL_SRC_ALPHA. Values past the table give GL_ONE.
  static constexpr GLenum FACTORS[] = {GL_ZERO,
                                       GL_ZERO,
                                       GL_ONE,
                                       GL_SRC_COLOR,
                                       GL_ONE_MINUS_SRC_COLOR,
                                       GL_SRC_ALPHA,
                                       GL_ONE_MINUS_SRC_ALPHA,
                                       GL_DST_ALPHA,
                                       GL_ONE_MINUS_DST_ALPHA,
                                       GL_DST_COLOR,
                                       GL_ONE_MINUS_DST_COLOR};
  return blend < std::size(FACTORS) ? FACTORS[blend] : GL_ONE;
}

GLenum DepthFunction(uint32_t function) {
  // Indexed by the D3DCMP_ value, from 1 to 8. The unused 0 and anything past the end fall back to
  // GL_LEQUAL, matching the default set in SetDefaultStates.
  static constexpr GLenum FUNCTIONS[] = {GL_LEQUAL,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return function < std::size(FUNCTIONS) ? FUNCTIONS[function] : GL_LEQUAL;
}

GLint AddressMode(uint32_t address) {
  switch (address) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    default:
      return GL_REPEAT;
  }
}

// Compile errors are not checked here: a shader that failed makes the link fail, and FindProgram
// tests that.
GLuint CompileShader(GLenum type, const std::string& source) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// Splits 0xAARRGGBB into floats from 0 to 1: 0xFFFF8000 gives red 1, green about 0.502, blue 0 and
// alpha 1. The location must belong to the program in use, and as a vec4 or vec3 to suit
// `withAlpha`.
void SetColourUniform(GLint location, uint32_t colour, bool withAlpha) {
  const float r = ((colour >> 16) & 0xFF) / 255.0f, g = ((colour >> 8) & 0xFF) / 255.0f,
              b = (colour & 0xFF) / 255.0f;
  if (withAlpha)
    glUniform4f(location, r, g, b, (colour >> 24) / 255.0f);
  else
    glUniform3f(location, r, g, b);
}
}  // namespace

Direct3DDevice::Direct3DDevice(std::shared_ptr<GlShared> gl, DirectDrawSurface* target,
                               DisplayDriver* formats, const Guid& guid)
    : gl_(std::move(gl)), target_(target), formats_(formats), guid_(guid) {
  // The device keeps its target alive until the destructor. The defaults read the target's size
  // and depth buffer, so target_ must be set by then.
  target_->AddRef();
  SetDefaultStates();
}

Direct3DDevice::~Direct3DDevice() {
  // A device that Create turned away was never registered, and must not unregister the one that
  // is.
  if (gl_->device == this) gl_->device = nullptr;
  // The deletions below act on the current context, so it has to be this device's.
  gl_->MakeCurrent();
  for (const Program& program : programs_) glDeleteProgram(program.name);
  glDeleteSamplers(D3D_DRAWN_STAGES, samplers_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
  for (DirectDrawSurface*& texture : textures_) ReleaseAndClear(texture);
  target_->Release();
}

void Direct3DDevice::SetDefaultStates() {
  uint32_t* r = renderStates_;
  r[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
  // Depth testing starts switched on only when the target has a depth buffer.
  r[D3DRENDERSTATE_ZENABLE] = target_->hasDepth() ? 1 : 0;
  r[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  r[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  r[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  r[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  r[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  r[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  r[D3DRENDERSTATE_FOGSTART] = FloatBits(0.0f);
  r[D3DRENDERSTATE_FOGEND] = FloatBits(1.0f);
  r[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFF;
  r[D3DRENDERSTATE_CLIPPING] = 1;
  r[D3DRENDERSTATE_LIGHTING] = 1;
  for (uint32_t stage = 0; stage < D3D_TEXTURE_STAGES; ++stage) {
    uint32_t* s = stageStates_[stage];
    // Only stage 0 starts active, multiplying the texture with the current colour and taking alpha
    // from the texture; the later stages stay off until they are set.
    s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage first reads the coordinate pair with its own number.
    s[D3DTSS_TEXCOORDINDEX] = stage;
    s[D3DTSS_ADDRESS] = s[D3DTSS_ADDRESSU] = s[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    s[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    s[D3DTSS_MINFILTER] = D3DTFN_POINT;
  }
  viewport_ = {0, 0, target_->width(), target_->height(), 0.0f, 1.0f};
}

bool Direct3DDevice::Create() {
  const GlFloatMode floatMode;
  gl_->BeginSurfaceWork();
  if (gl_->device) return false;  // one device draws with a context at a time
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenSamplers(D3D_DRAWN_STAGES, samplers_);
  glBindVertexArray(vertexArray_);
  // Must stay ahead of the attribute set-up: glVertexAttribPointer records the buffer bound at
  // that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  constexpr GLsizei stride = sizeof(D3DTLVertex4);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(D3DTLVertex4, x)));
  glEnableVertexAttribArray(1);
  // The 0xAARRGGBB word is read as the bytes B, G, R, A: its order in memory.
  static_assert(std::endian::native == std::endian::little);
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(D3DTLVertex4, diffuse)));
  for (GLuint pair = 0; pair < 4; ++pair) {
    glEnableVertexAttribArray(2 + pair);
    // Attributes 2 to 5 are the four coordinate pairs. The array starts at byte 20, after four
    // floats and the colour, so pair 2 starts at 20 + 16 = 36, and pair 3 ends at 52, the stride.
    glVertexAttribPointer(2 + pair, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(D3DTLVertex4, tex) + pair * 2 * sizeof(float)));
  }
  glBindVertexArray(0);
  // Sized once to the full limits, so DrawPrimitive can write by index without growing anything.
  batch_.resize(BATCH_VERTICES);
  fanFirsts_.resize(BATCH_FANS);
  fanCounts_.resize(BATCH_FANS);
  if (glGetError() != GL_NO_ERROR) return false;
  gl_->device = this;
  // Nothing has been sent to GL yet, so the first flush must set every group.
  dirty_ = ~0u;
  return true;
}

HRESULT Direct3DDevice::SetViewport(const D3DViewport7& viewport) {
  // The viewport must not be empty and must lie within the target: on one 640 wide, x 600 with
  // width 40 is accepted, width 41 is not.
  if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > target_->width() ||
      viewport.y + viewport.height > target_->height())
    return DDERR_INVALIDPARAMS;
  Flush();
  viewport_ = viewport;
  // Vertices arrive already in screen coordinates, so the viewport only clips. It becomes the
  // scissor rectangle, while ApplyState sets the GL viewport from the target's size.
  dirty_ |= DIRTY_RASTER;
  return DD_OK;
}

HRESULT Direct3DDevice::EnumTextureFormats(FormatCallback callback, void* context) {
  // A display driver, when there is one, answers with its own formats; otherwise the ones GL
  // offers are reported.
  if (formats_) return formats_->EnumTextureFormats(guid_, callback, context) ? DD_OK : DDERR_GENERIC;
  ReportFormats(GlTextureFormats(), callback, context);
  return DD_OK;
}

HRESULT Direct3DDevice::SetRenderState(uint32_t state, uint32_t value) {
  if (state >= D3D_RENDER_STATE_COUNT) return DDERR_INVALIDPARAMS;
  if (renderStates_[state] == value) {
    ++counters.redundantStates;
    return DD_OK;
  }
  ++counters.stateChanges;
  const uint32_t dirt = RenderStateDirt(state);
  // Has to come before the new value is stored, because the gathered fans were submitted under the
  // old one.
  if (dirt) Flush();
  renderStates_[state] = value;
  dirty_ |= dirt;
  return DD_OK;
}

HRESULT Direct3DDevice::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
  if (stage >= D3D_TEXTURE_STAGES || state >= D3D_STAGE_STATE_COUNT) return DDERR_INVALIDPARAMS;
  uint32_t* s = stageStates_[stage];
  const bool both = state == D3DTSS_ADDRESS;
  // The combined state alone is not enough. After ADDRESS = WRAP and then ADDRESSU = CLAMP, the
  // stored ADDRESS is still WRAP, yet setting it to WRAP again must reset ADDRESSU.
  if (s[state] == value && (!both || (s[D3DTSS_ADDRESSU] == value && s[D3DTSS_ADDRESSV] == value))) {
    ++counters.redundantStates;
    return DD_OK;
  }
  ++counters.stateChanges;
  // Stages past the drawn ones keep their values but change nothing on screen.
  const uint32_t dirt = stage < D3D_DRAWN_STAGES ? StageStateDirt(state) : 0;
  if (dirt) Flush();
  s[state] = value;
  if (both) s[D3DTSS_ADDRESSU] = s[D3DTSS_ADDRESSV] = value;
  dirty_ |= dirt;
  return DD_OK;
}

HRESULT Direct3DDevice::SetTexture(uint32_t stage, DirectDrawSurface* texture) {
  if (stage >= D3D_TEXTURE_STAGES || (texture && texture->kind() != SurfaceKind::TEXTURE))
    return DDERR_INVALIDPARAMS;
  if (textures_[stage] == texture) {
    ++counters.redundantStates;
    return DD_OK;
  }
  ++counters.stateChanges;
  // The gathered fans still need the old texture, so they are drawn before its reference is given
  // back. Stages that are not drawn need no flush.
  if (stage < D3D_DRAWN_STAGES) Flush();
  // The device holds a reference to each texture it has set, so the caller may release its own.
  if (texture) texture->AddRef();
  ReleaseAndClear(textures_[stage]);
  textures_[stage] = texture;
  dirty_ |= DIRTY_TEXTURES;
  return DD_OK;
}

HRESULT Direct3DDevice::BeginScene() {
  if (inScene_) return D3DERR_SCENE_IN_SCENE;
  inScene_ = true;
  return DD_OK;
}

HRESULT Direct3DDevice::EndScene() {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  // Nothing stays gathered past the end of the scene.
  Flush();
  inScene_ = false;
  return DD_OK;
}

HRESULT Direct3DDevice::DrawPrimitive(uint32_t type, uint32_t vertexFormat, const void* vertices,
                                      uint32_t count, uint32_t) {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  if (type != D3DPT_TRIANGLEFAN || vertexFormat != D3DFVF_PRETRANSFORMED_TEX4 || !vertices ||
      count > BATCH_VERTICES)
    return DDERR_INVALIDPARAMS;
  ++counters.drawPrimitives;
  // Fewer than three vertices make no triangle. The call counts as a success but adds nothing to
  // the batch.
  if (count < 3) return DD_OK;
  // With 65530 vertices gathered, a fan of 10 would pass 65536, so the batch is drawn first and
  // the fan starts the next one at index 0.
  if (batchVertices_ + count > BATCH_VERTICES || batchFans_ == BATCH_FANS) Flush();
  const auto* from = static_cast<const D3DTLVertex4*>(vertices);
  D3DTLVertex4* to = batch_.data() + batchVertices_;
  std::copy(from, from + count, to);
  // Flat shading gives the whole fan its first vertex's colour. This changes the copy in the
  // batch, not the caller's vertices.
  if (renderStates_[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT)
    for (uint32_t i = 1; i < count; ++i) to[i].diffuse = from[0].diffuse;
  // The fan's start and length go to glMultiDrawArrays, which keeps neighbouring fans from joining
  // up.
  fanFirsts_[batchFans_] = static_cast<GLint>(batchVertices_);
  fanCounts_[batchFans_] = static_cast<GLsizei>(count);
  ++batchFans_;
  batchVertices_ += count;
  return DD_OK;
}

HRESULT Direct3DDevice::Clear(uint32_t count, const D3DRect* rects, uint32_t flags, uint32_t colour, float z,
                              uint32_t) {
  // Fans submitted before the clear must be drawn before it, or they would appear on top of the
  // cleared area.
  Flush();
  gl_->MakeCurrent();
  const GlFloatMode floatMode;
  glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    // glClear obeys the write masks, so colour and depth writes are switched on for what is being
    // cleared, whatever the render states say.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                 (colour >> 24) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_ZBUFFER) && target_->hasDepth()) {
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  // glClear is also limited by the scissor, which is how single rectangles are cleared. Without
  // rectangles the area is the viewport, not the whole target.
  glEnable(GL_SCISSOR_TEST);
  if (count == 0 || !rects) {
    ScissorToViewport();
    if (mask) glClear(mask);
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      // Rows are stored top first, so y1 is used as it stands, with no flip. The right and bottom
      // edges are exclusive: x1 10 and x2 30 clear 20 columns.
      glScissor(rects[i].x1, rects[i].y1, rects[i].x2 - rects[i].x1, rects[i].y2 - rects[i].y1);
      if (mask) glClear(mask);
    }
  }
  // The depth mask, scissor and framebuffer binding were changed behind the stored states, so the
  // next draw has to set them again.
  dirty_ |= DIRTY_DEPTH | DIRTY_RASTER | DIRTY_TARGET;
  return DD_OK;
}

void Direct3DDevice::FlushForSurfaceWork() {
  // Draws what is gathered while its state still holds, then marks everything stale, so that the
  // next draw does not depend on the bindings other GL work leaves behind.
  Flush();
  dirty_ = ~0u;
}

void Direct3DDevice::ScissorToViewport() {
  glScissor(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
            static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
}

const Direct3DDevice::Program* Direct3DDevice::FindProgram(const StageProgramKey& key) {
  for (const Program& program : programs_)
    if (program.key == key) return &program;
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, StageVertexShader(key));
  const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, StageFragmentShader(key));
  const GLuint name = glCreateProgram();
  glAttachShader(name, vertex);
  glAttachShader(name, fragment);
  glLinkProgram(name);
  // GL only marks an attached shader for deletion; it goes when its program is deleted.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(name, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(name);
    // A failed key is not stored, so the next lookup for it tries to build it again.
    return nullptr;
  }
  // glUniform1i writes to the program in use. GL keeps the values with the program, so the texture
  // units need setting only once: stageTexture0 reads unit 0, and so on.
  glUseProgram(name);
  for (int stage = 0; stage < int(D3D_DRAWN_STAGES); ++stage)
    glUniform1i(glGetUniformLocation(name, ("stageTexture" + std::to_string(stage)).c_str()), stage);
  ++counters.programsBuilt;
  // Programs are kept by address; the cache only grows, so reserve keeps those addresses.
  if (programs_.capacity() == programs_.size()) programs_.reserve(programs_.size() * 2 + 16);
  programs_.push_back({key, name, glGetUniformLocation(name, "frameSize"),
                       glGetUniformLocation(name, "fogRange"), glGetUniformLocation(name, "fogColour"),
                       glGetUniformLocation(name, "textureFactor")});
  return &programs_.back();
}

void Direct3DDevice::ApplyState() {
  const uint32_t* r = renderStates_;
  if (dirty_ & DIRTY_TARGET) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
    // The GL viewport extends past the target by the guard on every side; the scissor set further
    // down does the clipping to the Direct3D viewport.
    glViewport(-STAGE_VIEWPORT_GUARD, -STAGE_VIEWPORT_GUARD,
               static_cast<GLsizei>(target_->width()) + 2 * STAGE_VIEWPORT_GUARD,
               static_cast<GLsizei>(target_->height()) + 2 * STAGE_VIEWPORT_GUARD);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  if (dirty_ & DIRTY_PROGRAM) {
    // A program that cannot be built (it never should) leaves the previous one in place.
    const Program* found = FindProgram(MakeStageProgramKey(stageStates_, renderStates_));
    if (found) program_ = found;
    // Uniform values belong to a program, so one newly selected may hold none or outdated ones and
    // must be given them all.
    dirty_ |= DIRTY_UNIFORMS;
  }
  if (program_ && (dirty_ & (DIRTY_PROGRAM | DIRTY_UNIFORMS | DIRTY_TARGET))) {
    // Must come before the glUniform calls, which act on the program in use.
    glUseProgram(program_->name);
    glUniform2f(program_->frameSize, static_cast<float>(target_->width()),
                static_cast<float>(target_->height()));
    glUniform2f(program_->fogRange, BitsFloat(r[D3DRENDERSTATE_FOGSTART]),
                BitsFloat(r[D3DRENDERSTATE_FOGEND]));
    SetColourUniform(program_->fogColour, r[D3DRENDERSTATE_FOGCOLOR], false);
    SetColourUniform(program_->textureFactor, r[D3DRENDERSTATE_TEXTUREFACTOR], true);
  }
  if (dirty_ & DIRTY_BLEND) {
    if (r[D3DRENDERSTATE_ALPHABLENDENABLE]) {
      glEnable(GL_BLEND);
      glBlendFunc(BlendFactor(r[D3DRENDERSTATE_SRCBLEND]), BlendFactor(r[D3DRENDERSTATE_DESTBLEND]));
    } else {
      glDisable(GL_BLEND);
    }
  }
  if (dirty_ & DIRTY_DEPTH) {
    if (r[D3DRENDERSTATE_ZENABLE] && target_->hasDepth()) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(DepthFunction(r[D3DRENDERSTATE_ZFUNC]));
      glDepthMask(r[D3DRENDERSTATE_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
      // With the depth test off GL writes no depth either, so the depth mask can stay as it is.
      glDisable(GL_DEPTH_TEST);
    }
  }
  if (dirty_ & DIRTY_RASTER) {
    const uint32_t cull = r[D3DRENDERSTATE_CULLMODE];
    // Framebuffer rows are stored top first, so a polygon clockwise on the screen is counter-clockwise
    // to GL: its front face.
    if (cull == D3DCULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    glEnable(GL_SCISSOR_TEST);
    ScissorToViewport();
  }
  if (dirty_ & DIRTY_SAMPLERS) {
    for (uint32_t stage = 0; stage < D3D_DRAWN_STAGES; ++stage) {
      const uint32_t* s = stageStates_[stage];
      // Wrapping and filters are set on the device's own samplers, which take precedence over a
      // texture's settings, so one texture can be used differently in two stages.
      glSamplerParameteri(samplers_[stage], GL_TEXTURE_WRAP_S, AddressMode(s[D3DTSS_ADDRESSU]));
      glSamplerParameteri(samplers_[stage], GL_TEXTURE_WRAP_T, AddressMode(s[D3DTSS_ADDRESSV]));
      glSamplerParameteri(samplers_[stage], GL_TEXTURE_MAG_FILTER,
                          s[D3DTSS_MAGFILTER] == D3DTFG_LINEAR ? GL_LINEAR : GL_NEAREST);
      glSamplerParameteri(samplers_[stage], GL_TEXTURE_MIN_FILTER,
                          s[D3DTSS_MINFILTER] == D3DTFN_LINEAR ? GL_LINEAR : GL_NEAREST);
    }
  }
  if (dirty_ & (DIRTY_TEXTURES | DIRTY_SAMPLERS | DIRTY_TARGET)) {
    for (uint32_t stage = 0; stage < D3D_DRAWN_STAGES; ++stage) {
      glActiveTexture(GL_TEXTURE0 + stage);
      // A stage without a texture gets 0, which unbinds whatever the unit had before.
      glBindTexture(GL_TEXTURE_2D, textures_[stage] ? textures_[stage]->texture() : 0);
      glBindSampler(stage, samplers_[stage]);
    }
  }
  dirty_ = 0;
}

void Direct3DDevice::Flush() {
  // With nothing gathered the dirty bits are left waiting, so a run of state changes between two
  // fans costs a single ApplyState.
  if (batchFans_ == 0) return;
  gl_->MakeCurrent();
  const GlFloatMode floatMode;
  ApplyState();
  // Gives the buffer new storage at each flush, so vertices of draws still in progress are not
  // overwritten.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices_ * sizeof(D3DTLVertex4)), batch_.data(),
               GL_STREAM_DRAW);
  glMultiDrawArrays(GL_TRIANGLE_FAN, fanFirsts_.data(), fanCounts_.data(), static_cast<GLsizei>(batchFans_));
  ++counters.glDraws;
  // Both counts go back to zero together, as fanFirsts_ holds positions within the current batch.
  batchVertices_ = batchFans_ = 0;
}
