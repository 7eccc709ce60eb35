// fixed_function.h — Direct3D 9's fixed-function pipeline as generated GLSL programs.
//
// Use: MakeFixedFunctionKey(state, textureBound) packs every state that changes the
// shape of the program (lighting, light types, fog mode, stage operations and arguments,
// texture-coordinate sources, the vertex format...) into a small key; the device keeps one
// compiled program per key (FixedFunctionVertexSource / FixedFunctionFragmentSource) and
// feeds the values (matrices, material, lights, fog numbers) as uniforms named below.
// Per-vertex lighting follows Direct3D 9's equations; fog is per pixel on the clip w.
// It does not cover vertex blending, point sprites, user clip planes, bump mapping or the
// TEMP register.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "device_state.h"

struct FixedFunctionKey {
  struct Stage {
    uint8_t colorOp, colorArg1, colorArg2;
    uint8_t alphaOp, alphaArg1, alphaArg2;
    uint8_t texCoordIndex, texCoordSource;  // source: D3DTSS_TCI_* >> 16
    uint8_t transformCount, transformProjected, hasTexture, pad;
  };
  uint8_t transformed;  // D3DFVF_XYZRHW: positions are already in pixels
  uint8_t hasNormal, hasDiffuse, texCoordSets;
  uint8_t lighting, normalizeNormals, specular, localViewer;
  uint8_t diffuseSource, ambientSource, specularSource, emissiveSource;
  uint8_t fogMode, alphaFunc, stageCount, pad;
  uint8_t lightTypes[kLightCount];  // 0: off, else D3DLIGHTTYPE
  Stage stages[kStageCount];

  bool operator==(const FixedFunctionKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

struct FixedFunctionKeyHash {
  size_t operator()(const FixedFunctionKey& key) const;
};

// The vertex attribute that carries D3DFVF_SPECULAR's colour (B, G, R, A bytes).
inline constexpr int kSpecularColorLocation = 11;

// textureBound[s]: stage s has a texture (an operation that reads the texture of a stage
// without one gives the diffuse colour or alpha instead).
FixedFunctionKey MakeFixedFunctionKey(const DeviceState& state, const bool textureBound[kStageCount]);

std::string FixedFunctionVertexSource(const FixedFunctionKey& key);
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key);

// Per-pixel fog of `color` at eye depth `depth` (uniforms uFog and uFogColor), as GLSL
// statements; empty for D3DFOG_NONE. Both program kinds use it.
std::string FogSource(int fogMode, const char* color, const char* depth);

// The alpha test of `color` against uAlphaRef (0..255) as GLSL; empty for ALWAYS.
std::string AlphaTestSource(int alphaFunc, const char* color);

// The fog mode both program kinds apply per pixel: table fog, else vertex fog, when fog is on.
int ActiveFogMode(const DeviceState& state);

// The uniforms of the generated programs (arrays have kLightCount or kStageCount entries).
//   mat4 uWorldView, uProjection; mat3 uNormalMatrix; mat4 uTextureMatrix[8];
//   vec4 uViewport (x, y, width, height of the viewport in pixels);
//   vec4 uMaterialDiffuse, uMaterialAmbient, uMaterialSpecular, uMaterialEmissive;
//   float uMaterialPower; vec4 uGlobalAmbient;
//   vec3 uLightPosition[8], uLightDirection[8] (camera space);
//   vec4 uLightDiffuse[8], uLightSpecular[8], uLightAmbient[8];
//   vec4 uLightAttenuation[8] (a0, a1, a2, range), uLightSpot[8] (cos theta/2, cos phi/2, falloff);
//   vec4 uFog (start, end, density, the linear scale), uFogColor; vec4 uTextureFactor; float uAlphaRef;
//   sampler2D uStage0..uStage7.

// Whether the operation reads the stage's texture: through an argument it uses, or the
// texture's alpha as its blend factor (D3DTOP_DISABLE reads nothing).
bool OperationReadsTexture(uint8_t op, uint8_t arg1, uint8_t arg2);
// Whether the stage has a texture that its colour or alpha operation reads, so the program
// samples it.
bool StageSamplesTexture(const FixedFunctionKey::Stage& stage);

// What the generated program does, in a few words for the draw profile
// ("fixed-function: lit 1 point, fog EXP, stage 0 MODULATE(TEXTURE, DIFFUSE) on camera normals"),
// and the texture taps one of its fragments makes.
std::string DescribeFixedFunction(const FixedFunctionKey& key);
int FixedFunctionTaps(const FixedFunctionKey& key);
