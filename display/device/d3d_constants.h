#pragma once
// The Direct3D-7-style vocabulary of the device: render states, texture-stage states and their values,
// clear flags, the primitive type and the flexible vertex format bits. The numbers are those the show's
// set-up passes by value; the ones it names without a value follow the same numbering.

#include <bit>
#include <cstdint>

// Render states (SetRenderState).
enum D3DRenderState : uint32_t {
  D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
  D3DRENDERSTATE_ZENABLE = 7,
  D3DRENDERSTATE_SHADEMODE = 9,
  D3DRENDERSTATE_ZWRITEENABLE = 14,
  D3DRENDERSTATE_SRCBLEND = 19,
  D3DRENDERSTATE_DESTBLEND = 20,
  D3DRENDERSTATE_CULLMODE = 22,
  D3DRENDERSTATE_ZFUNC = 23,
  D3DRENDERSTATE_DITHERENABLE = 26,
  D3DRENDERSTATE_ALPHABLENDENABLE = 27,
  D3DRENDERSTATE_FOGENABLE = 28,
  D3DRENDERSTATE_SUBPIXEL = 31,
  D3DRENDERSTATE_FOGCOLOR = 34,
  D3DRENDERSTATE_FOGTABLEMODE = 35,
  D3DRENDERSTATE_FOGSTART = 36,  // a float's bit pattern, in the units of the vertex z
  D3DRENDERSTATE_FOGEND = 37,
  D3DRENDERSTATE_TEXTUREFACTOR = 60,
  D3DRENDERSTATE_CLIPPING = 136,
  D3DRENDERSTATE_LIGHTING = 137,
};
constexpr uint32_t D3D_RENDER_STATE_COUNT = 256;

// Texture-stage states (SetTextureStageState).
enum D3DTextureStageState : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_TEXCOORDINDEX = 11,
  D3DTSS_ADDRESS = 12,  // sets ADDRESSU and ADDRESSV together
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
};
constexpr uint32_t D3D_STAGE_STATE_COUNT = 32;
constexpr uint32_t D3D_TEXTURE_STAGES = 8;  // states are kept for eight; three are drawn with
constexpr uint32_t D3D_DRAWN_STAGES = 3;

enum D3DTextureOp : uint32_t {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
  D3DTOP_ADDSIGNED = 8,
  D3DTOP_SUBTRACT = 10,
};

// Stage arguments: a source, optionally complemented and/or with its alpha replicated.
enum D3DTextureArg : uint32_t {
  D3DTA_DIFFUSE = 0,
  D3DTA_CURRENT = 1,
  D3DTA_TEXTURE = 2,
  D3DTA_TFACTOR = 3,
  D3DTA_SELECTMASK = 0xF,
  D3DTA_COMPLEMENT = 0x10,
  D3DTA_ALPHAREPLICATE = 0x20,
};

enum D3DTextureAddress : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };
enum D3DTextureMagFilter : uint32_t { D3DTFG_POINT = 1, D3DTFG_LINEAR = 2 };
enum D3DTextureMinFilter : uint32_t { D3DTFN_POINT = 1, D3DTFN_LINEAR = 2 };

enum D3DBlend : uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
};

enum D3DCmpFunc : uint32_t {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};

enum D3DShadeMode : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
// Which screen winding is dropped; clockwise polygons (y down) face the viewer.
enum D3DCull : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFogMode : uint32_t { D3DFOG_NONE = 0, D3DFOG_LINEAR = 3 };

constexpr uint32_t D3DCLEAR_TARGET = 0x1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;

enum D3DPrimitiveType : uint32_t { D3DPT_TRIANGLEFAN = 6 };

// Flexible vertex format: the show's vertex is x, y, z, rhw, a diffuse colour and four coordinate pairs.
constexpr uint32_t D3DFVF_XYZRHW = 0x004;
constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
constexpr uint32_t D3DFVF_TEX4 = 0x400;
constexpr uint32_t D3DFVF_PRETRANSFORMED_TEX4 = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX4;  // 0x444

// The vertex of that format, 13 words.
struct D3DTLVertex4 {
  float x, y, z, rhw;
  uint32_t diffuse;  // 0xAARRGGBB
  float tex[4][2];
};
static_assert(sizeof(D3DTLVertex4) == 13 * 4, "the pre-transformed vertex is 13 words");

struct D3DViewport7 {
  uint32_t x, y, width, height;
  float minZ, maxZ;
};

// Clear's rectangles.
struct D3DRect {
  int32_t x1, y1, x2, y2;
};

// Float states travel as their bit pattern.
constexpr uint32_t FloatBits(float value) {
  return std::bit_cast<uint32_t>(value);
}
constexpr float BitsFloat(uint32_t bits) {
  return std::bit_cast<float>(bits);
}
