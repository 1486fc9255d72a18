#pragma once
// The fixed-function pixel pipeline of the device as generated shaders: the colour and alpha operations
// of the texture stages, perspective-correct or affine coordinates, and linear table fog. A key holds
// what of the states changes the shader; stages after the first disabled colour operation do not count,
// so states left behind there share one program.

#include <cstdint>
#include <string>

#include "display/device/d3d_constants.h"

struct StageSetup {
  uint8_t colourOp, colourArg1, colourArg2;
  uint8_t alphaOp, alphaArg1, alphaArg2;
  uint8_t texCoordIndex;  // 0..3
  bool operator==(const StageSetup&) const = default;
};

struct StageProgramKey {
  StageSetup stages[D3D_DRAWN_STAGES] = {};
  uint8_t stageCount = 0;  // stages before the first disabled colour operation
  bool fog = false;
  bool perspective = true;
  bool operator==(const StageProgramKey&) const = default;
};

// From the device's state tables (stageStates[stage][D3DTSS_...], renderStates[D3DRENDERSTATE_...]).
StageProgramKey MakeStageProgramKey(const uint32_t (*stageStates)[D3D_STAGE_STATE_COUNT],
                                    const uint32_t* renderStates);

// Pixels the GL viewport reaches past each edge of the frame. Pre-transformed vertices lie on the frame's
// edges (the engine clips to them) and move half a pixel to GL's pixel centres; without this band GL
// would clip every triangle touching the right or bottom edge again, and the parts it clips off come
// out black (Mesa llvmpipe). The framebuffer's own bounds keep the band unseen.
constexpr int32_t STAGE_VIEWPORT_GUARD = 8;

// Vertex inputs: 0 position (x, y, z, rhw), 1 diffuse, 2..5 the four coordinate pairs. Uniforms:
// frameSize (pixels), fogRange (start, end), fogColour, textureFactor, stageTexture0..2.
std::string StageVertexShader(const StageProgramKey& key);
std::string StageFragmentShader(const StageProgramKey& key);
