// effect_parser.h — reads the text of an effect file (docs/effects.md) into its parts.
//
// Use: ParseEffect(text, source, error) fills `source` with the file's parameters,
// samplers, programs and techniques and returns true, or returns false with the line and
// message of the first error in `error`. Names are checked (no duplicates, no reserved
// names, samplers and passes refer to declarations of the right kind) but the GLSL of
// the programs is not looked at beyond balancing its braces: the device compiles it.
// It reads no files and touches no device, so any bytes may be given to it.
#pragma once

#include <d3d9.h>

#include <string>
#include <string_view>
#include <vector>

namespace effect {

enum class ParameterType { Float, Float3, Float4, Float4x4, Texture };

struct Parameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  std::vector<float> initialValue;  // one float a component; empty for textures
  int line = 0;
};

// Samples a texture parameter, or the device's stage-0 texture when `texture` is empty.
struct Sampler {
  std::string name;
  std::string texture;
  int line = 0;
};

enum class ProgramStage { Vertex, Pixel };

struct Program {
  std::string name;
  ProgramStage stage = ProgramStage::Vertex;
  std::string body;  // the GLSL between the braces
  int bodyLine = 0;  // the line the body starts on
};

struct StateAssignment {
  D3DRENDERSTATETYPE state;
  DWORD value;
};

struct Pass {
  std::string name;
  std::string vertexProgram;
  std::string pixelProgram;
  std::vector<StateAssignment> states;  // in the order of the file
  int line = 0;
};

struct Technique {
  std::string name;
  std::vector<Pass> passes;
  int line = 0;
};

struct EffectSource {
  std::vector<Parameter> parameters;
  std::vector<Sampler> samplers;
  std::vector<Program> programs;
  std::vector<Technique> techniques;
};

struct SourceError {
  int line = 0;
  std::string message;
};

// Number of floats a parameter of the type holds (0 for textures).
size_t ComponentCount(ParameterType type);

bool ParseEffect(std::string_view text, EffectSource& source, SourceError& error);

}  // namespace effect
