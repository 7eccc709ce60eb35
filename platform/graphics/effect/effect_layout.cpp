#include "effect_layout.h"

namespace effect {
namespace {

// Four floats a register: one for float, float3 and float4, four rows for float4x4.
unsigned RegisterCount(ParameterType type) {
  return static_cast<unsigned>((ComponentCount(type) + 3) / 4);
}

std::string Register(const char* bank, unsigned index) {
  return std::string(bank) + "[" + std::to_string(index) + "]";
}

// The GLSL expression of a parameter in the constant bank of a stage.
std::string ParameterExpression(ParameterType type, const ParameterSlot& slot, const char* bank) {
  unsigned r = slot.firstRegister;
  switch (type) {
    case ParameterType::Float:
      return Register(bank, r) + ".x";
    case ParameterType::Float3:
      return Register(bank, r) + ".xyz";
    case ParameterType::Float4:
      return Register(bank, r);
    case ParameterType::Float4x4:
      // Rows set row-vector become the columns, so `M * v` is D3DX's v·M.
      return "mat4(" + Register(bank, r) + ", " + Register(bank, r + 1) + ", " + Register(bank, r + 2) + ", " +
             Register(bank, r + 3) + ")";
    case ParameterType::Texture:
      break;
  }
  return {};
}

}  // namespace

bool LayoutEffect(const EffectSource& source, EffectLayout& layout, SourceError& error) {
  layout = {};
  for (const Parameter& parameter : source.parameters) {
    ParameterSlot slot;
    slot.firstRegister = layout.registerCount;
    slot.registerCount = RegisterCount(parameter.type);
    layout.registerCount += slot.registerCount;
    if (layout.registerCount > kConstantRegisters) {
      error = {parameter.line, "the parameters need more than the " + std::to_string(kConstantRegisters) +
                                   " constant registers of a pixel program"};
      return false;
    }
    layout.parameters.push_back(slot);
  }
  unsigned nextStage = 1;
  for (const Sampler& sampler : source.samplers) {
    unsigned stage = 0;
    if (!sampler.texture.empty()) {
      size_t index = 0;
      while (source.parameters[index].name != sampler.texture) ++index;
      ParameterSlot& texture = layout.parameters[index];
      if (texture.textureStage < 0) {
        if (nextStage == kTextureStages) {
          error = {sampler.line, "more texture parameters are sampled than the device has stages"};
          return false;
        }
        texture.textureStage = static_cast<int>(nextStage++);
      }
      stage = static_cast<unsigned>(texture.textureStage);
    }
    layout.samplerStages.push_back(stage);
  }
  return true;
}

std::string ProgramText(const EffectSource& source, const EffectLayout& layout, const Program& program) {
  bool pixel = program.stage == ProgramStage::Pixel;
  const char* bank = pixel ? "pc" : "vc";
  std::string defines, undefines;
  auto define = [&](const std::string& name, const std::string& expression) {
    defines += "#define " + name + " " + expression + "\n";
    undefines += "#undef " + name + "\n";
  };
  for (size_t i = 0; i < source.parameters.size(); ++i) {
    const Parameter& parameter = source.parameters[i];
    if (parameter.type != ParameterType::Texture)
      define(parameter.name, ParameterExpression(parameter.type, layout.parameters[i], bank));
  }
  // Only the pixel stage has samplers. (The stage name is appended: GCC 12 warns falsely
  // about "s" + std::string.)
  if (pixel)
    for (size_t i = 0; i < source.samplers.size(); ++i)
      define(source.samplers[i].name, std::string(1, 's').append(std::to_string(layout.samplerStages[i])));
  // The names end with the program, so the code the device puts after it keeps its own.
  return defines + "#line " + std::to_string(program.bodyLine) + "\n" + program.body + "\n" + undefines;
}

}  // namespace effect
