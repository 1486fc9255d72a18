/*
 * Translates texture-stage and render states into GLSL source text. MakeStageProgramKey reduces
 * the state tables to a comparable key, and the two shader functions build their text from that
 * key alone, so any state that is to change the text has to enter the key. The fragment text
 * chains the stages: each reads current, combines its arguments through Argument and Operation,
 * and leaves a clamped result for the next.
 */
#include "display/device/stage_program.h"

#include <cstdio>

namespace {
// SELECTARG1 and SELECTARG2 each ignore the other argument: with colourOp SELECTARG2, colourArg1
// TEXTURE, colourArg2 DIFFUSE and alpha disabled the result is false. The colour operation needs
// no DISABLE test because the key ends before such a stage.
bool UsesTexture(const StageSetup& s) {
  auto texture = [](uint8_t arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
  const bool colourArg1 = s.colourOp != D3DTOP_SELECTARG2, colourArg2 = s.colourOp != D3DTOP_SELECTARG1;
  const bool alphaOn = s.alphaOp != D3DTOP_DISABLE;
  const bool alphaArg1 = alphaOn && s.alphaOp != D3DTOP_SELECTARG2;
  const bool alphaArg2 = alphaOn && s.alphaOp != D3DTOP_SELECTARG1;
  return (colourArg1 && texture(s.colourArg1)) || (colourArg2 && texture(s.colourArg2)) ||
         (alphaArg1 && texture(s.alphaArg1)) || (alphaArg2 && texture(s.alphaArg2));
}

// An argument as a vec4 expression; CURRENT at the first stage is the diffuse colour.
std::string Argument(uint8_t arg, int stage) {
  std::string source;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      source = "diffuse";
      break;
    case D3DTA_CURRENT:
      source = "current";
      break;
    case D3DTA_TEXTURE:
      source = "texel" + std::to_string(stage);
      break;
    case D3DTA_TFACTOR:
      source = "textureFactor";
      break;
    default:
      source = "vec4(0.0)";  // no specular colour in this vertex format
  }
  // Complement goes before alpha replication, so with both flags the texture of stage 0 becomes
  // (vec4(1.0) - texel0).aaaa, the inverted alpha in all four components.
  if (arg & D3DTA_COMPLEMENT) source = "(vec4(1.0) - " + source + ")";
  if (arg & D3DTA_ALPHAREPLICATE) source = source + ".aaaa";
  return source;
}

// The operation on two arguments in the components `c` (".rgb" or ".a"); empty for an operation that
// keeps the current value.
std::string Operation(uint8_t op, const std::string& a1, const std::string& a2, const char* c) {
  // The brackets make the suffix apply to the whole argument: MODULATE2X on texel0 and current
  // gives (texel0).rgb * (current).rgb * 2.0.
  const std::string x = "(" + a1 + ")" + c, y = "(" + a2 + ")" + c;
  switch (op) {
    case D3DTOP_SELECTARG1:
      return x;
    case D3DTOP_SELECTARG2:
      return y;
    case D3DTOP_MODULATE:
      return x + " * " + y;
    case D3DTOP_MODULATE2X:
      return x + " * " + y + " * 2.0";
    case D3DTOP_MODULATE4X:
      return x + " * " + y + " * 4.0";
    case D3DTOP_ADD:
      return x + " + " + y;
    case D3DTOP_ADDSIGNED:
      return x + " + " + y + " - 0.5";
    case D3DTOP_SUBTRACT:
      return x + " - " + y;
    default:
      return {};
  }
}

// Both shaders take the qualifier of coords from here, so that output and input agree. Empty means
// GLSL's default, perspective-correct interpolation.
const char* Interpolation(const StageProgramKey& key) {
  return key.perspective ? "" : "noperspective ";
}
}  // namespace

