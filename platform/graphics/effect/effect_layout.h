// effect_layout.h — where an effect's parameters and samplers live on the device, and the
// GLSL text each program is compiled from.
//
// Use: LayoutEffect(source, layout, error) places every numeric parameter on constant
// registers (one register for float, float3 and float4, four rows for float4x4, in the
// order of declaration, the same in both stages) and every sampler on a texture stage
// (stage0 samplers on stage 0, each sampled texture parameter on a stage of its own from
// 1 up). ProgramText(source, layout, program) is then the program's body with the
// #defines that name those registers and stages in front of it, a #line that keeps the
// device's compile messages on the lines of the effect file, and #undefs after it.
// It does not compile anything and does not talk to a device.
#pragma once

#include <string>
#include <vector>

#include "effect_parser.h"

namespace effect {

// The pixel stage has the fewer constant registers, and the layout must fit both.
inline constexpr unsigned kConstantRegisters = 32;
inline constexpr unsigned kTextureStages = 8;

struct ParameterSlot {
  unsigned firstRegister = 0;  // numeric parameters
  unsigned registerCount = 0;  // 0 for textures
  int textureStage = -1;       // texture parameters that a sampler samples
};

struct EffectLayout {
  std::vector<ParameterSlot> parameters;  // one per parameter of the source, same order
  std::vector<unsigned> samplerStages;    // one per sampler of the source, same order
  unsigned registerCount = 0;
};

bool LayoutEffect(const EffectSource& source, EffectLayout& layout, SourceError& error);

std::string ProgramText(const EffectSource& source, const EffectLayout& layout, const Program& program);

}  // namespace effect