StageProgramKey MakeStageProgramKey(const uint32_t (*stageStates)[D3D_STAGE_STATE_COUNT],
                                    const uint32_t* renderStates) {
  StageProgramKey key;
  for (uint32_t stage = 0; stage < D3D_DRAWN_STAGES; ++stage) {
    const uint32_t* s = stageStates[stage];
    if (s[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    // Entries past stageCount keep their zeros, which the defaulted key comparison relies on. The
    // mask keeps the index inside coords[4]: 5 becomes 1.
    key.stages[stage] = {
        static_cast<uint8_t>(s[D3DTSS_COLOROP]),          static_cast<uint8_t>(s[D3DTSS_COLORARG1]),
        static_cast<uint8_t>(s[D3DTSS_COLORARG2]),        static_cast<uint8_t>(s[D3DTSS_ALPHAOP]),
        static_cast<uint8_t>(s[D3DTSS_ALPHAARG1]),        static_cast<uint8_t>(s[D3DTSS_ALPHAARG2]),
        static_cast<uint8_t>(s[D3DTSS_TEXCOORDINDEX] & 3)};
    key.stageCount = static_cast<uint8_t>(stage + 1);
  }
  key.fog =
      renderStates[D3DRENDERSTATE_FOGENABLE] && renderStates[D3DRENDERSTATE_FOGTABLEMODE] == D3DFOG_LINEAR;
  key.perspective = renderStates[D3DRENDERSTATE_TEXTUREPERSPECTIVE] != 0;
  return key;
}

std::string StageVertexShader(const StageProgramKey& key) {
  // The guard term matches a viewport that starts that far outside the frame: with width 640 and
  // guard 8, x = 0 gives 17 / 656 - 1, which lands at window x 0.5. position.w holds 1/w, so the
  // position is multiplied by w to survive GL's division, and w makes perspective-correct coords
  // possible; zero or negative input falls back to 1.
  const std::string i = Interpolation(key);
  return "#version 330 core\n"
         "layout(location = 0) in vec4 position;\n"
         "layout(location = 1) in vec4 diffuseIn;\n"
         "layout(location = 2) in vec2 coords0;\n"
         "layout(location = 3) in vec2 coords1;\n"
         "layout(location = 4) in vec2 coords2;\n"
         "layout(location = 5) in vec2 coords3;\n"
         "uniform vec2 frameSize;\n"
         "noperspective out vec4 diffuse;\n" +
         i + "out vec2 coords[4];\n" + "const float guard = " + std::to_string(STAGE_VIEWPORT_GUARD) +
         ".0;\n" +
         "void main() {\n"
         // Pixel centres lie on whole coordinates; GL's lie half a pixel in. Rows are stored top first.
         "  vec2 ndc = (position.xy + 0.5 + guard) * 2.0 / (frameSize + 2.0 * guard) - 1.0;\n"
         "  float w = position.w > 0.0 ? 1.0 / position.w : 1.0;\n"
         "  gl_Position = vec4(ndc * w, (2.0 * position.z - 1.0) * w, w);\n"
         "  diffuse = diffuseIn;\n"
         "  coords[0] = coords0; coords[1] = coords1; coords[2] = coords2; coords[3] = coords3;\n"
         "}\n";
}

std::string StageFragmentShader(const StageProgramKey& key) {
  std::string s =
      "#version 330 core\n"
      "noperspective in vec4 diffuse;\n" +
      std::string(Interpolation(key)) +
      "in vec2 coords[4];\n"
      "uniform vec2 fogRange;\n"
      "uniform vec3 fogColour;\n"
      "uniform vec4 textureFactor;\n"
      "uniform sampler2D stageTexture0, stageTexture1, stageTexture2;\n"
      "out vec4 colour;\n"
      "void main() {\n"
      "  vec4 current = diffuse;\n";
  for (int stage = 0; stage < key.stageCount; ++stage) {
    const StageSetup& st = key.stages[stage];
    const std::string n = std::to_string(stage);
    // Samplers are declared for stages 0 to 2, so a larger D3D_DRAWN_STAGES needs more of them
    // above.
    if (UsesTexture(st))
      s += "  vec4 texel" + n + " = texture(stageTexture" + n + ", coords[" +
           std::to_string(st.texCoordIndex) + "]);\n";
    const std::string rgb =
        Operation(st.colourOp, Argument(st.colourArg1, stage), Argument(st.colourArg2, stage), ".rgb");
    const std::string a =
        Operation(st.alphaOp, Argument(st.alphaArg1, stage), Argument(st.alphaArg2, stage), ".a");
    // Both operations read the stage's input; a disabled alpha operation passes the alpha on.
    s += "  current = clamp(vec4(" + (rgb.empty() ? std::string("current.rgb") : rgb) + ", " +
         (a.empty() ? std::string("current.a") : a) + "), 0.0, 1.0);\n";
  }
  // Fog follows the last stage and leaves alpha alone. With fogRange (0.5, 1.0), depth 0.75 gives
  // visible 0.5, an even mix. A span of zero or less cannot be divided by and becomes a hard edge
  // at the end value.
  if (key.fog)
    s += "  float span = fogRange.y - fogRange.x;\n"
         "  float visible = span > 0.0 ? clamp((fogRange.y - gl_FragCoord.z) / span, 0.0, 1.0)\n"
         "                             : (gl_FragCoord.z < fogRange.y ? 1.0 : 0.0);\n"
         "  current.rgb = mix(fogColour, current.rgb, visible);\n";
  s += "  colour = current;\n}\n";
  return s;
}
